#pragma once

#include <QPointer>
#include <QWidget>

class AppViewModel;
class QPushButton;
class WrappedTextLabel;

// The view model's error on a red strip, hidden with its divider while there
// is none. Over the structure grid (banner): its first three lines, the last
// one elided, a divider above, and Dismiss, which clears the error. In a
// structure sheet (sheet row): four lines, a divider below, no button.
class StructureErrorBanner : public QWidget {
    Q_OBJECT

public:
    enum class Kind { banner, sheetRow };

    StructureErrorBanner(AppViewModel &vm, Kind kind, QWidget *parent = nullptr);

    WrappedTextLabel *messageLabel() const { return m_message; }
    QPushButton *dismissButton() const { return m_dismiss; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<AppViewModel> m_vm;
    WrappedTextLabel *m_message;
    QPushButton *m_dismiss;
    QWidget *m_row;
};
