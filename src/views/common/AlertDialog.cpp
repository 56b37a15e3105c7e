/*
 * Lays out a fixed-width alert and funnels each button click and every rejection into finish(),
 * which runs one action and then closes the dialog. Buttons are wired as they are added, and the
 * default button is settled anew with each addition, so callers add their buttons before showing
 * the dialog. The cancel button's action is also kept aside for reject(), which has no button to
 * take it from.
 */
#include "views/common/AlertDialog.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/WrappedTextLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AlertDialog::AlertDialog(const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_message(new WrappedTextLabel(this))
    , m_buttons(new QHBoxLayout)
    , m_content(new QVBoxLayout)
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    // A fixed width lets wrapped titles and messages get their full height.
    setFixedWidth(380);

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("alertTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    titleLabel->setFont(Typography::font(Typography::Style::headline, QFont::Bold));

    m_message->setObjectName(QStringLiteral("alertMessage"));
    m_message->hide();

    m_buttons->setSpacing(8);
    m_buttons->addStretch(1);
    m_content->setContentsMargins(0, 0, 0, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(titleLabel);
    layout->addWidget(m_message);
    layout->addLayout(m_content);
    layout->addSpacing(6);
    layout->addLayout(m_buttons);
}

void AlertDialog::setMessage(const QString &message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    // The width is fixed: the message gets the height of all its lines there.
    const QMargins margins = layout()->contentsMargins();
    // Measured after the new text is set: 380 less the side margins of 20 each leaves 340 pixels
    // to wrap in.
    m_message->setMinimumHeight(m_message->heightForWidth(width() - margins.left() - margins.right()));
    adjustSize();
}

QString AlertDialog::message() const
{
    return m_message->text();
}

QPushButton *AlertDialog::addButton(const QString &text, Role role, std::function<void()> action)
{
    auto *button = new QPushButton(text, this);
    // Push buttons in a dialog are auto-default, so one with focus would take Return; turning that
    // off keeps Return on the chosen default even when a destructive button has focus.
    button->setAutoDefault(false);
    if (role == Role::cancel)
        m_cancelAction = action;
    // Added as cancel then normal, the default moves to the normal button; added as normal then
    // cancel, it stays. A second normal button never displaces the first.
    const bool takesDefault = (role == Role::normal && !m_defaultIsNormal) || (role == Role::cancel && !m_default);
    if (takesDefault) {
        // The previous default gives up its object name too, so that only one button is called
        // alertDefault.
        if (m_default) {
            m_default->setDefault(false);
            m_default->setObjectName(QString());
        }
        m_default = button;
        m_defaultIsNormal = role == Role::normal;
        button->setObjectName(QStringLiteral("alertDefault"));
        button->setDefault(true);
    }
    if (role == Role::destructive) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, Appearance::destructive(palette));
        button->setPalette(palette);
    }
    QObject::connect(button, &QPushButton::clicked, this, [this, action] { finish(action); });
    m_buttons->addWidget(button);
    return button;
}

void AlertDialog::addContent(QWidget *widget)
{
    m_content->addWidget(widget);
}

void AlertDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The space bar then presses the default button too, never a destructive one.
    if (m_default && !focusWidget())
        m_default->setFocus();
}

void AlertDialog::finish(std::function<void()> action)
{
    if (m_finished)
        return;
    // Set before the action runs, so an action that closes the dialog again cannot run a second
    // one. It is never reset: an instance serves a single showing.
    m_finished = true;
    if (action)
        action();
    // The result is Accepted even after a cancel, so callers learn the choice from the actions and
    // not from the result code.
    QDialog::done(QDialog::Accepted);
}

void AlertDialog::reject()
{
    finish(m_cancelAction);
}
