#pragma once

#include <QString>

// A save that would make the saving account the definer of an object it
// did not define: the account may not name another definer, so the object
// would then run with the saving account's rights instead of its definer's.
struct DefinerChange {
    QString definer;  // the object's definer now: `adm`@`10.0.%`
    QString account;  // the saving account, as CURRENT_USER() gives it: vx@%

    friend bool operator==(const DefinerChange &, const DefinerChange &) = default;
};
