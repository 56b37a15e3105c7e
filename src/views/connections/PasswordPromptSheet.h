#pragma once

#include "views/common/SheetFrame.h"
#include "views/connections/PasswordRequest.h"

#include <functional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

// Asks for the passwords of a connection before it is opened or tested
// when its own cannot be had (see PasswordRequest). The primary button, or
// Return in a field, hands the connection with the typed passwords (empty for
// an account without one) to onSubmit; Cancel sends nothing.
class PasswordPromptSheet : public SheetFrame {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{460, 210};

    PasswordPromptSheet(PasswordRequest request, std::function<void(SavedConnection)> onSubmit,
                        QWidget *parent = nullptr);

    QLineEdit *passwordField() const { return m_password; }
    // Null unless the request asks for the SSH password.
    QLineEdit *sshPasswordField() const { return m_sshPassword; }
    QLabel *noteLabel() const { return m_note; }

private:
    static QString subtitleOf(const PasswordRequest &request);
    static QString noteOf(const PasswordRequest &request);
    QLineEdit *addPasswordField(const QString &caption, const QString &name);
    void submit();

    PasswordRequest m_request;
    std::function<void(SavedConnection)> m_onSubmit;
    QVBoxLayout *m_form;
    QLineEdit *m_password;
    QLineEdit *m_sshPassword = nullptr;
    QLabel *m_note;
};
