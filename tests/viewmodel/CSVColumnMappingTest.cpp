/*
 * Runs the CSV-to-table mapping calls over fixed tables of cases, with parsed CSV texts and
 * hand-made column lists as input. A mapping goes from the zero-based CSV column to the name of a
 * table column; automatic mapping fills it, and the other calls filter it, look up its targets,
 * decide whether it blocks an import and word the warnings about it. The tests share no state:
 * each builds its documents and columns anew through the helpers at the top.
 */
#include "viewmodel/CSVColumnMapping.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Mapping = CSVColumnMapping::Mapping;

// The text ends at its first NUL byte, so a document made here cannot hold one. Non-ASCII
// characters must be given as UTF-8 bytes.
CSVImportDocument document(const char *utf8)
{
    return CSVImportDocument::fromBytes(QByteArray(utf8));
}

// The defaults describe a nullable column with no key and no default value. An absent default
// (nullopt) differs from an empty text as default: the test of required columns depends on the two
// staying apart.
ColumnInfo column(const QString &field, const QString &null = QStringLiteral("YES"), const QString &key = QString(),
                  std::optional<QString> defaultValue = std::nullopt, const QString &extra = QString())
{
    ColumnInfo info;
    info.field = field;
    info.type = QStringLiteral("varchar(20)");
    info.null = null;
    info.key = key;
    info.defaultValue = std::move(defaultValue);
    info.extra = extra;
    return info;
}

// Keeps the order of the names, which matters to mapping by position and to ties between names
// that normalize alike.
QList<ColumnInfo> columns(const QStringList &fields)
{
    QList<ColumnInfo> list;
    for (const QString &field : fields)
        list.append(column(field));
    return list;
}

}

