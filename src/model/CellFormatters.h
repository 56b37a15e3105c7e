#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// What a cell value formatter hands back to the cell editor, which applies it:
// nothing to do (a blank value), the new value, or a message for the banner
// while the value stays as it was.
struct CellFormatOutcome {
    enum class Kind { nothingToDo, newValue, failure };
    Kind kind = Kind::nothingToDo;
    QString text;  // the new value, or the failure message

    static CellFormatOutcome nothingToDo() { return {}; }
    static CellFormatOutcome newValue(QString value) { return {Kind::newValue, std::move(value)}; }
    static CellFormatOutcome failure(QString message) { return {Kind::failure, std::move(message)}; }
};

// The Format menu of the cell editor: pure functions of the cell's value. A
// result longer than formattedTextLimit is refused with
// formattedValueTooLargeMessage() before it is built.
namespace CellFormatters {

CellFormatOutcome formatJSON(const QString &value);
CellFormatOutcome formatXML(const QString &value);
CellFormatOutcome formatHTML(const QString &value);
CellFormatOutcome formatSQL(const QString &value);
CellFormatOutcome decodeURL(const QString &value);
CellFormatOutcome decodeBase64(const QString &value);
CellFormatOutcome decodeJWT(const QString &value);
// name is "CSV" or "TSV" and goes into the failure message.
CellFormatOutcome alignDelimitedColumns(const QString &value, QChar delimiter, const QString &name);

QString formattedValueTooLargeMessage();

// The steps of the actions.

// One line per tag or text run, two spaces per open element. Nothing when
// the result would pass the limit.
std::optional<QString> indentedHTML(QStringView text);
// Whitespace runs made single spaces, a line break after every comma and
// before every clause keyword, all outside quoted strings, quoted names and
// comments, which stay as written; a line comment keeps its line break.
// Nothing when the result would pass the limit.
std::optional<QString> breakSQLClauses(const QString &text);
// The decoded text, one parameter per line when it holds both "&" and "=".
QString splitQueryParameters(const QString &decoded);
// One base64url section of a token as pretty-printed JSON; nothing when it is
// not Base64 of UTF-8 JSON, or the JSON would pass the limit (tooLarge says
// which).
std::optional<QString> decodeJWTSegment(QStringView segment, bool *tooLarge = nullptr);
// Non-empty lines split at every delimiter that is a character of its own
// (one that fuses with a combining mark after it is cell text). The cells
// point into text.
QList<QList<QStringView>> parseDelimitedRows(QStringView text, QChar delimiter);

// Strict decoders: anything malformed gives nothing.
std::optional<QByteArray> percentDecoded(QStringView text);
std::optional<QByteArray> base64Decoded(QStringView text);

} // namespace CellFormatters
