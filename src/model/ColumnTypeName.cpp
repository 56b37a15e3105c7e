/*
 * Scans a type text for the end of its name; without a parenthesis or blank the whole text is the
 * name.
 */
#include "model/ColumnTypeName.h"

QString columnTypeBaseName(QStringView type)
{
    qsizetype end = 0;
    while (end < type.size() && type[end] != u'(' && type[end] != u' ')
        ++end;
    return type.first(end).toString().toLower();
}
