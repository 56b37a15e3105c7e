#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

// Shows the Query mode's sheets one at a time, each a window-modal dialog
// opened with open(). A sheet shows while its condition holds: closing it by
// any means (its buttons, Escape, the window's close) runs its onClosed, which
// clears the condition; dismiss() closes it when the condition is cleared
// elsewhere.
class QuerySheetHost : public QObject {
    Q_OBJECT

public:
    using Make = std::function<QDialog *(QWidget *parent)>;

    explicit QuerySheetHost(QWidget &anchor, QObject *parent = nullptr);
    ~QuerySheetHost() override;

    // Opens what make builds under the anchor's window, named `name`; false,
    // with nothing built, while another sheet is up or when make builds none.
    bool present(const QString &name, const Make &make, std::function<void()> onClosed);
    void dismiss(const QString &name);

    QDialog *current() const { return current_; }
    QString currentName() const { return current_ ? name_ : QString(); }

signals:
    // The sheet on show has closed; a sheet waiting for its turn may come.
    void closed(const QString &name);

private:
    QWidget &anchor_;
    QPointer<QDialog> current_;
    QString name_;
};
