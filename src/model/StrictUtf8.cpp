#include "model/StrictUtf8.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

bool isEncodableAsUtf8(QStringView text)
{
    // Encoded in slices that never part a surrogate pair, so the check needs
    // little memory even for large values.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    constexpr qsizetype slice = 1 << 16;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = std::min(i + slice, text.size());
        if (end < text.size() && text[end - 1].isHighSurrogate())
            ++end;
        const QByteArray bytes = encoder.encode(text.sliced(i, end - i));
        if (encoder.hasError())
            return false;
        i = end;
    }
    return true;
}

std::optional<QString> decodedUtf8(QByteArrayView bytes)
{
    // A leading byte order mark is text like any other: the value keeps it.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString utf8Text(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);  // the common case, and Qt's fastest
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

bool isUtf8(QByteArrayView bytes)
{
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = at + bytes.size();
    while (at < end) {
        // Exports are mostly ASCII: eight bytes at a time while no high bit shows.
        quint64 word;
        while (end - at >= 8 && (std::memcpy(&word, at, 8), (word & 0x8080808080808080ULL) == 0))
            at += 8;
        if (at == end)
            break;
        const unsigned lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int following;
        char32_t code;
        char32_t lowest;
        if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1, code = lead & 0x1F, lowest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            following = 2, code = lead & 0x0F, lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            following = 3, code = lead & 0x07, lowest = 0x10000;
        } else {
            return false;  // a continuation byte, an overlong lead, or beyond U+10FFFF
        }
        if (end - at <= following)
            return false;
        for (int i = 1; i <= following; ++i) {
            if ((at[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (at[i] & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        at += following + 1;
    }
    return true;
}
