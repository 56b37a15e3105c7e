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

// Elements whose content is not markup or whose blanks matter: kept whole,
// as written, from the opening tag to the closing one.
bool keepsContentAsWritten(QStringView name)
{
    static const QSet<QString> names{
        QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("textarea"), QStringLiteral("title"),
        QStringLiteral("pre"),    QStringLiteral("xmp"),   QStringLiteral("listing"),  QStringLiteral("plaintext"),
    };
    return names.contains(name.toString().toLower());
}

enum class HTMLToken { text, tag, verbatimElement };

// Splits HTML into tags and text runs in one forward pass. A tag is "<", one
// or more characters and the ">" that ends it: the first ">" outside a
// quoted attribute value, or for a comment, a processing instruction and a
// CDATA section the end of its own kind when there is one. A "<" that no
// such ">" follows is text, and so is everything after it.
class HTMLTokenizer {
public:
    explicit HTMLTokenizer(QStringView text) : m_text(text) {}

    void forEach(const std::function<void(QStringView, HTMLToken)> &visit)
    {
        qsizetype i = 0;
        while (i < m_text.size()) {
            const qsizetype tagEnd = endOfTagAt(i);
            if (tagEnd < 0) {
                const qsizetype start = i;
                ++i;
                while (i < m_text.size() && endOfTagAt(i) < 0)
                    ++i;
                visit(m_text.sliced(start, i - start), HTMLToken::text);
                continue;
            }
            const QStringView tag = m_text.sliced(i, tagEnd - i);
            const qsizetype elementEnd = endOfVerbatimElement(tag, tagEnd);
            if (elementEnd >= 0) {
                visit(m_text.sliced(i, elementEnd - i), HTMLToken::verbatimElement);
                i = elementEnd;
            } else {
                visit(tag, HTMLToken::tag);
                i = tagEnd;
            }
        }
    }

private:
    // Where the tag that begins at `at` ends (past its ">"); -1 when none
    // begins there. Positions asked for never go back, so each search
    // ahead is remembered until it is passed.
    qsizetype endOfTagAt(qsizetype at)
    {
        if (at == m_lastTagStart)
            return m_lastTagEnd;
        m_lastTagStart = at;
        m_lastTagEnd = -1;
        if (m_text[at] != u'<' || m_noTagAfter || at + 1 >= m_text.size() || m_text[at + 1] == u'>')
            return -1;
        const QStringView rest = m_text.sliced(at);
        for (const auto &[open, close] : {std::pair{u"<!--", u"-->"}, std::pair{u"<?", u"?>"},
                                          std::pair{u"<![CDATA[", u"]]>"}}) {
            if (rest.startsWith(open)) {
                const qsizetype found = nextOf(close, at + QStringView(open).size());
                if (found >= 0)
                    return m_lastTagEnd = found + QStringView(close).size();
            }
        }
        bool afterEquals = false;
        for (qsizetype i = at + 1; i < m_text.size(); ++i) {
            const QChar c = m_text[i];
            if (c == u'>')
                return m_lastTagEnd = i + 1;
            if (afterEquals && (c == u'"' || c == u'\'')) {
                const qsizetype close = nextOf(QStringView(&c, 1), i + 1);
                if (close >= 0)
                    i = close;
            }
            if (c == u'=')
                afterEquals = true;
            else if (!c.isSpace())
                afterEquals = false;
        }
        m_noTagAfter = true;
        return -1;
    }

    // The first occurrence of what at or after from, or -1.
    qsizetype nextOf(QStringView what, qsizetype from)
    {
        Search &search = m_searches[what.toString()];
        if (search.from < 0 || from < search.from || (search.found >= 0 && search.found < from)) {
            search.found = m_text.indexOf(what, from);
            search.from = from;
        }
        return search.found;
    }

