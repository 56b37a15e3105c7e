/*
 * Maps each colour tag to fixed text, from which the QColor is parsed, so the two forms cannot
 * differ.
 */
#include "views/common/ConnectionColorSwatch.h"

#include "look/HexColor.h"

QString ConnectionColorSwatch::hexText(SavedConnection::ConnectionColor tag)
{
    using C = SavedConnection::ConnectionColor;
    switch (tag) {
    case C::blue:
        return QStringLiteral("#4A90D9");
    case C::green:
        return QStringLiteral("#5AAE61");
    case C::orange:
        return QStringLiteral("#E6821E");
    case C::red:
        return QStringLiteral("#C0392B");
    case C::purple:
        return QStringLiteral("#8E44AD");
    case C::gray:
        return QStringLiteral("#7F8C8D");
    }
    // Reached only by a value outside the enumerators, which then shows as blue.
    return QStringLiteral("#4A90D9");
}

QColor ConnectionColorSwatch::color(SavedConnection::ConnectionColor tag)
{
    return hexColor(hexText(tag));
}

QString ConnectionColorSwatch::title(SavedConnection::ConnectionColor tag)
{
    const QString raw = rawValue(tag);
    // "blue" becomes "B" plus "lue"; an empty text stays empty, as both parts are then empty.
    return raw.left(1).toUpper() + raw.mid(1);
}
