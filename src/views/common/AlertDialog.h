#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QPushButton;
class QHBoxLayout;
class WrappedTextLabel;

// A small window-modal alert: a bold title, an optional message, and buttons in
// the order given. Title and message are plain text (they may hold server or
// user text); the message breaks inside a word too long for a line (a long
// table name). Every way of closing it runs the cancel button's action, once.
class AlertDialog : public QDialog {
    Q_OBJECT

public:
    enum class Role { normal, cancel, destructive };

    AlertDialog(const QString &title, QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString message() const;
    // Return presses the default button: the first `normal` one, else the
    // `cancel` one. A `destructive` button is never the default: it needs a
    // click (or focus and the space bar).
    QPushButton *addButton(const QString &text, Role role, std::function<void()> action);
    // Room for extra content (a text field) between the message and the buttons.
    void addContent(QWidget *widget);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void finish(std::function<void()> action);
    void reject() override;

    WrappedTextLabel *m_message;
    QHBoxLayout *m_buttons;
    class QVBoxLayout *m_content;
    std::function<void()> m_cancelAction;
    QPushButton *m_default = nullptr;
    bool m_defaultIsNormal = false;
    bool m_finished = false;
};
