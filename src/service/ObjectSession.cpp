/*
 * Picks the settings a stored object needs and builds the SQL that reads and sets them. The
 * columns of readStatement() and the fields share one order, on which a caller filling the struct
 * from the row relies.
 */
#include "service/ObjectSession.h"

#include "service/SQLQuoting.h"

#include <QStringList>

#include <algorithm>

namespace {

bool isUtf8Set(const QString &characterSet)
{
    return characterSet.startsWith(QStringLiteral("utf8"), Qt::CaseInsensitive);
}

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

}

ObjectSession ObjectSession::of(const DatabaseObjectDecoding::ShownObject &shown, const QString &statement)
{
    // For a latin1 object, a text with é leaves the set empty: its two UTF-8 bytes would be read
    // as two characters. Plain ASCII keeps latin1.
    const bool clientReadsUtf8 = isUtf8Set(shown.characterSetClient) || isAscii(statement);
    return {shown.sqlMode, clientReadsUtf8 ? shown.characterSetClient : QString(), shown.collationConnection,
            shown.timeZone};
}

QString ObjectSession::readStatement()
{
    return QStringLiteral("SELECT @@SESSION.sql_mode, @@SESSION.character_set_client, @@SESSION.collation_connection,"
                          " @@SESSION.time_zone");
}

QString ObjectSession::assignment(const SQLQuoting &quoting) const
{
    // sql_mode first: the values after it are plain names either way.
    const std::pair<const char *, const QString *> settings[] = {
        {"sql_mode", &sqlMode},
        {"character_set_client", &characterSetClient},
        {"collation_connection", &collationConnection},
        {"time_zone", &timeZone},
    };
    QStringList assigned;
    for (const auto &[name, value] : settings) {
        // An empty sql_mode is a real value, no modes at all, and must replace the session's.
        if (!value->isEmpty() || value == &sqlMode)
            assigned.append(QString::fromLatin1(name) + QStringLiteral(" = ") + quoting.literal(*value));
    }
    return QStringLiteral("SET SESSION ") + assigned.join(QStringLiteral(", "));
}