    // For an opening tag of an element kept as written, where the element
    // ends: past its closing tag, or the end of the text; -1 otherwise.
    qsizetype endOfVerbatimElement(QStringView tag, qsizetype contentStart)
    {
        if (!opensLevel(tag))
            return -1;
        qsizetype nameEnd = 1;
        while (nameEnd < tag.size() && !tag[nameEnd].isSpace() && tag[nameEnd] != u'>' && tag[nameEnd] != u'/')
            ++nameEnd;
        const QStringView name = tag.sliced(1, nameEnd - 1);
        if (!keepsContentAsWritten(name))
            return -1;
        const QString closing = QStringLiteral("</") + name.toString();
        for (qsizetype from = contentStart;;) {
            const qsizetype found = m_text.indexOf(closing, from, Qt::CaseInsensitive);
            if (found < 0)
                return m_text.size();
            const qsizetype after = found + closing.size();
            if (after == m_text.size() || m_text[after].isSpace() || m_text[after] == u'>' || m_text[after] == u'/') {
                const qsizetype end = endOfTagAt(found);
                return end < 0 ? m_text.size() : end;
            }
            from = found + 1;
        }
    }

    QStringView m_text;
    qsizetype m_lastTagStart = -1;
    qsizetype m_lastTagEnd = -1;
    bool m_noTagAfter = false;
    struct Search {
        qsizetype from = -1;
        qsizetype found = -1;
    };
    QHash<QString, Search> m_searches;
};

// Whether the text holds a tag or an element kept as written.
bool holdsHTMLTags(QStringView text)
{
    bool found = false;
    HTMLTokenizer(text).forEach([&found](QStringView, HTMLToken kind) { found = found || kind != HTMLToken::text; });
    return found;
}

// Calls line(depth, token) for every line of the indented HTML.
void forEachHTMLLine(QStringView text, const std::function<void(qsizetype, QStringView)> &line)
{
    qsizetype depth = 0;
    HTMLTokenizer(text).forEach([&](QStringView token, HTMLToken kind) {
        if (kind == HTMLToken::text)
            token = token.trimmed();
        if (token.isEmpty())
            return;
        if (kind == HTMLToken::tag && token.startsWith(u"</"))
            depth = std::max<qsizetype>(depth - 1, 0);
        line(depth, token);
        if (kind == HTMLToken::tag && opensLevel(token))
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

// Whether a line comment starts the text: "#", or "--" and a blank, a
// control character or the end.
bool isSQLLineComment(QStringView text)
{
    if (text.startsWith(u'#'))
        return true;
    return text.startsWith(u"--") && (text.size() == 2 || text[2].isSpace() || text[2].unicode() < 0x20);
}

// Where the quoted string or name, or the comment, that starts at `at` ends;
// `at` when none starts there. These runs are kept as written: formatting
// them would change a value or move code into a comment. A backslash escapes
// the next character in strings; where the server does not read it so, the
// string only seems longer and less is formatted. A line comment ends before
// its line feed; anything left open runs to the end.
qsizetype sqlVerbatimEnd(QStringView text, qsizetype at)
{
    const QChar first = text[at];
    if (first == u'\'' || first == u'"' || first == u'`') {
        for (qsizetype i = at + 1; i < text.size(); ++i) {
            if (text[i] == u'\\' && first != u'`')
                ++i;
            else if (text[i] == first && i + 1 < text.size() && text[i + 1] == first)
                ++i;
            else if (text[i] == first)
                return i + 1;
        }
        return text.size();
    }
    if (isSQLLineComment(text.sliced(at))) {
        const qsizetype lineFeed = text.indexOf(u'\n', at);
        return lineFeed < 0 ? text.size() : lineFeed;
    }
    if (text.sliced(at).startsWith(u"/*")) {
        const qsizetype close = text.indexOf(u"*/", at + 2);
        return close < 0 ? text.size() : close + 2;
    }
    return at;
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

// Per element, in document order, whether its content is written as it
// stands: it holds text or a CDATA section (mixed content, where any line
// break or indentation added would be text), or xml:space="preserve" says
// its blanks matter. What a reader cannot read is the formatting pass's to
// report.
QList<bool> elementsKeptAsWritten(const QString &text)
{
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    QList<bool> kept;
    QList<qsizetype> open;
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            open.append(kept.size());
            kept.append(reader.attributes().value(QLatin1String("xml:space")) == QLatin1String("preserve"));
            break;
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty())
                open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty() && (reader.isCDATA() || !reader.isWhitespace()))
                kept[open.last()] = true;
            break;
        default:
            break;
        }
    }
    return kept;
}

