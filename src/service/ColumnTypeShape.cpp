/*
 * Parses a written column type into a word, arguments, sign and remaining words, and decides from
 * two such shapes whether a type change leaves stored values intact. read() builds the shape, and
 * typeChangeKeepsValues() then hands a pair to one helper for each kind of widening. The helpers
 * share the ordered rank tables and argument(), and answer false when a base, argument or trailing
 * word doesn't match what they expect. Two shapes that compare equal are accepted before a helper
 * runs.
 */
#include "service/ColumnTypeShape.h"

#include "service/SqlScanner.h"

#include <array>

namespace {

// The rank of an integer type (1 = TINYINT ... 5 = BIGINT); 0 for others.
int integerRank(const QString &base)
{
    static const std::array<QStringList, 5> ranks = {
        QStringList{QStringLiteral("tinyint"), QStringLiteral("int1"), QStringLiteral("bool"), QStringLiteral("boolean")},
        QStringList{QStringLiteral("smallint"), QStringLiteral("int2")},
        QStringList{QStringLiteral("mediumint"), QStringLiteral("int3"), QStringLiteral("middleint")},
        QStringList{QStringLiteral("int"), QStringLiteral("integer"), QStringLiteral("int4")},
        QStringList{QStringLiteral("bigint"), QStringLiteral("int8")},
    };
    // The position in the table is the rank, so the lists must stay ordered by storage size, with
    // synonyms sharing one entry.
    for (int i = 0; i < int(ranks.size()); ++i) {
        if (ranks[i].contains(base))
            return i + 1;
    }
    return 0;
}

// The decimal digits an integer type needs for its largest value.
int integerDigits(int rank, bool isUnsigned)
{
    // Indexed by rank - 1, so rank must be 1 to 5; callers test integerRank() for nonzero first.
    // Signed MEDIUMINT ends at 8388607, 7 digits, while unsigned reaches 16777215, 8 digits.
    static constexpr int signedDigits[] = {3, 5, 7, 10, 19};
    static constexpr int unsignedDigits[] = {3, 5, 8, 10, 20};
    return isUnsigned ? unsignedDigits[rank - 1] : signedDigits[rank - 1];
}

int rankIn(const QString &base, const QStringList &order)
{
    // indexOf() gives -1 for an absent name, so 0 means "not in this list", as in integerRank().
    return int(order.indexOf(base)) + 1;
}

// Ordered by capacity: largeWidening() compares positions, and stringWidening() takes the entries
// from the third on as large enough for any string.
const QStringList textRanks = {QStringLiteral("tinytext"), QStringLiteral("text"), QStringLiteral("mediumtext"),
                               QStringLiteral("longtext")};
const QStringList blobRanks = {QStringLiteral("tinyblob"), QStringLiteral("blob"), QStringLiteral("mediumblob"),
                               QStringLiteral("longblob")};

bool isDecimal(const QString &base)
{
    return QStringList{QStringLiteral("decimal"), QStringLiteral("dec"), QStringLiteral("numeric"),
                       QStringLiteral("fixed")}
        .contains(base);
}

// A number argument, or -1 where the argument is missing or no number.
int argument(const ColumnTypeShape &shape, qsizetype index, int missing)
{
    // An absent argument yields the caller's default, while one that is present but not an integer
    // yields -1, which callers reject.
    if (index >= shape.arguments.size())
        return missing;
    bool ok = false;
    const int value = shape.arguments[index].toInt(&ok);
    return ok ? value : -1;
}

// An unsigned type fits in a signed one, never the other way round.
bool signsFit(const ColumnTypeShape &from, const ColumnTypeShape &to)
{
    return from.isUnsigned || !to.isUnsigned;
}

bool integerWidening(const ColumnTypeShape &from, const ColumnTypeShape &to)
{
    const int fromRank = integerRank(from.base);
    const int toRank = integerRank(to.base);
    if (!signsFit(from, to))
        return false;
    // With equal signs the same rank is enough. Unsigned to signed needs a higher rank: INT
    // UNSIGNED fits BIGINT but not INT. Display widths in the arguments are ignored, since they
    // don't limit the values.
    return from.isUnsigned == to.isUnsigned ? toRank >= fromRank : toRank > fromRank;
}

// DECIMAL(M,D): M digits, D of them after the point; DECIMAL is (10,0).
bool decimalWidening(const ColumnTypeShape &from, const ColumnTypeShape &to)
{
    const int precision = argument(to, 0, 10);
    const int scale = argument(to, 1, 0);
    if (precision < 0 || scale < 0 || !signsFit(from, to))
        return false;
    // An integer has no fraction, so only the digits before the point count. INT needs 10:
    // DECIMAL(12,2) leaves 12 - 2 = 10 and passes, DECIMAL(10,2) leaves 8 and fails.
    if (const int rank = integerRank(from.base))
        return precision - scale >= integerDigits(rank, from.isUnsigned);
    const int fromPrecision = argument(from, 0, 10);
    const int fromScale = argument(from, 1, 0);
    // Both sides of the point must not shrink. DECIMAL(10,2) to DECIMAL(12,4) keeps 8 whole digits
    // and passes; to DECIMAL(10,4) it leaves 6 and fails, though the precision is equal.
    return fromPrecision >= 0 && fromScale >= 0 && scale >= fromScale && precision - scale >= fromPrecision - fromScale;
}

// Expects the caller to have checked that `from` is FLOAT, DOUBLE or REAL, as a DOUBLE target is
// accepted without looking at the source base.
bool floatWidening(const ColumnTypeShape &from, const ColumnTypeShape &to)
{
    const bool plain = from.arguments.isEmpty() && to.arguments.isEmpty() && signsFit(from, to);
    const bool toDouble = to.base == u"double" || to.base == u"real";
    return plain && (toDouble || (from.base == u"float" && to.base == u"float"));
}

// CHAR keeps no trailing blanks, so a VARCHAR as long takes its values
// unchanged; a CHAR would drop a VARCHAR's trailing blanks.
bool stringWidening(const ColumnTypeShape &from, const ColumnTypeShape &to, const QString &fixed, const QString &varying,
                    const QStringList &large)
{
    // The remaining words carry the character set and collation, so any difference in them refuses
    // the change.
    if (from.rest != to.rest || (from.base != fixed && from.base != varying))
        return false;
    // MEDIUMTEXT and LONGTEXT (or the BLOB pair) are accepted without comparing lengths. TINYTEXT
    // and TEXT match no branch and give false.
    if (large.mid(2).contains(to.base))
        return to.arguments.isEmpty();
    // CHAR without a length means CHAR(1), hence the default of 1.
    const int length = argument(from, 0, 1);
    const int toLength = argument(to, 0, 1);
    const bool fits = length >= 0 && toLength >= length;
    return fits && (to.base == varying || (to.base == fixed && from.base == fixed));
}

bool largeWidening(const ColumnTypeShape &from, const ColumnTypeShape &to, const QStringList &order)
{
    const int fromRank = rankIn(from.base, order);
    const int toRank = rankIn(to.base, order);
    // A rank of 0 for `from` rejects types outside the list; a target outside it also has rank 0
    // and fails the comparison.
    return fromRank > 0 && toRank >= fromRank && from.rest == to.rest && from.arguments.isEmpty() &&
           to.arguments.isEmpty();
}

bool temporalWidening(const ColumnTypeShape &from, const ColumnTypeShape &to)
{
    const bool sameKind = from.base == to.base && from.rest.isEmpty() && to.rest.isEmpty() &&
                          (from.base == u"datetime" || from.base == u"time" || from.base == u"timestamp");
    // No argument means no fractional seconds, so DATETIME to DATETIME(3) passes and the reverse
    // fails.
    const int precision = argument(from, 0, 0);
    return sameKind && precision >= 0 && argument(to, 0, 0) >= precision;
}

}

