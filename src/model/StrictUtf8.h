#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Strict UTF-8 checks. QString::toUtf8() and QString::fromUtf8() replace
// what they cannot convert without a word; these say so instead.

// Whether text encodes as UTF-8: false when it holds a lone surrogate.
bool isEncodableAsUtf8(QStringView text);

// Whether the bytes are UTF-8 (the checks of decodedUtf8, without decoding).
bool isUtf8(QByteArrayView bytes);

// The text the bytes spell as UTF-8, or nothing when they are not UTF-8.
std::optional<QString> decodedUtf8(QByteArrayView bytes);
