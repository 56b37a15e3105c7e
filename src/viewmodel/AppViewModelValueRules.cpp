#include "viewmodel/AppViewModel.h"

#include "model/ListOrders.h"
#include "model/ResultRows.h"
#include "viewmodel/IntegerText.h"
#include "viewmodel/RowIdentityCandidates.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <cstdint>

namespace {

const QSet<QString> integerTypes{
    QStringLiteral("tinyint"), QStringLiteral("smallint"), QStringLiteral("mediumint"), QStringLiteral("int"),
    QStringLiteral("integer"), QStringLiteral("bigint"),   QStringLiteral("bit"),
};
const QSet<QString> numericTypes{
    QStringLiteral("decimal"), QStringLiteral("numeric"), QStringLiteral("float"),
    QStringLiteral("double"),  QStringLiteral("real"),
};
const QSet<QString> textTypes{
    QStringLiteral("char"),       QStringLiteral("varchar"),  QStringLiteral("text"), QStringLiteral("tinytext"),
    QStringLiteral("mediumtext"), QStringLiteral("longtext"), QStringLiteral("enum"), QStringLiteral("set"),
};
const QSet<QString> binaryTypes{
    QStringLiteral("binary"),     QStringLiteral("varbinary"), QStringLiteral("blob"),
    QStringLiteral("tinyblob"),   QStringLiteral("mediumblob"), QStringLiteral("longblob"),
};

// What the rules need to know of a type text.
struct TypeName {
    QString base;
    bool isUnsigned = false;

    explicit TypeName(const ColumnInfo &column) : base(column.typeBaseName()), isUnsigned(column.isUnsigned()) {}

