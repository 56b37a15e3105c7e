#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points beyond U+10FFFF). Fast on ASCII, which most cells are.
bool isValidUtf8(QByteArrayView bytes);

// The bytes with each invalid UTF-8 sequence replaced by U+FFFD.
QByteArray repairedUtf8(QByteArrayView bytes);
