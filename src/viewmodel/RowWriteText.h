#pragma once

#include <QString>

// The status line's short words for a row write that failed or was refused,
// beside its error (see AppViewModel::showFailure).
inline QString rowUpdateFailed()
{
    return QStringLiteral("Row update failed");
}

inline QString rowInsertFailed()
{
    return QStringLiteral("Row insert failed");
}

inline QString rowDeleteFailed()
{
    return QStringLiteral("Row delete failed");
}
