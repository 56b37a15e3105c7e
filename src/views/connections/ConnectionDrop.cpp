/*
 * Encodes drags on the connection list as plain text and decodes that text again on a drop. plan()
 * looks for the group prefix first and only then tries the text as a UUID, so the two kinds of
 * payload cannot be confused.
 */
#include "views/connections/ConnectionDrop.h"

namespace {

const QLatin1StringView groupPrefix("group:");

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

}

QString ConnectionDrop::ungroupedKey()
{
    return QStringLiteral("__ungrouped__");
}

QString ConnectionDrop::connectionPayload(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString ConnectionDrop::groupPayload(const QString &name)
{
    return groupPrefix + name;
}

ConnectionDrop::Action ConnectionDrop::plan(const QString &payload, const std::optional<QString> &targetGroup)
{
    if (payload.startsWith(groupPrefix)) {
        if (!targetGroup || *targetGroup == ungroupedKey())
            return std::monostate{};
        // mid() drops the six prefix characters, so "group:Prod" moves the group "Prod".
        return MoveGroup{payload.mid(groupPrefix.size()), *targetGroup};
    }
    if (const std::optional<QUuid> id = parseUuid(payload))
        return MoveConnection{*id, targetGroup};
    return std::monostate{};
}

std::optional<QUuid> ConnectionDrop::parseUuid(const QString &text)
{
    // QUuid itself also takes braces and ignores trailing text; the list only
    // ever offers the bare 8-4-4-4-12 form.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The dashes follow runs of 8, 4, 4 and 4 digits, which puts them at indexes 8, 13, 18 and
        // 23.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text.at(i) != u'-' : !isHexDigit(text.at(i)))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}
