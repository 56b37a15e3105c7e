#include "model/CellFormatters.h"

#include "model/FormattedTextLimit.h"
#include "model/GraphemeBoundary.h"
#include "model/HexDigit.h"
#include "model/JSONPrettyPrinter.h"
#include "model/StrictUtf8.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>
#include <vector>

namespace CellFormatters {

namespace {

CellFormatOutcome tooLarge()
{
    return CellFormatOutcome::failure(formattedValueTooLargeMessage());
}

// --- HTML ---------------------------------------------------------------------

const QSet<QString> &htmlVoidElements()
{
    static const QSet<QString> names{
        QStringLiteral("area"),  QStringLiteral("base"),  QStringLiteral("br"),     QStringLiteral("col"),
        QStringLiteral("embed"), QStringLiteral("hr"),    QStringLiteral("img"),    QStringLiteral("input"),
        QStringLiteral("link"),  QStringLiteral("meta"),  QStringLiteral("param"),  QStringLiteral("source"),
        QStringLiteral("track"), QStringLiteral("wbr"),
    };
    return names;
}

// Whether an opening tag adds a level: not a closing tag, comment,
// declaration, processing instruction, self-closed tag or void element.
bool opensLevel(QStringView tag)
{
    if (tag.startsWith(u"</") || tag.startsWith(u"<!") || tag.startsWith(u"<?") || tag.endsWith(u"/>"))
        return false;
    qsizetype end = 1;
    while (end < tag.size() && !tag[end].isSpace() && tag[end] != u'>' && tag[end] != u'/')
        ++end;
    return !htmlVoidElements().contains(tag.sliced(1, end - 1).toString().toLower());
}

// Calls visit(token, isTag) for every tag and text run in order. A tag is "<",
// one or more characters other than ">", then ">"; every other "<" is text.
// The search for the next ">" only ever moves forward.
void forEachHTMLToken(QStringView text, const std::function<void(QStringView, bool)> &visit)
{
    qsizetype nextClose = -1;  // the first ">" after the last "<" looked at; size() when none
    const auto beginsTag = [&](qsizetype at) {
        if (text[at] != u'<')
            return false;
        if (nextClose <= at) {
            const qsizetype found = nextClose == text.size() ? -1 : text.indexOf(u'>', at + 1);
            nextClose = found < 0 ? text.size() : found;
        }
        return nextClose < text.size() && nextClose > at + 1;
    };
    qsizetype i = 0;
    while (i < text.size()) {
        if (beginsTag(i)) {
            visit(text.sliced(i, nextClose + 1 - i), true);
            i = nextClose + 1;
            continue;
        }
        const qsizetype start = i;
        ++i;
        while (i < text.size() && !beginsTag(i))
            ++i;
        visit(text.sliced(start, i - start), false);
    }
}

// Calls line(depth, token) for every line of the indented HTML.
void forEachHTMLLine(QStringView text, const std::function<void(qsizetype, QStringView)> &line)
{
    qsizetype depth = 0;
    forEachHTMLToken(text, [&](QStringView token, bool isTag) {
        token = token.trimmed();
        if (token.isEmpty())
            return;
        if (isTag && token.startsWith(u"</"))
            depth = std::max<qsizetype>(depth - 1, 0);
        line(depth, token);
        if (isTag && opensLevel(token))
            ++depth;
    });
}

// --- SQL ------------------------------------------------------------------------

const QStringList &sqlClauseKeywords()
{
    static const QStringList keywords{
        QStringLiteral("SELECT"),     QStringLiteral("FROM"),      QStringLiteral("WHERE"),
        QStringLiteral("GROUP BY"),   QStringLiteral("ORDER BY"),  QStringLiteral("HAVING"),
        QStringLiteral("LIMIT"),      QStringLiteral("INNER JOIN"), QStringLiteral("LEFT JOIN"),
        QStringLiteral("RIGHT JOIN"), QStringLiteral("FULL JOIN"), QStringLiteral("JOIN"),
        QStringLiteral("UNION"),      QStringLiteral("VALUES"),    QStringLiteral("SET"),
    };
    return keywords;
}

QRegularExpression unicodeRegex(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

// The break before each keyword. A plain JOIN does not break the compound
// join keywords the earlier entries have placed on a line of their own.
const std::vector<std::pair<QRegularExpression, QString>> &sqlKeywordBreaks()
{
    static const std::vector<std::pair<QRegularExpression, QString>> breaks = [] {
        std::vector<std::pair<QRegularExpression, QString>> list;
        for (const QString &keyword : sqlClauseKeywords()) {
            const QString guard = keyword == u"JOIN" ? QStringLiteral("(?<!\\nINNER|\\nLEFT|\\nRIGHT|\\nFULL)")
                                                     : QString();
            list.emplace_back(unicodeRegex(QStringLiteral("(?i)") + guard + QStringLiteral("\\s+") + keyword
                                           + QStringLiteral("\\b")),
                              u'\n' + keyword);
        }
        return list;
    }();
    return breaks;
}

// --- Base64 and percent-encoding ------------------------------------------------

int base64Value(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

// --- CSV and TSV ----------------------------------------------------------------

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x0085 || c == 0x2028 || c == 0x2029;
}

} // namespace

QString formattedValueTooLargeMessage()
{
    return QStringLiteral("The formatted value would be too large to edit (more than 67,108,864 characters), "
                          "so it was left unchanged.");
}

// --- JSON -------------------------------------------------------------------------

CellFormatOutcome formatJSON(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return CellFormatOutcome::nothingToDo();
    using JSONPrettyPrinter::PrettyPrintError;
    JSONPrettyPrinter::PrettyPrintResult result = JSONPrettyPrinter::prettyPrinted(trimmed);
    if (QString *text = std::get_if<QString>(&result))
        return CellFormatOutcome::newValue(std::move(*text));
    const PrettyPrintError &error = std::get<PrettyPrintError>(result);
    switch (error.kind) {
    case PrettyPrintError::Kind::invalidUTF8:
        return CellFormatOutcome::failure(QStringLiteral("Could not read this value as UTF-8 JSON."));
    case PrettyPrintError::Kind::tooLarge:
        return tooLarge();
    case PrettyPrintError::Kind::invalidJSON:
        break;
    }
    return CellFormatOutcome::failure(QStringLiteral("Invalid JSON: ") + error.description);
}

// --- XML --------------------------------------------------------------------------

namespace {

// Where the DTD begins, or -1 when the value has none: what follows the
// blanks, comments and processing instructions at the start. Qt's reader
// gives the DTD's text with the character references in its entity values
// resolved, which would change what the entities stand for each time the
// value is formatted, and reports the comments and processing instructions
// inside the DTD as tokens of their own; the DTD is therefore copied as
// written, from here to the offset the reader reports after it.
qsizetype dtdStart(QStringView text)
{
    qsizetype at = 0;
    while (at >= 0 && at < text.size()) {
        const QStringView rest = text.sliced(at);
        const auto after = [text, at](QStringView end) {
            const qsizetype found = text.indexOf(end, at + 2);
            return found < 0 ? found : found + end.size();
        };
        if (rest.front().isSpace())
            at += 1;
        else if (rest.startsWith(u"<?"))
            at = after(u"?>");
        else if (rest.startsWith(u"<!--"))
            at = after(u"-->");
        else
            return rest.startsWith(u"<!DOCTYPE") ? at : -1;
    }
    return -1;
}

}

CellFormatOutcome formatXML(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return CellFormatOutcome::nothingToDo();
    if (!isEncodableAsUtf8(trimmed))
        return CellFormatOutcome::failure(QStringLiteral("Could not read this value as UTF-8 XML."));

    // The text is read as the characters it is, whatever encoding its
    // declaration names; prefixes and xmlns attributes stay as written.
    QXmlStreamReader reader(trimmed);
    reader.setNamespaceProcessing(false);
    QString output;
    QXmlStreamWriter writer(&output);
    writer.setAutoFormatting(true);
    qsizetype depth = 0;
    const qsizetype dtdAt = dtdStart(trimmed);
    bool dtdCopied = false;
    // A comment or processing instruction that ends past the DTD's start
    // before the DTD itself came lies in it and is copied with it.
    const auto inDTD = [&reader, &dtdCopied, dtdAt] {
        return dtdAt >= 0 && !dtdCopied && reader.characterOffset() > dtdAt;
    };
    const auto invalid = [&reader](const QString &description) {
        return CellFormatOutcome::failure(QStringLiteral("Invalid XML: %1 (line %2, column %3)")
                                              .arg(description)
                                              .arg(reader.lineNumber())
                                              .arg(reader.columnNumber()));
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // What the writer will at least add: a line break, the indentation
        // and the token's own text. Refusing here keeps deep nesting from
        // allocating past the limit.
        const qsizetype least = output.size() + 1 + depth * writer.autoFormattingIndent() + reader.text().size();
        if (least > formattedTextLimit)
            return tooLarge();
        switch (token) {
        case QXmlStreamReader::StartDocument:
            if (!reader.documentVersion().isEmpty()) {
                if (reader.isStandaloneDocument())
                    writer.writeStartDocument(reader.documentVersion().toString(), true);
                else
                    writer.writeStartDocument(reader.documentVersion().toString());
            }
            break;
        case QXmlStreamReader::DTD:
            // Qt's reader drops references to external entities without a
            // word, so a value that declares one would lose text. Nothing is
            // ever fetched.
            for (const QXmlStreamEntityDeclaration &entity : reader.entityDeclarations()) {
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    return CellFormatOutcome::failure(
                        QStringLiteral("Invalid XML: external entities are not supported."));
            }
            writer.writeDTD(QStringView(trimmed).sliced(dtdAt, reader.characterOffset() - dtdAt).toString());
            dtdCopied = true;
            break;
        case QXmlStreamReader::StartElement:
            writer.writeStartElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else if (!reader.isWhitespace())
                writer.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            if (!inDTD())
                writer.writeComment(reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (!inDTD())
                writer.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                                                  reader.processingInstructionData().toString());
            break;
        case QXmlStreamReader::EntityReference:
            writer.writeEntityReference(reader.name().toString());
            break;
        case QXmlStreamReader::EndDocument:
            writer.writeEndDocument();
            break;
        case QXmlStreamReader::Invalid:
            return invalid(reader.errorString());
        case QXmlStreamReader::NoToken:
            break;
        }
        if (output.size() > formattedTextLimit)
            return tooLarge();
    }
    if (reader.hasError())
        return invalid(reader.errorString());
    if (writer.hasError())
        return CellFormatOutcome::failure(QStringLiteral("Could not format this XML value."));
    return CellFormatOutcome::newValue(output.trimmed());
}

// --- HTML -------------------------------------------------------------------------

std::optional<QString> indentedHTML(QStringView text)
{
    qsizetype length = -1;  // no line break before the first line
    forEachHTMLLine(text, [&length](qsizetype depth, QStringView token) {
        if (length <= formattedTextLimit)
            length += 1 + 2 * depth + token.size();
    });
    if (length > formattedTextLimit)
        return std::nullopt;
    QString result;
    result.reserve(std::max<qsizetype>(length, 0));
    forEachHTMLLine(text, [&result](qsizetype depth, QStringView token) {
        if (!result.isEmpty())
            result.append(u'\n');
        result.resize(result.size() + 2 * depth, u' ');
        result.append(token);
    });
    return result;
}

CellFormatOutcome formatHTML(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return CellFormatOutcome::nothingToDo();
    std::optional<QString> indented = indentedHTML(trimmed);
    if (!indented)
        return tooLarge();
    if (*indented == trimmed)
        return CellFormatOutcome::failure(QStringLiteral("Could not find HTML tags to format."));
    return CellFormatOutcome::newValue(std::move(*indented));
}

// --- SQL --------------------------------------------------------------------------

std::optional<QString> breakSQLClauses(const QString &text)
{
    static const QRegularExpression whitespaceRun = unicodeRegex(QStringLiteral("\\s+"));
    static const QRegularExpression commaAndWhitespace = unicodeRegex(QStringLiteral(",\\s*"));
    QString result = text;
    result.replace(whitespaceRun, QStringLiteral(" "));
    // Every comma, with the blank that may follow it, becomes four code
    // units; no later pass lengthens the text.
    qsizetype length = result.size();
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (result[i] != u',')
            continue;
        const bool blankFollows = i + 1 < result.size() && result[i + 1].isSpace();
        length += blankFollows ? 2 : 3;
    }
    if (length > formattedTextLimit)
        return std::nullopt;
    result.replace(commaAndWhitespace, QStringLiteral(",\n  "));
    for (const auto &[pattern, replacement] : sqlKeywordBreaks())
        result.replace(pattern, replacement);
    return result.trimmed();
}

CellFormatOutcome formatSQL(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return CellFormatOutcome::nothingToDo();
    std::optional<QString> broken = breakSQLClauses(trimmed);
    if (!broken)
        return tooLarge();
    return CellFormatOutcome::newValue(std::move(*broken));
}

// --- URL --------------------------------------------------------------------------

std::optional<QByteArray> percentDecoded(QStringView text)
{
    if (!isEncodableAsUtf8(text))
        return std::nullopt;
    // "%" and hexadecimal digits are ASCII, and no byte of a multi-byte UTF-8
    // sequence is, so escapes can be read on the encoded bytes.
    const QByteArray encoded = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            bytes.append(encoded[i]);
            continue;
        }
        const int high = i + 1 < encoded.size() ? hexDigitValue(uchar(encoded[i + 1])) : -1;
        const int low = i + 2 < encoded.size() ? hexDigitValue(uchar(encoded[i + 2])) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    return bytes;
}

