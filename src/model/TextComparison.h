#pragma once

#include <QString>

// The two comparisons of text that every list order is built from. Both
// return a negative number, 0 or a positive number, like strcmp.

// Localized and case-insensitive, under the current default locale: what
// users expect of names in menus and lists.
int localizedCaseInsensitiveCompare(const QString &a, const QString &b);

// By Unicode scalar values of the canonically composed forms: case-sensitive
// and the same under every locale. Canonically equivalent texts compare equal.
int plainTextCompare(const QString &a, const QString &b);

// Localized and case-insensitive, with each run of decimal digits compared by
// its value ("file2" before "file10", "9" before "10" before "A2"), under
// every locale: the order of a result sorted by a column.
int localizedStandardCompare(QStringView a, QStringView b);