// Character data as text, each CR as the reference it was read from: a
// raw CR would be read back as a line feed.
void writeCharactersKeepingCR(QXmlStreamWriter &writer, QStringView text)
{
    for (qsizetype from = 0;;) {
        const qsizetype cr = text.indexOf(u'\r', from);
        writer.writeCharacters(text.sliced(from, (cr < 0 ? text.size() : cr) - from).toString());
        if (cr < 0)
            return;
        writer.writeEntityReference(QStringLiteral("#13"));
        from = cr + 1;
    }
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
    // Inside an element kept as written, and everything in it, nothing is
    // added: the writer formats only outside them.
    const QList<bool> keptAsWritten = elementsKeptAsWritten(trimmed);
    qsizetype elements = 0;
    QList<bool> keeping;
    const auto formatFor = [&writer, &keeping] { writer.setAutoFormatting(keeping.isEmpty() || !keeping.last()); };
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
            // Qt's reader also takes a DOCTYPE after the prolog (inside an
            // element, or a second one), which is not XML.
            if (dtdAt < 0 || dtdCopied)
                return invalid(QStringLiteral("Document type declaration not allowed here."));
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
            keeping.append((!keeping.isEmpty() && keeping.last()) || keptAsWritten.value(elements));
            ++elements;
            formatFor();
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            if (!keeping.isEmpty())
                keeping.removeLast();
            formatFor();
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else if (!reader.isWhitespace() || reader.text().contains(u'\r') || (!keeping.isEmpty() && keeping.last()))
                writeCharactersKeepingCR(writer, reader.text());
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
    // HTML that is formatted already (this action's own output, a lone
    // <pre>) comes back as it is.
    if (*indented == trimmed && !holdsHTMLTags(trimmed))
        return CellFormatOutcome::failure(QStringLiteral("Could not find HTML tags to format."));
    return CellFormatOutcome::newValue(std::move(*indented));
}

// --- SQL --------------------------------------------------------------------------

std::optional<QString> breakSQLClauses(const QString &text)
{
    static const QRegularExpression whitespaceRun = unicodeRegex(QStringLiteral("\\s+"));
    static const QRegularExpression commaAndWhitespace = unicodeRegex(QStringLiteral(",\\s*"));
    QString result;
    qsizetype length = 0;
    bool lineCommentBefore = false;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype verbatimAt = at;
        while (verbatimAt < text.size() && sqlVerbatimEnd(text, verbatimAt) == verbatimAt)
            ++verbatimAt;
        QString code = text.sliced(at, verbatimAt - at);
        code.replace(whitespaceRun, QStringLiteral(" "));
        // A line comment keeps the line break that ends it, so no code
        // after it moves into it.
        if (lineCommentBefore)
            code.replace(0, code.startsWith(u' ') ? 1 : 0, u'\n');
        // Every comma, with the blank that may follow it, becomes four code
        // units; no later step lengthens the text.
        length += code.size();
        for (qsizetype i = 0; i < code.size(); ++i) {
            if (code[i] == u',')
                length += i + 1 < code.size() && code[i + 1].isSpace() ? 2 : 3;
        }
        const qsizetype verbatimEnd = verbatimAt < text.size() ? sqlVerbatimEnd(text, verbatimAt) : verbatimAt;
        length += verbatimEnd - verbatimAt;
        if (length > formattedTextLimit)
            return std::nullopt;
        code.replace(commaAndWhitespace, QStringLiteral(",\n  "));
        for (const auto &[pattern, replacement] : sqlKeywordBreaks())
            code.replace(pattern, replacement);
        result += code;
        result += QStringView(text).sliced(verbatimAt, verbatimEnd - verbatimAt);
        lineCommentBefore = verbatimEnd > verbatimAt && isSQLLineComment(QStringView(text).sliced(verbatimAt));
        at = verbatimEnd;
    }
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
