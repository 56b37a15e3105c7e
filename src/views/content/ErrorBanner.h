#pragma once

#include <QPointer>
#include <QWidget>

class AppViewModel;
class QLabel;

// The tab's error message across the top of an editor sheet, with a divider
// under it: shown while the view model holds a message, gone when it is
// cleared, whoever set it.
class ErrorBanner : public QWidget {
    Q_OBJECT

public:
    explicit ErrorBanner(AppViewModel &vm, QWidget *parent = nullptr);

    // The message shown (empty while hidden).
    QString message() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<AppViewModel> m_vm;
    QLabel *m_icon;
    QLabel *m_message;
    QWidget *m_row;
};
