// The CSV loader on any bytes, the first byte choosing the chunk size: every
// row has columnCount fields, the widest row sets columnCount, the delimiter
// is a candidate and the derived views stay in range. For inputs up to 64 KB
// the result equals the plain reference: decode, four full parses, the best
// score, padding.

#include "FuzzInput.h"

#include "model/AppError.h"
#include "model/CSVImportDocument.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// The reference's decoding of bytes the loader read as UTF-16, in the order tried.
QList<QString> utf16Readings(QByteArrayView bytes)
{
    QList<QString> texts;
    for (const auto encoding : {QStringConverter::Utf16, QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QString text = QStringDecoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom).decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        texts.append(text);
    }
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype chunkSize = 1 + (data[0] * 4095) / 255;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    std::optional<CSVImportDocument> loaded;
    try {
        loaded = CSVImportDocument::fromBytes(bytes, chunkSize);
    } catch (const AppError &error) {
        FUZZ_CHECK(error.code == 101);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString decoded = utf8.decode(bytes);
        FUZZ_CHECK(utf8.hasError());
        return 0;
    }
    const CSVImportDocument &document = *loaded;
    const QString delimiters = QStringLiteral(",;\t|");
    FUZZ_CHECK(delimiters.contains(document.delimiter()));
    qsizetype widest = 0;
    for (qsizetype r = 0; r < document.rowCount(); ++r) {
        FUZZ_CHECK(document.row(r).size() == document.columnCount());
        widest = std::max(widest, document.sourceColumnCount(r));
    }
    FUZZ_CHECK(widest == document.columnCount());
    FUZZ_CHECK(document.sourceColumnCounts().size() == document.rowCount());
    for (const bool header : {false, true}) {
        for (const qsizetype r : document.dataRows(header))
            FUZZ_CHECK(r >= (header ? 1 : 0) && r < document.rowCount());
        for (const qsizetype number : document.raggedRowNumbers(header))
            FUZZ_CHECK(number >= 1 && number <= document.rowCount());
        FUZZ_CHECK(document.columnNames(header).size() == document.columnCount());
    }

    if (bytes.size() > 64 * 1024)
        return 0;
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        FUZZ_CHECK(document == CSVImportDocument::parse(text));
        return 0;
    }
    // Read as UTF-16: one of the byte orders gives the same document.
    const QList<QString> readings = utf16Readings(bytes);
    FUZZ_CHECK(std::any_of(readings.begin(), readings.end(),
                           [&](const QString &reading) { return document == CSVImportDocument::parse(reading); }));
    return 0;
}