std::optional<ColumnTypeShape> ColumnTypeShape::read(QStringView type)
{
    // Quoted values are read with backslash escapes as SHOW CREATE writes
    // them; a backslash could end a quote elsewhere under another SQL mode.
    if (type.contains(u'\\'))
        return std::nullopt;
    ColumnTypeShape shape;
    QStringList words;
    // Stages only move forward, so a parenthesis is accepted just once, directly after the type
    // word. For "decimal(10,2) unsigned" the base is "decimal", the arguments are "10" and "2",
    // and UNSIGNED is read in the words stage.
    enum class Stage { base, afterBase, inArguments, words } stage = Stage::base;
    SqlScanner scanner(type, SqlScanner::Options{true, false});
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        const QStringView text = type.mid(token.start, token.length);
        if (token.kind == SqlScanner::Kind::Whitespace)
            continue;
        if (stage == Stage::inArguments) {
            if (SqlScanner::isSymbol(type, token, u')'))
                stage = Stage::words;
            else if (token.kind == SqlScanner::Kind::Word || token.kind == SqlScanner::Kind::Quoted)
                shape.arguments.append(text.toString());
            else if (!SqlScanner::isSymbol(type, token, u','))
                return std::nullopt;
        } else if (stage == Stage::afterBase && SqlScanner::isSymbol(type, token, u'(')) {
            stage = Stage::inArguments;
        } else if (token.kind == SqlScanner::Kind::Word && stage == Stage::base) {
            shape.base = text.toString().toLower();
            stage = Stage::afterBase;
        } else if (token.kind == SqlScanner::Kind::Word || token.kind == SqlScanner::Kind::Quoted) {
            // Leaving afterBase here makes a later parenthesis fail, as in "int unsigned (10)".
            stage = stage == Stage::afterBase ? Stage::words : stage;
            const QString word = text.toString().toLower();
            if (word == u"unsigned" || word == u"zerofill")
                shape.isUnsigned = true;
            else if (word != u"signed")
                words.append(word);
        } else {
            return std::nullopt;
        }
    }
    // Refuses a text with no type word and one whose parenthesis is never closed.
    if (stage == Stage::base || stage == Stage::inArguments)
        return std::nullopt;
    // DOUBLE PRECISION is DOUBLE.
    if (shape.base == u"double" && words.value(0) == u"precision")
        words.removeFirst();
    shape.rest = words.join(u' ');
    return shape;
}

