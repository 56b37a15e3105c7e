#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

class AppViewModel;
class QComboBox;
class ErrorRow;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class WrappedTextLabel;

// The frame of the sidebar's small sheets: a fixed-size window-modal dialog
// with a header (title over subtitle, "Cancel", then the prominent primary
// button), a divider, optionally the tab's error message in a row with a
// divider under it, and the form.
//
// Keys: Ctrl+Escape presses "Cancel". Plain Escape closes nothing, no button
// is a default button (Return in a field submits nothing) and the primary
// button has no shortcut. Closing the window acts as "Cancel" and is refused
// while "Cancel" is disabled.
class SidebarSheet : public QDialog {
    Q_OBJECT

public:
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *primaryButton() const { return m_primary; }
    QString titleText() const;
    QString subtitleText() const;
    // The error row; null for a sheet that shows none.
    ErrorRow *errorRow() const { return m_errorRow; }
    // Whether the error row is shown.
    bool showsError() const;

    void reject() override;

protected:
    SidebarSheet(const QString &title, const QString &subtitle, const QString &primaryTitle, QSize size,
                 QWidget *parent);

    // The form: 20 pixels of padding on every side, then a flexible space.
    QVBoxLayout *form() const { return m_form; }
    // Shows the view model's error message between the header and the form,
    // at the taller size while there is one. The message is cleared when
    // the sheet is first shown, so an earlier error never opens with it.
    void showErrorsOf(AppViewModel &vm, QSize sizeWithError);
    // Runs when the primary button is pressed while enabled.
    virtual void primaryPressed() = 0;
    // Starts an attempt in a task of its own and closes the sheet, when it is
    // still there, once the attempt answers true. The function and what it
    // holds live in the task, so the sheet may go meanwhile.
    static QCoro::Task<> closeWhenDone(QPointer<SidebarSheet> self, std::function<QCoro::Task<bool>()> start);

    // A caption over a widget, 5 pixels apart.
    QLayout *labeled(const QString &caption, QWidget *field);
    // A text field with a placeholder.
    QLineEdit *textField(const QString &placeholder, const QString &text = QString());
    // A pop-up list of names under a first entry that stands for none; each
    // entry carries its name as its value, the first the empty text.
    QComboBox *picker(const QString &noneTitle, const QStringList &names);
    static QString pickedValue(const QComboBox *picker);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followError();

    QSize m_size;
    QSize m_sizeWithError;
    QPointer<AppViewModel> m_vm;
    WrappedTextLabel *m_title;
    WrappedTextLabel *m_subtitle;
    QPushButton *m_cancel;
    QPushButton *m_primary;
    ErrorRow *m_errorRow = nullptr;
    QWidget *m_errorArea = nullptr;
    QVBoxLayout *m_layout;
    QVBoxLayout *m_form;
    bool m_clearedError = false;
};