    bool is(QLatin1String name) const { return base == name; }
    bool isDate() const { return is(QLatin1String("date")); }
    bool isDateTime() const { return is(QLatin1String("datetime")) || is(QLatin1String("timestamp")); }
    bool isTime() const { return is(QLatin1String("time")); }
    bool isYear() const { return is(QLatin1String("year")); }
    bool isJson() const { return is(QLatin1String("json")); }
    bool isBit() const { return is(QLatin1String("bit")); }
};

ColumnInfo columnOfType(const QString &type)
{
    ColumnInfo column;
    column.type = type;
    return column;
}

QString trimmed(const QString &text)
{
    // QString::trimmed removes every Unicode white-space character, line
    // breaks included.
    return text.trimmed();
}

// A decimal number at the start of the text, "." as the separator whatever
// the locale: an optional sign and digits with at most one point among or
// after them, at least one digit.
bool startsWithDecimalNumber(const QString &text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const auto isDigit = [&text](qsizetype at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
    if (isDigit(i))
        return true;
    return i < text.size() && text[i] == u'.' && isDigit(i + 1);
}

bool matchesWhole(const QString &text, const QRegularExpression &pattern, QRegularExpressionMatch *match = nullptr)
{
    QRegularExpressionMatch found = pattern.match(text);
    if (match)
        *match = found;
    return found.hasMatch();
}

int number(const QRegularExpressionMatch &match, int group)
{
    return match.capturedView(group).toInt();
}

bool isValidDateParts(const QRegularExpressionMatch &match)
{
    return QDate(number(match, 1), number(match, 2), number(match, 3)).isValid();
}

// The zero date the server keeps for "no date" where its mode allows it:
// typed, it goes to the server to judge.
bool isZeroDate(const QString &text, bool withTime)
{
    return text == (withTime ? QLatin1String("0000-00-00 00:00:00") : QLatin1String("0000-00-00"));
}

// A TIME value in the server's range, -838:59:59 to 838:59:59: two or three
// hour digits, minutes and seconds below 60, a fraction of up to six digits.
bool isTimeInRange(const QString &text)
{
    static const QRegularExpression time(QStringLiteral("^-?([0-9]{2,3}):([0-5][0-9]):([0-5][0-9])(\\.[0-9]{1,6})?$"));
    QRegularExpressionMatch match;
    if (!matchesWhole(text, time, &match))
        return false;
    const int seconds = number(match, 1) * 3600 + number(match, 2) * 60 + number(match, 3);
    const bool fraction = match.capturedView(4).size() > 1 && match.capturedView(4).mid(1).toLongLong() > 0;
    constexpr int largest = 838 * 3600 + 59 * 60 + 59;
    return seconds < largest || (seconds == largest && !fraction);
}

// Whether text is written as a date (and a time) is, whatever its numbers.
bool hasDateShape(const QString &text, bool withTime)
{
    static const QRegularExpression date(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    static const QRegularExpression dateTime(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]{1,6})?$"));
    return matchesWhole(text, withTime ? dateTime : date);
}

// Whether the shown text names more than one stored value of the column:
// the empty text of an ENUM that has the empty member is also the invalid
// value (number 0) a lenient mode stores, and nothing in the text tells
// which.
bool textNamesSeveralValues(const QString &text, const ColumnInfo &column)
{
    static const QRegularExpression emptyMember(QStringLiteral("[(,]''[,)]"));
    return text.isEmpty() && column.typeBaseName() == u"enum" && column.type.contains(emptyMember);
}

// A TIMESTAMP's text is in the session's time zone, where the hour the clocks
// go back names two instants, and `ts = 'text'` finds the earlier whichever
// row was shown. The comparison holds only while no later instant within the
// largest shift of a clock (two hours) reads as the same text, so such a
// text identifies no row at all rather than maybe the other one.
QString comparisonWith(const QString &name, const QString &literal, const ColumnInfo *column)
{
    QString equals = name + QStringLiteral(" = ") + literal;
    if (!column || column->typeBaseName() != u"timestamp")
        return equals;
    QStringList later;
    for (int seconds = 900; seconds <= 7200; seconds += 900)
        later.append(QStringLiteral("FROM_UNIXTIME(UNIX_TIMESTAMP(%1) + %2)").arg(literal).arg(seconds));
    return equals + QStringLiteral(" AND ") + literal + QStringLiteral(" NOT IN (") + later.join(QStringLiteral(", "))
        + u')';
}

// The literal of a value: a BIT number unquoted, else the quoted text. The
// text "NULL" of a known column is NULL unless it is a value for certain
// (a shown cell the null flag says is text).
QString notNullLiteral(const QString &value, const ColumnInfo *column, const SQLQuoting &quoting,
                       bool textForCertain = false)
{
    if (column && TypeName(*column).isBit()) {
        if (const std::optional<QString> bits = bitNumber(value))
            return *bits;
    }
    if (column && value == nullCellText() && !textForCertain)
        return nullCellText();
    return quoting.literal(value);
}

}

QString AppViewModel::expectedValueDescription(const QString &type)
{
    const ColumnInfo column = columnOfType(type);
    const TypeName name(column);
    if (integerTypes.contains(name.base))
        return name.isUnsigned ? QStringLiteral("a positive integer value") : QStringLiteral("an integer value");
    if (numericTypes.contains(name.base))
        return name.isUnsigned ? QStringLiteral("a positive numeric value") : QStringLiteral("a numeric value");
    if (name.isDate())
        return QStringLiteral("a date in YYYY-MM-DD format");
    if (name.isDateTime())
        return QStringLiteral("a datetime like YYYY-MM-DD HH:MM:SS");
    if (name.isTime())
        return QStringLiteral("a time like HH:MM:SS");
    if (name.isYear())
        return QStringLiteral("a 4-digit year");
    if (name.isJson())
        return QStringLiteral("a valid JSON value");
    return QStringLiteral("a value");
}

bool AppViewModel::isValidDateValue(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    QRegularExpressionMatch match;
    return matchesWhole(text, pattern, &match) && isValidDateParts(match);
}

bool AppViewModel::isValidDateTimeValue(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2}) ([0-9]{2}):([0-9]{2}):([0-9]{2})(\\.[0-9]{1,6})?$"));
    QRegularExpressionMatch match;
    return matchesWhole(text, pattern, &match) && isValidDateParts(match)
        && QTime(number(match, 4), number(match, 5), number(match, 6)).isValid();
}

