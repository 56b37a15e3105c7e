#pragma once

#include <QString>
#include <QStringView>

// The base name of a column type as the server reports it: the type text
// lower-cased, up to its first "(" or blank. "DATETIME(6)" is "datetime",
// "int unsigned" is "int", "enum('a b')" is "enum". Type tests compare this
// name, so a member of an ENUM or SET never makes a column look like a date.
QString columnTypeBaseName(QStringView type);
