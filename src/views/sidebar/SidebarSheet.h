#pragma once

#include "views/common/SheetFrame.h"

#include <QCoroTask>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

class QComboBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The frame of the sidebar's small sheets: the common sheet frame with
// "Cancel" and the prominent primary button, optionally the tab's error
// message, and the form. The primary button has no shortcut.
class SidebarSheet : public SheetFrame {
    Q_OBJECT

public:
    QPushButton *cancelButton() const { return dismissButton(); }
    // Whether the error row is shown.
    bool showsError() const { return showsBanner(); }

protected:
    SidebarSheet(const QString &title, const QString &subtitle, const QString &primaryTitle, QSize size,
                 QWidget *parent);

    // The form: 20 pixels of padding on every side, then a flexible space.
    QVBoxLayout *form() const { return m_form; }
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

private:
    QVBoxLayout *m_form;
};
