/*
 * Pairs the source columns of a CSV with the columns of a table and judges the pairing. Nothing is
 * kept between calls: each answer is worked out again from the mapping, structure and document
 * passed in, so a caller must hand the same structure and header choice to autoMap and to the
 * later checks. mappedEntries drops the skipped sources, targetColumn resolves one source against
 * the table, resolvedColumns gathers those results, and importWarnings puts them into words. Name
 * comparisons go through nameKey, so the steps agree on which spellings are equal.
 */
#include "viewmodel/CSVColumnMapping.h"

#include "model/TextComparison.h"

#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

const QString ellipsis = QStringLiteral("\u2026");

// The key under which canonically equivalent names meet.
QString nameKey(const QString &name)
{
    // An "é" stored as one code point and one stored as "e" plus a combining accent both become
    // the single code point. Case is left alone, so callers that ignore case must lower the text
    // first.
    return name.normalized(QString::NormalizationForm_C);
}

bool isLetterMarkOrNumber(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

bool isAllLetterMarkOrNumber(QStringView character)
{
    // Whole code points are tested, since a letter outside the basic plane is two surrogates in
    // UTF-16 and neither half has a letter category.
    for (const char32_t codePoint : character.toUcs4()) {
        if (!isLetterMarkOrNumber(codePoint))
            return false;
    }
    return true;
}

// The first `limit` texts joined by ", ", then "…" when there were more.
QString listed(const QStringList &texts, qsizetype limit)
{
    // first() must not be asked for more than the list holds, hence the minimum.
    QString line = texts.first(std::min(limit, texts.size())).join(QStringLiteral(", "));
    if (texts.size() > limit)
        line += ellipsis;
    return line;
}

bool isKeyColumn(const ColumnInfo &column)
{
    // A plain "MUL" index is left out because it allows repeated values and so never makes a row a
    // duplicate.
    const QString key = column.key.toUpper();
    return key == QStringLiteral("PRI") || key == QStringLiteral("UNI");
}

}

QString CSVColumnMapping::normalizedColumnName(const QString &name)
{
    const QString lowered = name.toLower();
    QString normalized;
    normalized.reserve(lowered.size());
    // Characters are kept or dropped as whole graphemes, so a combining mark on a dropped symbol
    // goes with it instead of attaching to the letter before. "Unit Price ($)" gives "unitprice",
    // and a name of symbols alone gives an empty text.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lowered);
    qsizetype start = 0;
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        const QStringView character = QStringView(lowered).sliced(start, end - start);
        if (isAllLetterMarkOrNumber(character))
            normalized += character;
        start = end;
    }
    return normalized;
}

bool CSVColumnMapping::sameName(const QString &a, const QString &b)
{
    return a == b || nameKey(a) == nameKey(b);
}

CSVColumnMapping::Mapping CSVColumnMapping::autoMap(const CSVImportDocument *document,
                                                    bool firstRowIsHeader,
                                                    const QList<ColumnInfo> &structure)
{
    Mapping mapping;
    if (!document)
        return mapping;
    const QStringList sources = document->columnNames(firstRowIsHeader);
    if (!firstRowIsHeader) {
        // Pairing stops at the shorter list: five sources against three columns map 0, 1 and 2,
        // and sources 3 and 4 get no entry at all.
        for (qsizetype i = 0; i < sources.size() && i < structure.size(); ++i)
            mapping.insert(int(i), structure[i].field);
        return mapping;
    }
    // The first column in table order stands for a shared key.
    QHash<QString, QString> byLowerCase;
    QHash<QString, QString> byNormalized;
    for (const ColumnInfo &column : structure) {
        byLowerCase.insert(nameKey(column.field.toLower()), column.field);
        const QString normalized = nameKey(normalizedColumnName(column.field));
        // An empty key would make all names of pure symbols match one another, so it is never
        // stored. With columns "a_b" and "ab" in that order, the key "ab" stays with "a_b".
        if (!normalized.isEmpty() && !byNormalized.contains(normalized))
            byNormalized.insert(normalized, column.field);
    }
    for (qsizetype i = 0; i < sources.size(); ++i) {
        // The closer match is tried first and ends the search, so a normalized match cannot
        // displace it. Targets already taken are not excluded: the headers "customer_name" and
        // "Customer Name" can both land on customer_name, which blocksImport then refuses.
        if (const auto found = byLowerCase.constFind(nameKey(sources[i].toLower())); found != byLowerCase.cend()) {
            mapping.insert(int(i), *found);
            continue;
        }
        const QString normalized = nameKey(normalizedColumnName(sources[i]));
        if (normalized.isEmpty())
            continue;
        if (const auto found = byNormalized.constFind(normalized); found != byNormalized.cend())
            mapping.insert(int(i), *found);
    }
    return mapping;
}

CSVColumnMapping::Mapping CSVColumnMapping::mappedEntries(const Mapping &mapping)
{
    Mapping mapped;
    for (auto it = mapping.cbegin(); it != mapping.cend(); ++it) {
        // Trimming only decides whether the entry counts; the target is copied with its spaces.
        if (!trimmedCSVText(it.value()).isEmpty())
            mapped.insert(it.key(), it.value());
    }
    return mapped;
}

