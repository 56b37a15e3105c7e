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
    const auto nameOr = [&](const char *defaultName) {
        const QString name = proposedName.trimmed().isEmpty() ? QString::fromLatin1(defaultName) : proposedName;
        return QString(name).replace(tick, QStringLiteral("``"));
    };
    switch (kind) {
    case Kind::trigger:
        return QStringList{QStringLiteral("CREATE TRIGGER ") + tick + nameOr("trg_new_object") + tick,
                           QStringLiteral("BEFORE INSERT ON `your_table`"),
                           QStringLiteral("FOR EACH ROW"),
                           QStringLiteral("BEGIN"),
                           QStringLiteral("    SET NEW.created_at = COALESCE(NEW.created_at, NOW());"),
                           QStringLiteral("END")}
            .join(QLatin1Char('\n'));
    case Kind::procedure:
        return QStringList{QStringLiteral("CREATE PROCEDURE ") + tick + nameOr("proc_new_object") + tick
                               + QStringLiteral("()"),
                           QStringLiteral("BEGIN"),
                           QStringLiteral("    SELECT NOW() AS current_time;"),
                           QStringLiteral("END")}
            .join(QLatin1Char('\n'));
    case Kind::function:
        return QStringList{QStringLiteral("CREATE FUNCTION ") + tick + nameOr("fn_new_object") + tick
                               + QStringLiteral("()"),
                           QStringLiteral("RETURNS INT"),
                           QStringLiteral("DETERMINISTIC"),
                           QStringLiteral("BEGIN"),
                           QStringLiteral("    RETURN 1;"),
                           QStringLiteral("END")}
            .join(QLatin1Char('\n'));
    case Kind::event:
        return QStringList{QStringLiteral("CREATE EVENT ") + tick + nameOr("evt_new_object") + tick,
                           QStringLiteral("ON SCHEDULE EVERY 1 DAY"),
                           QStringLiteral("DO"),
                           QStringLiteral("BEGIN"),
                           QStringLiteral("    SELECT NOW();"),
                           QStringLiteral("END")}
            .join(QLatin1Char('\n'));
    }
    return {};
}

size_t qHash(const DatabaseObjectInfo &object, size_t seed)
{
    return qHashMulti(seed, rawValue(object.kind), object.name, OptionalHash{object.detail},
                      OptionalHash{object.timing});
}