TEST(CSVColumnMapping, NormalizedNameKeepsLettersMarksAndNumbers)
{
    // Letters are lowered, while spaces, punctuation and emoji drop out. Digits of other scripts
    // stay, and so does the Roman numeral character, which also has a lower-case form. Composition
    // is left alone: the decomposed accent comes out decomposed, and a name of separators alone
    // becomes empty.
    const struct {
        const char *name;
        const char *normalized;
    } cases[] = {
        {"Customer Name", "customername"},
        {"E-Mail", "email"},
        {"order_id", "orderid"},
        {" --x.y\t", "xy"},
        {"Größe (cm)", "größecm"},
        // A combining mark stays with its letter; one fused with a hyphen
        // goes with the hyphen.
        {"Cafe\u0301", "cafe\u0301"},
        {"a-\u0301b", "ab"},
        {"\u0661\u0662 Col", "\u0661\u0662col"},
        {"Ⅻ", "ⅻ"},
        {"a😀b", "ab"},
        {"__ -- ..", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CSVColumnMapping::normalizedColumnName(QString::fromUtf8(c.name)), QString::fromUtf8(c.normalized))
            << c.name;
}

TEST(CSVColumnMapping, AutoMapMatchesByNameThenNormalizedNameOrByPosition)
{
    // "Customer Name" becomes customername, as customer_name does, so the two meet. E-Mail fits
    // both email and e_mail once normalized, and the one that stands first in the table wins.
    // Unknown finds no partner and gets no entry at all, not a blank one.
    const CSVImportDocument headers = document("Customer Name,E-Mail,ID,Unknown\n1,2,3,4\n");
    // Five CSV columns against three table columns: mapping by position stops at the shorter side,
    // so sources 3 and 4 stay out.
    const CSVImportDocument wide = document("a,b,c,d,e\n");
    // The blank second header cell takes a fallback name made from its one-based position, which
    // is how source 1 reaches column_2.
    const CSVImportDocument blank = document("x, ,Caf\xc3\xa9\n1,2,3\n");
    // The accent is a separate combining mark here and a single character in the table's CAFÉ.
    // Normalizing keeps marks as they are, so the match also needs canonical equality; the entry
    // carries the table's spelling.
    const CSVImportDocument decomposed = document("Cafe\xcc\x81\n1\n");
    // Both headers normalize to orderid. Automatic mapping does not resolve the clash: it gives
    // both sources the same target, which the duplicate check then has to report.
    const CSVImportDocument sharing = document("Order ID,order_id\n1,2\n");
    // The document is a pointer so that a case can say that no file is loaded.
    const struct {
        const char *label;
        const CSVImportDocument *document;
        bool header;
        QStringList table;
        Mapping expected;
    } cases[] = {
        {"names", &headers, true, {"customer_name", "email", "e_mail", "id"}, {{0, "customer_name"}, {1, "email"}, {2, "id"}}},
        {"first in table order", &headers, true, {"e_mail", "email"}, {{1, "e_mail"}}},
        {"position", &wide, false, {"p", "q", "r"}, {{0, "p"}, {1, "q"}, {2, "r"}}},
        {"position of a header file", &headers, false, {"p", "q"}, {{0, "p"}, {1, "q"}}},
        {"fallback name", &blank, true, {"column_2", "café"}, {{1, "column_2"}, {2, "café"}}},
        {"canonically equal", &decomposed, true, {"CAFÉ"}, {{0, "CAFÉ"}}},
        {"shared target", &sharing, true, {"orderid"}, {{0, "orderid"}, {1, "orderid"}}},
        {"no columns", &headers, true, {}, {}},
        {"no document", nullptr, true, {"id"}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CSVColumnMapping::autoMap(c.document, c.header, columns(c.table)), c.expected) << c.label;
}

TEST(CSVColumnMapping, MappedEntriesDuplicatesAndWhatBlocksAnImport)
{
    // An import is blocked when no entry has a non-blank target or when a target repeats. Blank
    // targets are left out of the mapped entries but still count as duplicates: with " " at
    // sources 0 and 1 and "a" at 2, only source 2 is mapped, yet " " is reported and the import is
    // blocked. Names that differ in case are distinct here. Duplicates are sorted by code point,
    // so B comes before b and é last.
    const struct {
        const char *label;
        Mapping mapping;
        Mapping mapped;
        QStringList duplicates;
        bool blocks;
    } cases[] = {
        {"nothing", {}, {}, {}, true},
        {"only skips", {{0, ""}, {1, " \n"}}, {}, {}, true},
        {"one", {{2, "b"}, {0, ""}}, {{2, "b"}}, {}, false},
        {"kept untrimmed", {{1, " a "}}, {{1, " a "}}, {}, false},
        {"two shared names", {{0, "b"}, {1, "b"}, {2, "a"}, {3, "a"}, {4, "c"}}, {{0, "b"}, {1, "b"}, {2, "a"}, {3, "a"}, {4, "c"}}, {"a", "b"}, true},
        {"blank twice is a duplicate", {{0, " "}, {1, " "}, {2, "a"}}, {{2, "a"}}, {" "}, true},
        {"canonically equal", {{0, "e\u0301"}, {1, "é"}}, {{0, "e\u0301"}, {1, "é"}}, {"e\u0301"}, true},
        {"case differs", {{0, "ID"}, {1, "id"}}, {{0, "ID"}, {1, "id"}}, {}, false},
        {"code-point order", {{0, "b"}, {1, "b"}, {2, "B"}, {3, "B"}, {4, "é"}, {5, "é"}}, {{0, "b"}, {1, "b"}, {2, "B"}, {3, "B"}, {4, "é"}, {5, "é"}}, {"B", "b", "é"}, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CSVColumnMapping::mappedEntries(c.mapping), c.mapped) << c.label;
        EXPECT_EQ(CSVColumnMapping::duplicateTargetNames(c.mapping), c.duplicates) << c.label;
        EXPECT_EQ(CSVColumnMapping::blocksImport(c.mapping), c.blocks) << c.label;
    }
}

TEST(CSVColumnMapping, TargetsResolveOnlyToColumnsOfTheTable)
{
    const QList<ColumnInfo> table = columns({"id", "name", "café"});
    // Unlike automatic mapping, the lookup does not ignore case: ID finds no column although the
    // table has id. Canonical equality still holds, so the decomposed name at source 4 finds café.
    // Source 7, asked for below, has no entry.
    const Mapping mapping{{0, "name"}, {1, "ID"}, {2, ""}, {3, "missing"}, {4, "cafe\u0301"}, {5, "name"}, {6, " "}};
    const struct {
        int source;
        std::optional<QString> field;
    } cases[] = {{0, "name"}, {1, std::nullopt}, {2, std::nullopt}, {3, std::nullopt}, {4, "café"}, {7, std::nullopt}, {6, std::nullopt}};
    for (const auto &c : cases) {
        const std::optional<ColumnInfo> target = CSVColumnMapping::targetColumn(mapping, c.source, table);
        EXPECT_EQ(target ? std::optional<QString>(target->field) : std::nullopt, c.field) << c.source;
    }
    QStringList mapped;
    for (const ColumnInfo &info : CSVColumnMapping::mappedTargetColumns(mapping, table))
        mapped.append(info.field);
    // The list follows the source order and keeps repeats: name comes from source 0 and again from
    // source 5, with café from source 4 between them. Blank and unknown targets leave no gap.
    EXPECT_EQ(mapped, (QStringList{"name", "café", "name"}));
}

TEST(CSVColumnMapping, RequiredColumnsAreNotNullWithoutDefaultOrAutoIncrement)
{
    // An empty text is a real default, so column d is not required, whereas the text NULL counts
    // as no default. The auto_increment mark is recognized in either letter case.
    const struct {
        ColumnInfo column;
        bool required;
    } cases[] = {
        {column("a", "NO"), true},
        // DESCRIBE's SQL NULL for "no default" arrives as the text NULL.
        {column("b", "NO", QString(), QStringLiteral("NULL")), true},
        {column("c", "no", QString(), QStringLiteral("0")), false},
        {column("d", "NO", QString(), QStringLiteral("")), false},
        {column("e", "YES"), false},
        {column("f", "NO", "PRI", std::nullopt, "auto_increment"), false},
        {column("g", "NO", QString(), std::nullopt, "AUTO_INCREMENT"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CSVColumnMapping::isRequiredWithoutDefault(c.column), c.required) << c.column.field.toStdString();
}

TEST(CSVColumnMapping, WarningsComeInOrderWithTheirTexts)
{
    const CSVImportDocument plain = document("a,b\n1,2\n");
    const CSVImportDocument blanks = document("a,,c, \n1,2,3,4\n");
    // Rows are counted from one with the header line as row 1, whether or not header mode is on.
    // The widest row has three fields, so rows 2, 4, 5 and 7 fall short.
    const CSVImportDocument ragged = document("a,b,c\n1\n1,2,3\n1\n1,2\n1,2,3\n1\n");
    // Seven rows are short: 2, 3, 5, 8, 14, 22 and 34. The warning names the first five and ends
    // in an ellipsis.
    const CSVImportDocument manyRagged = document("a,b\n1\n1\n1,2\n1\n1,2\n1,2\n1\n1,2\n1,2\n1,2\n1,2\n1,2\n1\n"
                                                  "1,2\n1,2\n1,2\n1,2\n1,2\n1,2\n1,2\n1\n1,2\n1,2\n1,2\n1,2\n1,2\n"
                                                  "1,2\n1,2\n1,2\n1,2\n1,2\n1,2\n1\n");
    // Key marks count in either letter case, as k2 shows. The last column has no key, so it is
    // neither listed nor counted towards the limit of four names. k1 has a default, which keeps it
    // out of the warning about required columns.
    QList<ColumnInfo> keys{column("k1", "NO", "PRI", "0"), column("k2", "YES", "uni"), column("k3", "YES", "UNI"),
                           column("k4", "YES", "UNI"), column("k5", "YES", "UNI"), column("plain")};
    // Only r1 to r5 need a value; r2 does so through the text NULL as its default. The last three
    // have a default, auto-increment or a nullable type, so they must not show up in the warning.
    QList<ColumnInfo> required{column("r1", "NO"), column("r2", "NO", QString(), "NULL"), column("r3", "NO"),
                               column("r4", "NO"), column("r5", "NO"), column("defaulted", "NO", QString(), "x"),
                               column("id", "NO", "PRI", std::nullopt, "auto_increment"), column("nullable")};
    const QString duplicateLine = QStringLiteral("Each target column can only be mapped once. Duplicate mappings: ");
    // Duplicate targets are sorted and named once, while key columns follow the source order with
    // repeats, hence "k2, plain" beside "k2, k2". A blank target does not satisfy a required
    // column. The key and required warnings also come without a document, since they need just the
    // mapping and the table.
    const struct {
        const char *label;
        const CSVImportDocument *document;
        bool header;
        Mapping mapping;
        QList<ColumnInfo> table;
        QStringList warnings;
    } cases[] = {
        {"none", &plain, true, {{0, "plain"}}, keys.mid(5), {}},
        {"duplicates first", &plain, true, {{0, "plain"}, {1, "plain"}, {2, "k2"}, {3, "k2"}}, keys,
         {duplicateLine + "k2, plain.", "Duplicate handling may be triggered by mapped key columns: k2, k2."}},
        {"blank header cells", &blanks, true, {}, {},
         {"Some CSV header cells are blank. Using fallback names for Column 2, Column 4."}},
        {"blank header cells need header mode", &blanks, false, {}, {}, {}},
        {"ragged rows", &ragged, true, {}, {},
         {"Some CSV rows have a different number of fields than the widest row. Check rows 2, 4, 5, 7."}},
        {"ragged rows without header", &ragged, false, {}, {},
         {"Some CSV rows have a different number of fields than the widest row. Check rows 2, 4, 5, 7."}},
        {"six or more ragged rows", &manyRagged, true, {}, {},
         {"Some CSV rows have a different number of fields than the widest row. Check rows 2, 3, 5, 8, 14\u2026."}},
        {"key columns", nullptr, true, {{0, "k1"}, {1, "k2"}, {2, "k3"}, {3, "k4"}}, keys,
         {"Duplicate handling may be triggered by mapped key columns: k1, k2, k3, k4."}},
        {"five key columns", nullptr, true, {{0, "k1"}, {1, "k2"}, {2, "k3"}, {3, "k4"}, {4, "k5"}, {5, "plain"}}, keys,
         {"Duplicate handling may be triggered by mapped key columns: k1, k2, k3, k4\u2026."}},
        {"required before any file", nullptr, true, {}, required,
         {"Required columns without defaults are not mapped: r1, r2, r3, r4\u2026. MySQL may reject those rows."}},
        {"required partly mapped", &plain, true, {{0, "r1"}, {1, "r3"}, {2, " "}, {3, "r5"}}, required,
         {"Required columns without defaults are not mapped: r2, r4. MySQL may reject those rows."}},
        {"together", &blanks, true, {{0, "k1"}, {1, "k1"}}, keys + required,
         {duplicateLine + "k1.", "Some CSV header cells are blank. Using fallback names for Column 2, Column 4.",
          "Duplicate handling may be triggered by mapped key columns: k1, k1.",
          "Required columns without defaults are not mapped: r1, r2, r3, r4\u2026. MySQL may reject those rows."}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CSVColumnMapping::importWarnings(c.document, c.header, c.mapping, c.table), c.warnings) << c.label;
}
