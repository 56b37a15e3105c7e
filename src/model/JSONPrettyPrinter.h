#pragma once

#include <QString>
#include <QStringView>

#include <variant>

// Re-indents JSON text without parsing it into values: the source is
// validated, then copied token by token, so key order, duplicate keys, the
// written form of numbers and every escape stay exactly as written. Only
// whitespace outside strings changes. The indent unit and the colon spacing
// follow the source.
//
// JSON syntax is ASCII, so the text is walked by code units: a string that
// begins with a combining mark or ends after a Prepend character is still
// read exactly as a string.
namespace JSONPrettyPrinter {

struct PrettyPrintError {
    enum class Kind {
        invalidJSON,  // description says what was found where
        invalidUTF8,  // the text holds a lone surrogate
        tooLarge,     // the result would pass formattedTextLimit
    };
    Kind kind;
    QString description;
};

using PrettyPrintResult = std::variant<QString, PrettyPrintError>;

// Blank text comes back unchanged and untrimmed; otherwise the trimmed text
// must be one JSON value (RFC 8259; a lone string, number or literal counts).
PrettyPrintResult prettyPrinted(const QString &text);

// The steps, open to tests. The validator walks with an explicit stack, so
// any depth of nesting is no crash; it gives the error's description, or
// nothing when the text is valid JSON.
std::optional<QString> validationError(QStringView text);
QString detectIndentUnit(QStringView text);
QString colonSeparator(QStringView text);

} // namespace JSONPrettyPrinter