QString splitQueryParameters(const QString &decoded)
{
    if (!decoded.contains(u'&') || !decoded.contains(u'='))
        return decoded;
    QStringView query(decoded);
    if (query.startsWith(u'?'))
        query = query.sliced(1);
    QString result = query.toString();
    result.replace(u'&', u'\n');
    return result;
}

CellFormatOutcome decodeURL(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return CellFormatOutcome::nothingToDo();
    const std::optional<QByteArray> bytes = percentDecoded(trimmed);
    const std::optional<QString> decoded = bytes ? decodedUtf8(*bytes) : std::nullopt;
    if (!decoded)
        return CellFormatOutcome::failure(QStringLiteral("Could not decode this URL-encoded value."));
    return CellFormatOutcome::newValue(splitQueryParameters(*decoded));
}

// --- Base64 and JWT -----------------------------------------------------------------

std::optional<QByteArray> base64Decoded(QStringView text)
{
    // Standard alphabet, "=" filling only the last group, nothing ignored.
    if (text.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    while (padding < text.size() && text[text.size() - 1 - padding] == u'=')
        ++padding;
    if (padding > 2)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(text.size() / 4 * 3);
    quint32 group = 0;
    int bits = 0;
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        const int digit = base64Value(text[i].unicode());
        if (digit < 0)
            return std::nullopt;
        group = (group << 6) | quint32(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.append(char((group >> bits) & 0xff));
        }
    }
    return bytes;
}

