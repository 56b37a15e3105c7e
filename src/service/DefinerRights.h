#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Whether an account may name a definer in a DEFINER clause: one naming the
// account itself needs no right; any other needs a global privilege (SUPER
// or SET USER on MariaDB, SET_USER_ID or SET_ANY_DEFINER on MySQL, or all
// privileges), held directly or through an active role, as SHOW GRANTS lists
// them.
namespace DefinerRights {

struct Account {
    QString user;
    QString host;
};

// The user and host of a definer as SHOW CREATE writes it (`adm`@`10.0.%`,
// quoted or bare); none for a text that is no account.
std::optional<Account> writtenAccount(QStringView written);
// The user and host of CURRENT_USER()'s text (vx@%): a user name may hold
// an at sign, a host name never does.
Account currentAccount(const QString &currentUser);
// The account as the app shows it: `user`@`host` (a role alone: `role`).
QString backticked(const Account &account);
// The server's comparison: user names exactly, host names in any letter case.
bool sameAccount(const Account &a, const Account &b);
// Whether the lines of SHOW GRANTS give a global privilege to name any definer.
bool grantsAnyDefiner(const QStringList &grantLines);

}
