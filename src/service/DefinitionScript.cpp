#include "service/DefinitionScript.h"

#include "service/SQLQuoting.h"

#include <QStringList>

namespace {

// The first of ";;", "$$", "//" the text does not hold anywhere, or a run
// of ";" longer than any in it.
QString delimiterFor(const QString &text)
{
    for (const QString &candidate : {QStringLiteral(";;"), QStringLiteral("$$"), QStringLiteral("//")}) {
        if (!text.contains(candidate))
            return candidate;
    }
    QString delimiter = QStringLiteral(";;;");
    while (text.contains(delimiter))
        delimiter += u';';
    return delimiter;
}

}

QString definitionScript(const DatabaseObjectDefinition &definition)
{
    const QString delimiter = delimiterFor(definition.text);
    // The mode is a list of plain names; the literal is valid in every mode.
    // The text is UTF-8, whatever the reading client's own default is.
    return QStringList{QStringLiteral("SET NAMES utf8mb4;"), QStringLiteral("SET @saved_sql_mode = @@SESSION.sql_mode;"),
                       QStringLiteral("SET SESSION sql_mode = ") + SQLQuoting().literal(definition.sqlMode) + u';',
                       QStringLiteral("DELIMITER ") + delimiter,
                       // On a line of its own: the text may end in a line comment.
                       definition.text, delimiter, QStringLiteral("DELIMITER ;"),
                       QStringLiteral("SET SESSION sql_mode = @saved_sql_mode;")}
               .join(u'\n') +
           u'\n';
}
