/*
 * Builds a sheet from a PasswordRequest and turns what is typed into a completed connection. The
 * request decides the texts, the primary button and whether a second field appears. Both the
 * button and Return in a field end in submit, which fills a copy of the connection, calls the
 * callback and then closes the sheet if that is still needed.
 */
#include "views/connections/PasswordPromptSheet.h"

#include "views/common/SheetLabels.h"
#include "views/connections/ConnectionDraftRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// The order of initialisation matters: the subtitle is read from request before it is moved away,
// while the note must use m_request. The form must exist before addPasswordField adds to it.
PasswordPromptSheet::PasswordPromptSheet(PasswordRequest request, std::function<void(SavedConnection)> onSubmit,
                                         QWidget *parent)
    : SheetFrame(sheetSize, QStringLiteral("Password Required"), subtitleOf(request), parent)
    , m_request(std::move(request))
    , m_onSubmit(std::move(onSubmit))
    , m_form(addScrollingForm(QMargins(20, 16, 20, 16), 10))
    , m_password(addPasswordField(QStringLiteral("Password"), QStringLiteral("promptPasswordField")))
    , m_note(SheetLabels::note(noteOf(m_request), this))
{
    setObjectName(QStringLiteral("passwordPrompt"));
    // The subtitle names the connection and the account the password is
    // for: a long connection name must not cut the account off.
    setHeaderLineLimits(1, 4);
    addDismissButton(QStringLiteral("Cancel"));
    const bool test = m_request.purpose == PasswordRequest::Purpose::test;
    QPushButton *submitButton = addPrimaryButton(test ? QStringLiteral("Test") : QStringLiteral("Connect"));
    if (m_request.asksSshPassword())
        m_sshPassword = addPasswordField(QStringLiteral("SSH Password"), QStringLiteral("promptSshPasswordField"));
    m_note->setObjectName(QStringLiteral("promptNote"));
    m_note->setWordWrap(true);
    // Added last so that the note stands below the SSH field, when there is one.
    m_form->addWidget(m_note);
    QObject::connect(submitButton, &QPushButton::clicked, this, &PasswordPromptSheet::submit);
    m_password->setFocus();
}

// For a test of a connection titled "Staging" with user "root" this gives "Test the connection to
// Staging as root."
QString PasswordPromptSheet::subtitleOf(const PasswordRequest &request)
{
    const QString verb = request.purpose == PasswordRequest::Purpose::test ? QStringLiteral("Test the connection to ")
                                                                           : QStringLiteral("Connect to ");
    return verb + ConnectionDraftRules::displayTitle(request.connection) + QStringLiteral(" as ")
        + request.connection.user + u'.';
}

QString PasswordPromptSheet::noteOf(const PasswordRequest &request)
{
    if (request.keyringUnreadable()) {
        return QStringLiteral("The saved password could not be read: ") + request.keyringProblem
            + QStringLiteral(" What you type here is used for this connection only and is not saved.");
    }
    return QStringLiteral("This connection keeps no password: with Keychain Passwords off, a password is kept only "
                          "until SQL Vexel quits.");
}

QLineEdit *PasswordPromptSheet::addPasswordField(const QString &caption, const QString &name)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName(caption);
    // Return submits here, as the prompt holds nothing else to fill in.
    QObject::connect(field, &QLineEdit::returnPressed, this, &PasswordPromptSheet::submit);
    m_form->addWidget(SheetLabels::caption(caption, this));
    m_form->addWidget(field);
    return field;
}

void PasswordPromptSheet::submit()
{
    SavedConnection answered = m_request.connection;
    answered.password = m_password->text();
    // Without an SSH field the copy keeps the sshPassword the request came with.
    if (m_sshPassword)
        answered.sshPassword = m_sshPassword->text();
    // The callback may close the sheet itself (the prompt it stands for is
    // answered).
    const QPointer<PasswordPromptSheet> self(this);
    if (m_onSubmit)
        m_onSubmit(std::move(answered));
    // The guarded pointer is tested first, since isVisible must not be called on a sheet the
    // callback deleted. A hidden sheet is not accepted a second time.
    if (self && isVisible())
        accept();
}
