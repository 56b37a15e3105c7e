#include "views/connections/PasswordPromptSheet.h"

#include "views/common/SheetLabels.h"
#include "views/connections/ConnectionDraftRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PasswordPromptSheet::PasswordPromptSheet(const SavedConnection &connection, std::function<void(QString)> onConnect,
                                         QWidget *parent)
    : SheetFrame(sheetSize, QStringLiteral("Password Required"),
                 QStringLiteral("Connect to ") + ConnectionDraftRules::displayTitle(connection) +
                     QStringLiteral(" as ") + connection.user + u'.',
                 parent)
    , m_onConnect(std::move(onConnect))
    , m_password(new QLineEdit(this))
    , m_note(SheetLabels::note(QStringLiteral("This connection keeps no password: with Keychain Passwords off, a "
                                              "password is kept only until SQL Vexel quits."),
                               this))
{
    setObjectName(QStringLiteral("passwordPrompt"));
    addDismissButton(QStringLiteral("Cancel"));
    QPushButton *connect = addPrimaryButton(QStringLiteral("Connect"));
    m_password->setObjectName(QStringLiteral("promptPasswordField"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAccessibleName(QStringLiteral("Password"));
    m_note->setObjectName(QStringLiteral("promptNote"));
    m_note->setWordWrap(true);
    QVBoxLayout *form = addScrollingForm(QMargins(20, 16, 20, 16), 10);
    form->addWidget(SheetLabels::caption(QStringLiteral("Password"), this));
    form->addWidget(m_password);
    form->addWidget(m_note);
    QObject::connect(connect, &QPushButton::clicked, this, [this] {
        // The callback may close the sheet itself (the prompt it stands
        // for is answered).
        const QPointer<PasswordPromptSheet> self(this);
        if (m_onConnect)
            m_onConnect(m_password->text());
        if (self && isVisible())
            accept();
    });
    m_password->setFocus();
}
