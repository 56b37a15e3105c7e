#include "model/StrictUtf8.h"

#include <QStringDecoder>
#include <QStringEncoder>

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