CellFormatOutcome decodeBase64(const QString &value)
{
    QString compact;
    compact.reserve(value.size());
    for (const QChar c : value) {
        if (!c.isSpace())
            compact.append(c);
    }
    if (compact.isEmpty())
        return CellFormatOutcome::nothingToDo();
    const std::optional<QByteArray> bytes = base64Decoded(compact);
    const std::optional<QString> text = bytes ? decodedUtf8(*bytes) : std::nullopt;
    if (!text)
        return CellFormatOutcome::failure(QStringLiteral("Could not decode this value as UTF-8 Base64 text."));
    return CellFormatOutcome::newValue(*text);
}

std::optional<QString> decodeJWTSegment(QStringView segment, bool *tooLarge)
{
    QString base64 = segment.toString();
    base64.replace(u'-', u'+').replace(u'_', u'/');
    while (base64.size() % 4 != 0)
        base64.append(u'=');
    const std::optional<QByteArray> bytes = base64Decoded(base64);
    const std::optional<QString> text = bytes ? decodedUtf8(*bytes) : std::nullopt;
    if (!text)
        return std::nullopt;
    JSONPrettyPrinter::PrettyPrintResult result = JSONPrettyPrinter::prettyPrinted(*text);
    if (QString *printed = std::get_if<QString>(&result))
        return std::move(*printed);
    if (tooLarge && std::get<JSONPrettyPrinter::PrettyPrintError>(result).kind
            == JSONPrettyPrinter::PrettyPrintError::Kind::tooLarge)
        *tooLarge = true;
    return std::nullopt;
}

