/*
 * Builds the texts that stand for triggers, procedures, functions and events: ids, titles, default
 * names and starting CREATE statements. Ids, titles and hashes take their word for the kind from
 * the RawValueTable in the header, so a changed word there changes all of them. A template settles
 * its name first, then quotes it, then picks the body by kind.
 */
#include "model/DatabaseObjectInfo.h"

#include "model/OptionalHash.h"

QString DatabaseObjectInfo::id() const
{
    return rawValue(kind) + QLatin1Char(':') + name;
}

QString DatabaseObjectInfo::newObjectTemplate(Kind kind, const QString &proposedName)
{
    const QChar tick = QLatin1Char('`');
    // In backticks, inner backticks doubled, so no name ends the identifier.
    QString name = proposedName.trimmed().isEmpty() ? defaultObjectName(kind) : proposedName;
    // Must come before the outer ticks are added, or those would be doubled too: a`b becomes a``b
    // here and `a``b` in the statement.
    name.replace(tick, QStringLiteral("``"));
    switch (kind) {
    case Kind::trigger:
        // BEFORE is needed because an AFTER trigger may not assign to NEW. COALESCE keeps a
        // created_at given by the INSERT and fills in the time only for NULL.
        return QStringList{QStringLiteral("CREATE TRIGGER ") + tick + name + tick,
                           QStringLiteral("BEFORE INSERT ON `your_table`"),
                           QStringLiteral("FOR EACH ROW"),
                           QStringLiteral("BEGIN"),
                           QStringLiteral("    SET NEW.created_at = COALESCE(NEW.created_at, NOW());"),
                           QStringLiteral("END")}
            .join(QLatin1Char('\n'));
    case Kind::procedure:
        // The alias needs its backticks, as CURRENT_TIME is a reserved word.
        return QStringList{QStringLiteral("CREATE PROCEDURE ") + tick + name + tick + QStringLiteral("()"),
                           QStringLiteral("BEGIN"),
                           QStringLiteral("    SELECT NOW() AS `current_time`;"),
                           QStringLiteral("END")}
            .join(QLatin1Char('\n'));
    case Kind::function:
        // With binary logging on, MySQL by default refuses a function that declares neither
        // DETERMINISTIC, NO SQL nor READS SQL DATA.
        return QStringList{QStringLiteral("CREATE FUNCTION ") + tick + name + tick + QStringLiteral("()"),
                           QStringLiteral("RETURNS INT"),
                           QStringLiteral("DETERMINISTIC"),
                           QStringLiteral("BEGIN"),
                           QStringLiteral("    RETURN 1;"),
                           QStringLiteral("END")}
            .join(QLatin1Char('\n'));
    case Kind::event:
        return QStringList{QStringLiteral("CREATE EVENT ") + tick + name + tick,
                           QStringLiteral("ON SCHEDULE EVERY 1 DAY"),
                           QStringLiteral("DO"),
                           QStringLiteral("BEGIN"),
                           QStringLiteral("    SELECT NOW();"),
                           QStringLiteral("END")}
            .join(QLatin1Char('\n'));
    }
    // Reached only by a value outside the four kinds.
    return {};
}

QString DatabaseObjectInfo::defaultObjectName(Kind kind)
{
    switch (kind) {
    case Kind::trigger:
        return QStringLiteral("trg_new_object");
    case Kind::procedure:
        return QStringLiteral("proc_new_object");
    case Kind::function:
        return QStringLiteral("fn_new_object");
    case Kind::event:
        return QStringLiteral("evt_new_object");
    }
    return {};
}

QString DatabaseObjectInfo::title(Kind kind)
{
    QString word = rawValue(kind);
    // Writes to the first character, so a raw value must not be empty; "procedure" becomes
    // "Procedure".
    word[0] = word[0].toUpper();
    return word;
}

QString DatabaseObjectInfo::pluralTitle(Kind kind)
{
    return title(kind) + QLatin1Char('s');
}

size_t qHash(const DatabaseObjectInfo &object, size_t seed)
{
    // Covers the same four fields as the defaulted equality, so equal objects hash alike. Nothing
    // that equality ignores may be added.
    return qHashMulti(seed, rawValue(object.kind), object.name, OptionalHash{object.detail},
                      OptionalHash{object.timing});
}