std::optional<QString> AppViewModel::validateColumnValue(const QString &value, const ColumnInfo &column)
{
    const QString t = trimmed(value);
    const QString &n = column.field;
    const TypeName name(column);
    if (t.toUpper() == nullCellText()) {
        if (column.isNullable())
            return std::nullopt;
        return n + QStringLiteral(" does not allow NULL.");
    }
    if (t.isEmpty()) {
        if (column.isNullable() || textTypes.contains(name.base) || binaryTypes.contains(name.base))
            return std::nullopt;
        return n + QStringLiteral(" requires ") + expectedValueDescription(column.type) + u'.';
    }
    if (name.isJson()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(t.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !(document.isObject() || document.isArray()))
            return n + QStringLiteral(" expects valid JSON.");
        return std::nullopt;
    }
    if (name.isBit()) {
        const std::optional<std::uint64_t> bits = unsignedInteger(t);
        if (!bits)
            return n + QStringLiteral(" expects a bit value.");
        const std::optional<qint64> width = column.bitWidth();
        if (width && *width >= 1 && *width <= 63) {
            const std::uint64_t maximum = (std::uint64_t(1) << *width) - 1;
            if (*bits > maximum)
                return n + QStringLiteral(" expects a value between 0 and ") + QString::number(maximum) + u'.';
        }
        return std::nullopt;
    }
    if (integerTypes.contains(name.base)) {
        if (name.isUnsigned)
            return unsignedInteger(t) ? std::nullopt : std::optional<QString>(n + QStringLiteral(" expects an unsigned integer."));
        return readsAsSignedInteger(t) ? std::nullopt : std::optional<QString>(n + QStringLiteral(" expects an integer."));
    }
    if (numericTypes.contains(name.base)) {
        if (!startsWithDecimalNumber(t))
            return n + QStringLiteral(" expects a numeric value.");
        if (name.isUnsigned && t.startsWith(u'-'))
            return n + QStringLiteral(" expects an unsigned numeric value.");
        return std::nullopt;
    }
    if (name.isDate() || name.isDateTime()) {
        const bool withTime = name.isDateTime();
        if ((withTime ? isValidDateTimeValue(t) : isValidDateValue(t)) || isZeroDate(t, withTime))
            return std::nullopt;
        // Written right, it names a day (or time) that does not exist: the
        // format is not what is wrong.
        if (hasDateShape(t, withTime))
            return n + QStringLiteral(": ") + t
                + (withTime ? QStringLiteral(" is not a valid date and time.") : QStringLiteral(" is not a valid date."));
        return n + (withTime ? QStringLiteral(" expects a datetime like YYYY-MM-DD HH:MM:SS.")
                             : QStringLiteral(" expects a date in YYYY-MM-DD format."));
    }
    if (name.isTime())
        return isTimeInRange(t) ? std::nullopt : std::optional<QString>(n + QStringLiteral(" expects a time like HH:MM:SS."));
    if (name.isYear()) {
        static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
        return matchesWhole(t, year) ? std::nullopt : std::optional<QString>(n + QStringLiteral(" expects a 4-digit year."));
    }
    return std::nullopt;
}

QHash<QString, QString> AppViewModel::validateEditedRow(const QHash<QString, QString> &values,
                                                        const QList<ColumnInfo> &columns,
                                                        const std::optional<QHash<QString, QString>> &startValues)
{
    QHash<QString, QString> messages;
    for (const ColumnInfo &column : columns) {
        if (column.isAutoIncrement())
            continue;
        const auto entry = values.constFind(column.field);
        // A column without an entry is left as it is: unchanged in an update,
        // the server's default in an insert.
        if (entry == values.constEnd())
            continue;
        // A value the server gave and the user left alone is the server's to
        // judge: a zero date or TIME '838:59:59' never blocks another column.
        if (startValues) {
            const auto start = startValues->constFind(column.field);
            if (start != startValues->constEnd() && *start == *entry)
                continue;
        }
        if (const std::optional<QString> message = validateColumnValue(*entry, column))
            messages.insert(column.field, *message);
    }
    return messages;
}

std::optional<QString> AppViewModel::firstValidationMessage(const QHash<QString, QString> &messages)
{
    if (messages.isEmpty())
        return std::nullopt;
    QList<std::pair<QString, QString>> pairs;
    for (auto it = messages.cbegin(); it != messages.cend(); ++it)
        pairs.append({it.key(), it.value()});
    sortColumnValuePairs(pairs);
    return pairs.first().second;
}