CellFormatOutcome decodeJWT(const QString &value)
{
    const QList<QStringView> sections = QStringView(value).trimmed().split(u'.', Qt::SkipEmptyParts);
    if (sections.size() < 2)
        return CellFormatOutcome::failure(QStringLiteral("JWT values need at least header and payload sections."));
    bool overLimit = false;
    const std::optional<QString> header = decodeJWTSegment(sections[0], &overLimit);
    const std::optional<QString> payload = header ? decodeJWTSegment(sections[1], &overLimit) : std::nullopt;
    if (overLimit)
        return tooLarge();
    if (!header || !payload)
        return CellFormatOutcome::failure(QStringLiteral("Could not decode the JWT header and payload as JSON."));
    const QString headerLabel = QStringLiteral("Header:\n");
    const QString payloadLabel = QStringLiteral("\n\nPayload:\n");
    if (headerLabel.size() + header->size() + payloadLabel.size() + payload->size() > formattedTextLimit)
        return tooLarge();
    return CellFormatOutcome::newValue(headerLabel + *header + payloadLabel + *payload);
}

// --- CSV and TSV ----------------------------------------------------------------

QList<QList<QStringView>> parseDelimitedRows(QStringView text, QChar delimiter)
{
    QList<QList<QStringView>> rows;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i].unicode()))
            continue;
        const QStringView line = text.sliced(lineStart, i - lineStart);
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        lineStart = i + 1;
        if (line.isEmpty())
            continue;
        QList<QStringView> cells;
        qsizetype cellStart = 0;
        for (qsizetype j = 0; j < line.size(); ++j) {
            if (line[j] == delimiter && isStandaloneCharacterRun(line, j, 1)) {
                cells.append(line.sliced(cellStart, j - cellStart));
                cellStart = j + 1;
            }
        }
        cells.append(line.sliced(cellStart));
        rows.append(std::move(cells));
    }
    return rows;
}

