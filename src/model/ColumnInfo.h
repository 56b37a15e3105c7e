#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One column of a table as the server's DESCRIBE reports it. The id is drawn
// anew for every decoded column and only keeps list rows apart.
struct ColumnInfo {
    QUuid id = QUuid::createUuid();
    QString field;
    QString type;
    QString null;  // "YES" or "NO", as the server says it
    QString key;   // "PRI", "UNI", "MUL" or empty
    std::optional<QString> defaultValue;  // a NULL default is the text "NULL"
    QString extra;

    // The width of a BIT column: 1 for a bare or unclosed "bit(", none for
    // other types or a width that is not a plain whole number.
    std::optional<qint64> bitWidth() const;
    // The type's base name (see columnTypeBaseName): "int" for
    // "int(10) unsigned", "enum" for any enum.
    QString typeBaseName() const;
    // Whether "unsigned" stands among the attribute words after the type's
    // name and parameters, not merely somewhere in an enum member.
    bool isUnsigned() const;
    bool isNullable() const;
    bool isAutoIncrement() const;
    // Whether the type holds raw bytes rather than text (spatial types too).
    bool isBinaryLike() const;
    // Whether the type is FLOAT, whose text the server rounds to six
    // significant digits.
    bool isSinglePrecision() const;
};

// The column named name: the first exact match, else the first without
// regard to case; none when no column has the name.
const ColumnInfo *columnNamed(const QList<ColumnInfo> &structure, const QString &name);
