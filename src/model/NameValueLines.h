#pragma once

#include <QStringList>

// "name: cell" for each position both lists have, in order, up to the
// shorter one: one row shown as lines of text.
QStringList joinedNameValueLines(const QStringList &columns, const QStringList &cells);