QHash<QString, QString> AppViewModel::initialRowValues(const QStringList &row, const QList<bool> &nulls,
                                                       const QStringList &columns, const QList<ColumnInfo> &structure)
{
    QHash<QString, QString> values;
    for (const ColumnInfo &column : structure) {
        const qsizetype i = columns.indexOf(column.field);
        if (i < 0 || i >= row.size())
            continue;
        values.insert(column.field, nulls.value(i) ? QString() : row[i]);
    }
    return values;
}

QString AppViewModel::sqlLiteral(const QString &value, const ColumnInfo &column, const SQLQuoting &quoting)
{
    const QString t = trimmed(value);
    if (column.isNullable() && (t.isEmpty() || t.toUpper() == nullCellText()))
        return nullCellText();
    return notNullLiteral(value, &column, quoting);
}

std::optional<QStringList> AppViewModel::rowIdentityPredicates(const QStringList &row, const QList<bool> &nulls,
                                                               const QStringList &columns,
                                                               const QList<IndexInfo> &indexes,
                                                               const QList<ColumnInfo> &structure,
                                                               const SQLQuoting &quoting)
{
    if (columns.isEmpty())
        return std::nullopt;
    for (const IndexInfo &index : rowIdentityCandidates(indexes)) {
        if (index.columns.isEmpty())
            continue;
        QStringList predicates;
        for (const QString &name : index.columns) {
            const qsizetype i = columns.indexOf(name);
            if (i < 0 || i >= row.size() || nulls.value(i))
                break;
            const ColumnInfo *column = columnNamed(structure, name);
            // A page shows a placeholder for bytes, which never matches them.
            if (column && (column->isBinaryLike() || textNamesSeveralValues(row[i], *column)))
                break;
            const std::optional<QString> bits = column && TypeName(*column).isBit() ? bitNumber(row[i]) : std::nullopt;
            predicates.append(comparisonWith(quoteIdentifier(name), bits.value_or(quoting.literal(row[i])), column));
        }
        if (predicates.size() == index.columns.size())
            return predicates;
    }
    return std::nullopt;
}

bool AppViewModel::comparesByShownText(const ColumnInfo &column)
{
    static const QSet<QString> inexact{QStringLiteral("float"), QStringLiteral("double"), QStringLiteral("real")};
    return !column.isBinaryLike() && !inexact.contains(column.typeBaseName());
}

std::optional<QStringList> AppViewModel::fallbackRowPredicates(const QStringList &row, const QStringList &columns,
                                                               const QList<ColumnInfo> &structure,
                                                               const SQLQuoting &quoting, const QList<bool> &nulls)
{
    QHash<QString, const ColumnInfo *> byName;
    for (const ColumnInfo &column : structure)
        byName.insert(column.field.toLower(), &column);  // a clash keeps the last; it cannot happen in one table
    QStringList predicates;
    for (qsizetype i = 0; i < columns.size() && i < row.size(); ++i) {
        const ColumnInfo *column = byName.value(columns[i].toLower(), nullptr);
        if (column && (!comparesByShownText(*column) || (!nulls.value(i) && textNamesSeveralValues(row[i], *column))))
            continue;
        const QString name = quoteIdentifier(columns[i]);
        if (nulls.value(i))
            predicates.append(name + QStringLiteral(" IS NULL"));
        else
            predicates.append(comparisonWith(name, notNullLiteral(row[i], column, quoting, true), column));
    }
    if (predicates.isEmpty())
        return std::nullopt;
    return predicates;
}

bool AppViewModel::isBareNumberValue(const QString &value, const ColumnInfo &column)
{
    const TypeName name(column);
    if (integerTypes.contains(name.base))
        return name.isUnsigned || name.isBit() ? unsignedInteger(value).has_value() : readsAsSignedInteger(value);
    if (name.is(QLatin1String("decimal")) || name.is(QLatin1String("numeric"))) {
        static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
        return matchesWhole(value, decimal);
    }
    return false;
}