ColumnTypeShape::Family ColumnTypeShape::family() const
{
    if (integerRank(base) || isDecimal(base) || base == u"float" || base == u"double" || base == u"real")
        return Family::number;
    if (base == u"date" || base == u"datetime" || base == u"timestamp" || base == u"time")
        return Family::temporal;
    if (base == u"binary" || base == u"varbinary" || blobRanks.contains(base))
        return Family::bytes;
    // Any base not matched above lands here, ENUM and unknown words included.
    return Family::text;
}

bool typeChangeKeepsValues(const ColumnTypeShape &from, const ColumnTypeShape &to)
{
    if (from == to)
        return true;
    // Leftover words on either side keep a pair out of the numeric helpers; the helpers below then
    // refuse it by its base.
    const bool plainNumbers = from.rest.isEmpty() && to.rest.isEmpty();
    if (plainNumbers && integerRank(from.base) && integerRank(to.base))
        return integerWidening(from, to);
    if (plainNumbers && isDecimal(to.base) && (isDecimal(from.base) || integerRank(from.base)))
        return decimalWidening(from, to);
    if (plainNumbers && (from.base == u"float" || from.base == u"double" || from.base == u"real"))
        return floatWidening(from, to);
    // Each helper checks the bases itself, so at most one can apply, and pairs from different
    // groups, such as INT to VARCHAR, end as false.
    return stringWidening(from, to, QStringLiteral("char"), QStringLiteral("varchar"), textRanks) ||
           stringWidening(from, to, QStringLiteral("binary"), QStringLiteral("varbinary"), blobRanks) ||
           largeWidening(from, to, textRanks) || largeWidening(from, to, blobRanks) || temporalWidening(from, to);
}
