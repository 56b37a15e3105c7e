#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// UTF-8 conversions that lose nothing unseen. QString::toUtf8() and
// QString::fromUtf8() replace what they cannot convert without a word, and
// fromUtf8 (as QUtf8StringView::toString) drops a leading U+FEFF; these keep
// it, and the strict ones say when the bytes are not UTF-8.

// Whether text encodes as UTF-8: false when it holds a lone surrogate.
bool isEncodableAsUtf8(QStringView text);

// Whether the bytes are UTF-8 (the checks of decodedUtf8, without decoding).
bool isUtf8(QByteArrayView bytes);

// The text the bytes spell as UTF-8, or nothing when they are not UTF-8.
std::optional<QString> decodedUtf8(QByteArrayView bytes);

// The text of a value's bytes, a leading U+FEFF kept: what fromUtf8 gives
// otherwise, each sequence that is not UTF-8 read as U+FFFD. Text that is
// written back, compared or copied is made here, so that it gives the bytes
// back.
QString utf8Text(QByteArrayView bytes);
