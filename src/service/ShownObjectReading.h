#pragma once

#include "model/DatabaseObjectInfo.h"
#include "service/DatabaseObjectDecoding.h"

#include <QString>

class DatabaseServicePrivate;

// Reads what SHOW CREATE says of one trigger, routine or event, on the
// service's worker, as a text that means under the object's own sql_mode what
// the server keeps (see ShownCommentLiteral). Throws DBError with the
// server's message, or with the reason when the server withholds the
// definition: such a text is never shown, edited or replayed as if it were
// the object. Without a row the statement is empty.
DatabaseObjectDecoding::ShownObject readShownObject(DatabaseServicePrivate &d, DatabaseObjectInfo::Kind kind,
                                                    const QString &database, const QString &name);