QStringList CSVColumnMapping::duplicateTargetNames(const Mapping &mapping)
{
    QHash<QString, int> uses;
    QHash<QString, QString> firstSpelling;
    for (const QString &target : mapping) {
        if (target.isEmpty())
            continue;
        const QString key = nameKey(target);
        // The counter starts at 0 on first access, so only the first use records its spelling. The
        // mapping iterates by source index, which makes that the spelling of the lowest source.
        if (uses[key]++ == 0)
            firstSpelling.insert(key, target);
    }
    QStringList names;
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        if (it.value() >= 2)
            names.append(firstSpelling.value(it.key()));
    }
    // Hash iteration has no fixed order; sorting keeps the warning text the same from one call to
    // the next.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return plainTextCompare(a, b) < 0; });
    return names;
}

bool CSVColumnMapping::blocksImport(const Mapping &mapping)
{
    return mappedEntries(mapping).isEmpty() || !duplicateTargetNames(mapping).isEmpty();
}

std::optional<ColumnInfo> CSVColumnMapping::targetColumn(const Mapping &mapping, int source,
                                                         const QList<ColumnInfo> &structure)
{
    // A source without an entry yields a default empty text here, so it takes the same path as a
    // skipped one.
    const QString target = mapping.value(source);
    if (target.isEmpty())
        return std::nullopt;
    for (const ColumnInfo &column : structure) {
        if (sameName(column.field, target))
            return column;
    }
    return std::nullopt;
}

QList<ColumnInfo> CSVColumnMapping::mappedTargetColumns(const Mapping &mapping,
                                                        const QList<ColumnInfo> &structure)
{
    QList<ColumnInfo> columns;
    for (const ResolvedColumn &resolved : resolvedColumns(mapping, structure))
        columns.append(resolved.second);
    return columns;
}

QList<CSVColumnMapping::ResolvedColumn> CSVColumnMapping::resolvedColumns(const Mapping &mapping,
                                                                          const QList<ColumnInfo> &structure)
{
    QList<ResolvedColumn> resolved;
    const Mapping mapped = mappedEntries(mapping);
    for (auto it = mapped.cbegin(); it != mapped.cend(); ++it) {
        // A target the table lacks is dropped silently, so the result can be shorter than the
        // mapping: {0: "id", 1: "gone"} gives only source 0 when the table has just id.
        if (std::optional<ColumnInfo> column = targetColumn(mapped, it.key(), structure))
            resolved.append({it.key(), std::move(*column)});
    }
    return resolved;
}

bool CSVColumnMapping::isRequiredWithoutDefault(const ColumnInfo &column)
{
    if (column.isNullable())
        return false;
    if (column.isAutoIncrement())
        return false;
    return !column.defaultValue || *column.defaultValue == QStringLiteral("NULL");
}

QStringList CSVColumnMapping::importWarnings(const CSVImportDocument *document, bool firstRowIsHeader,
                                             const Mapping &mapping, const QList<ColumnInfo> &structure)
{
    QStringList warnings;
    if (const QStringList duplicates = duplicateTargetNames(mapping); !duplicates.isEmpty())
        warnings.append(QStringLiteral("Each target column can only be mapped once. Duplicate mappings: ")
                        + duplicates.join(QStringLiteral(", ")) + u'.');
    if (document && firstRowIsHeader) {
        if (const QList<qsizetype> blanks = document->blankHeaderIndexes(); !blanks.isEmpty()) {
            QStringList names;
            for (const qsizetype index : blanks)
                names.append(QStringLiteral("Column %1").arg(index + 1));
            warnings.append(QStringLiteral("Some CSV header cells are blank. Using fallback names for ")
                            + names.join(QStringLiteral(", ")) + u'.');
        }
    }
    if (document) {
        const QList<qsizetype> ragged = document->raggedRowNumbers(firstRowIsHeader);
        if (!ragged.isEmpty()) {
            QStringList numbers;
            // One number more than is shown is collected, so that listed() can tell there are
            // others: eight ragged rows give six numbers, of which five are printed, followed by
            // the ellipsis.
            for (qsizetype i = 0; i < ragged.size() && i < 6; ++i)
                numbers.append(QString::number(ragged[i]));
            warnings.append(QStringLiteral("Some CSV rows have a different number of fields than the widest row. "
                                           "Check rows ")
                            + listed(numbers, 5) + u'.');
        }
    }
    QStringList keys;
    for (const ColumnInfo &column : mappedTargetColumns(mapping, structure)) {
        if (isKeyColumn(column))
            keys.append(column.field);
    }
    if (!keys.isEmpty())
        warnings.append(QStringLiteral("Duplicate handling may be triggered by mapped key columns: ")
                        + listed(keys, 4) + u'.');
    const Mapping mapped = mappedEntries(mapping);
    QSet<QString> mappedNames;
    // These keys keep case, as sameName does, so a target "ID" does not cover a required column
    // "id".
    for (const QString &target : mapped)
        mappedNames.insert(nameKey(target));
    QStringList required;
    for (const ColumnInfo &column : structure) {
        if (isRequiredWithoutDefault(column) && !mappedNames.contains(nameKey(column.field)))
            required.append(column.field);
    }
    if (!required.isEmpty())
        warnings.append(QStringLiteral("Required columns without defaults are not mapped: ") + listed(required, 4)
                        + QStringLiteral(". MySQL may reject those rows."));
    return warnings;
}