CellFormatOutcome alignDelimitedColumns(const QString &value, QChar delimiter, const QString &name)
{
    const QList<QList<QStringView>> rows = parseDelimitedRows(value, delimiter);
    if (rows.isEmpty() || (rows.size() == 1 && rows.first().size() < 2))
        return CellFormatOutcome::failure(QStringLiteral("Could not find %1 columns to align.").arg(name));

    qsizetype columns = 0;
    for (const QList<QStringView> &row : rows)
        columns = std::max(columns, row.size());
    // Widths count user-perceived characters; kept per cell, row by row.
    std::vector<qsizetype> widths(columns, 0);
    std::vector<qint32> cellWidths;
    qsizetype cellCount = 0;
    for (const QList<QStringView> &row : rows)
        cellCount += row.size();
    cellWidths.reserve(cellCount);
    // The length is summed from the widths, the cells and the last cells,
    // never over rows times columns: a short row still fills every column.
    qsizetype fillerDifference = 0;  // code units beyond the width, or below it
    qsizetype lastCellUnits = 0;
    for (const QList<QStringView> &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            const qsizetype width = userPerceivedLength(row[c]);
            cellWidths.push_back(qint32(width));
            widths[c] = std::max(widths[c], width);
            if (c + 1 < columns)
                fillerDifference += row[c].size() - width;
            else
                lastCellUnits += row[c].size();
        }
    }
    qsizetype paddedWidth = 2 * (columns - 1);
    for (qsizetype c = 0; c + 1 < columns; ++c)
        paddedWidth += widths[c];
    const qsizetype length = rows.size() * paddedWidth + fillerDifference + lastCellUnits + rows.size() - 1;
    if (length > formattedTextLimit || paddedWidth > formattedTextLimit)
        return tooLarge();

    QString result;
    result.reserve(length);
    qsizetype cellIndex = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0)
            result.append(u'\n');
        const QList<QStringView> &row = rows[r];
        for (qsizetype c = 0; c < columns; ++c) {
            if (c > 0)
                result.append(QStringView(u"  "));
            qsizetype width = 0;
            if (c < row.size()) {
                result.append(row[c]);
                width = cellWidths[cellIndex++];
            }
            if (c + 1 < columns)
                result.resize(result.size() + widths[c] - width, u' ');
        }
    }
    return CellFormatOutcome::newValue(result);
}

} // namespace CellFormatters
