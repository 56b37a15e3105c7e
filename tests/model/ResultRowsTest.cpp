/*
 * Exercises a container that keeps the text cells of a result in shared storage and lets single
 * rows be edited, replaced and cut off. Rows are filled either whole with appendRow or by beginRow
 * followed by appendCell, then read back and compared with plain string lists. Several tests take
 * a copy and change one side, because copies share storage until an edit. Others bound the memory
 * used, through allocatedBytes or the resident size of the process, so a change to the storage has
 * to keep both the contents and the cost.
 */
#include "model/ResultRows.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

#include <random>

namespace {

// Reads every row back as a list, so that a comparison covers the number of rows, the number of
// cells in each and their text. Null flags are not part of it: SQL NULL and the text "NULL" look
// the same here.
QList<QStringList> contents(const ResultRows &rows)
{
    QList<QStringList> all;
    for (qsizetype r = 0; r < rows.rowCount(); ++r)
        all.append(rows.row(r));
    return all;
}

// Resident memory of this process, from the kernel.
qsizetype residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The second field of statm is the number of resident pages, which the page size turns into
    // bytes. A failure gives -1, which the caller has to rule out before it compares sizes.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

}  // namespace

TEST(ResultRows, KeepsCellsOfRaggedRowsApart)
{
    ResultRows rows;
    // beginRow opens a row and the following appendCell calls add to it, so a row ends only where
    // the next one begins. Rows may differ in length.
    rows.beginRow();
    rows.appendCell("1");
    rows.appendCell("");
    rows.appendCell("NULL");
    rows.beginRow();  // a row without cells
    rows.appendRow({"zwölf", "日本", "🙂"});
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.cellCount(0), 3);
    EXPECT_EQ(rows.cellCount(1), 0);
    EXPECT_EQ(rows.cell(0, 1), "");
    EXPECT_EQ(rows.cellBytes(0, 2), "NULL");
    EXPECT_EQ(rows.cellView(2, 2).toString(), "🙂");
    EXPECT_EQ(contents(rows), QList<QStringList>({{"1", "", "NULL"}, {}, {"zwölf", "日本", "🙂"}}));
    EXPECT_EQ(rows.cell(1, 0), "") << "a column beyond the row's cells reads as empty";
    EXPECT_TRUE(rows.rowEquals(2, {"zwölf", "日本", "🙂"}));
    // A shorter list is no match even though its cells agree, and the comparison below is
    // sensitive to case.
    EXPECT_FALSE(rows.rowEquals(2, {"zwölf", "日本"}));
    EXPECT_FALSE(rows.rowEquals(0, {"1", "", "null"}));
}

TEST(ResultRows, CopiesAreIndependent)
{
    ResultRows original{{"a", "b"}, {"c", "d"}};
    ResultRows copy = original;
    // One change to an existing cell and one added row: neither may show in the original, although
    // both objects started on the same storage.
    copy.setCell(0, 1, "changed");
    copy.appendRow({"e", "f"});
    EXPECT_EQ(contents(original), QList<QStringList>({{"a", "b"}, {"c", "d"}}));
    EXPECT_EQ(contents(copy), QList<QStringList>({{"a", "changed"}, {"c", "d"}, {"e", "f"}}));
}

TEST(ResultRows, MovedFromObjectIsEmptyAndReusable)
{
    ResultRows source{{"a"}};
    ResultRows target = std::move(source);
    EXPECT_EQ(target.rowCount(), 1);
    // Stronger than what a moved-from object usually promises: it must be empty and ready to take
    // new rows, not merely destructible.
    EXPECT_EQ(source.rowCount(), 0);  // NOLINT(bugprone-use-after-move): documented state
    source.appendRow({"again"});
    EXPECT_EQ(source.cell(0, 0), "again");
}

TEST(ResultRows, EditsChangeOnlyTheirRow)
{
    ResultRows rows{{"1", "alpha", "x"}, {"2", "beta", "y"}, {"3", "gamma", "z"}};
    // The new text is longer than the old one and so cannot fit in its place; the neighbouring
    // rows must not be overwritten.
    rows.setCell(1, 1, "a much longer text than before");
    rows.replaceRow(0, {"1", "NULL"});  // fewer cells
    rows.replaceRow(2, {"3", "g", "z", "extra"});  // more cells
    // A second edit of a row that has already been edited must build on the first and keep its
    // long text.
    rows.setCell(1, 0, "");
    EXPECT_EQ(contents(rows), QList<QStringList>({{"1", "NULL"},
                                                   {"", "a much longer text than before", "y"},
                                                   {"3", "g", "z", "extra"}}));
}

TEST(ResultRows, ManyEditsDoNotGrowWithoutBound)
{
    const QString big(1000, QLatin1Char('x'));
    ResultRows rows;
    for (int i = 0; i < 100; ++i)
        rows.appendRow({QString::number(i), big});
    // Spare capacity is dropped first, so the baseline is close to the real text of about 100 kB
    // and the limit below stays meaningful.
    rows.squeeze();
    const qsizetype before = rows.allocatedBytes();
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 100; ++i)
            rows.setCell(i, 1, big);
    }
    // The 50 rounds write 5,000 cells of 1000 characters, about 5 MB. Keeping each replaced text
    // would go far beyond this limit, so the space of replaced rows has to be reclaimed along the
    // way.
    EXPECT_LT(rows.allocatedBytes(), 4 * before + 256 * 1024);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(rows.cell(i, 0), QString::number(i));
        ASSERT_EQ(rows.cell(i, 1), big);
    }
}

// SQL NULL reads "NULL" like the text, and its flag tells the two apart
// through copies, edits, truncation and a fold of the edits.
TEST(ResultRows, NullFlagsTellSqlNullFromTheTextNull)
{
    // Collects the flags row by row, the counterpart of contents() for what the text alone cannot
    // show.
    const auto flags = [](const ResultRows &rows) {
        QList<QList<bool>> all;
        for (qsizetype r = 0; r < rows.rowCount(); ++r)
            all.append(rows.nullFlags(r));
        return all;
    };
    ResultRows rows;
    for (int r = 0; r < 70; ++r) {  // beyond one word of flags
        rows.beginRow();
        rows.appendCell("NULL");
        rows.appendNull();
    }
    EXPECT_EQ(rows.cell(0, 1), "NULL");
    EXPECT_FALSE(rows.isNull(69, 0));
    EXPECT_TRUE(rows.isNull(69, 1));
    EXPECT_FALSE(rows.isNull(69, 2)) << "a cell beyond the row";

    ResultRows copied;
    // Copying a row from another result takes its flags along, so the text "NULL" in the first
    // cell stays a text.
    copied.appendRow(rows, 69);
    copied.appendRow({"NULL", "x"});  // the program's text form: "NULL" is SQL NULL
    EXPECT_EQ(flags(copied), (QList<QList<bool>>{{false, true}, {true, false}}));

    // setCell follows the same text form as appendRow: writing "NULL" makes the cell SQL NULL. The
    // edit after it must leave the flag of its neighbour in place.
    copied.setCell(1, 1, "NULL");
    copied.setCell(0, 0, "y");
    EXPECT_EQ(flags(copied), (QList<QList<bool>>{{false, true}, {true, true}}));

    // The removed second row had a set flag in its second cell. The new row takes the same
    // position, so a flag left over from before would turn "b" into NULL.
    rows.truncate(1);
    rows.beginRow();
    rows.appendCell("a");
    rows.appendCell("b");
    EXPECT_EQ(flags(rows), (QList<QList<bool>>{{false, true}, {false, false}}));
    rows.setCell(0, 0, "z");
    rows.appendRow({"c", "d"});  // folds the edit into a storage of its own
    EXPECT_EQ(flags(rows), (QList<QList<bool>>{{false, true}, {false, false}, {false, false}}));
}

// A cell's text keeps a leading U+FEFF, as stored and as edited: it is the
// text that names the row, is written back and is copied.
TEST(ResultRows, CellTextsKeepALeadingByteOrderMark)
{
    const QString mark(QChar(0xFEFF));
    ResultRows rows;
    rows.beginRow();
    // The literal is split because a hex escape runs on over following hex digits and would
    // otherwise swallow "abc". The three bytes are U+FEFF in UTF-8, which some decoders drop at
    // the start of a text.
    rows.appendCell("\xEF\xBB\xBF" "abc");
    rows.appendCell("\xEF\xBB\xBF\xEF\xBB\xBF");
    rows.appendCell("abc");
    const QStringList expected{mark + QStringLiteral("abc"), mark + mark, QStringLiteral("abc")};
    EXPECT_EQ(rows.cell(0, 0), expected[0]);
    EXPECT_EQ(rows.row(0), expected);
    EXPECT_TRUE(rows.rowEquals(0, expected));
    // The same row with the marks lost, which must count as a different row.
    EXPECT_FALSE(rows.rowEquals(0, {QStringLiteral("abc"), mark, QStringLiteral("abc")}));

    rows.setCell(0, 2, mark + QStringLiteral("x"));
    EXPECT_EQ(rows.cell(0, 2), mark + QStringLiteral("x"));
    // Checks the stored bytes as well: the mark must go back into UTF-8 on an edit, not only
    // appear in the decoded text.
    EXPECT_EQ(rows.cellBytes(0, 2), QByteArrayView("\xEF\xBB\xBF" "x"));
    EXPECT_EQ(rows.cell(0, 0), expected[0]);
}

TEST(ResultRows, TruncateKeepsTheFirstRows)
{
    ResultRows appended{{"1"}, {"2"}, {"3"}};
    appended.truncate(2);
    // The new row has to begin where the second one ends, not after the leftovers of the third.
    appended.appendRow({"4"});
    EXPECT_EQ(contents(appended), QList<QStringList>({{"1"}, {"2"}, {"4"}}));

    // After an edit the rows no longer lie in order in the buffer.
    ResultRows edited{{"1"}, {"2"}, {"3"}};
    edited.setCell(0, 0, "one");
    edited.truncate(1);
    edited.appendRow({"5"});
    EXPECT_EQ(contents(edited), QList<QStringList>({{"one"}, {"5"}}));

    // Truncating to more rows than there are changes nothing; it neither pads nor fails.
    edited.truncate(5);
    EXPECT_EQ(edited.rowCount(), 2);
    edited.truncate(0);
    EXPECT_TRUE(edited.isEmpty());
}

TEST(ResultRows, CostsLittleMoreThanItsText)
{
    // Rows of eight short cells: the text plus offsets, far below what a
    // QString per cell would take.
    constexpr qsizetype rowCount = 100'000;
    ResultRows rows;
    const QByteArray cell("abcdefghij");
    for (qsizetype r = 0; r < rowCount; ++r) {
        rows.beginRow();
        for (int c = 0; c < 8; ++c)
            rows.appendCell(cell);
    }
    rows.squeeze();
    // The text is 100,000 * 8 * 10 = 8,000,000 bytes. The allowance of 56 bytes a row leaves 7 for
    // each of the eight cells, for offsets, flags and any slack.
    const qsizetype text = rowCount * 8 * cell.size();
    EXPECT_LT(rows.allocatedBytes(), text + rowCount * 56);
}

TEST(ResultRows, SharesStorageOnlyUntilAnEdit)
{
    const ResultRows original{{"a", "b"}, {"c", "d"}};
    ResultRows copy = original;
    EXPECT_TRUE(copy.sharesStorageWith(original));
    EXPECT_TRUE(original.sharesStorageWith(original));

    ResultRows edited = original;
    edited.setCell(1, 0, "c");  // the same text, still an edit
    EXPECT_FALSE(edited.sharesStorageWith(original));
    const ResultRows editedCopy = edited;
    EXPECT_TRUE(editedCopy.sharesStorageWith(edited));
    // Writes back the text that was already there. The copy was taken after the first edit, so
    // this second edit has to separate the two again.
    edited.replaceRow(0, {"a", "b"});
    EXPECT_FALSE(editedCopy.sharesStorageWith(edited));

    const ResultRows sameText{{"a", "b"}, {"c", "d"}};
    EXPECT_FALSE(sameText.sharesStorageWith(original)) << "equal rows from elsewhere are another result";
}

TEST(ResultRows, StoresCellsOfEveryKindAndSize)
{
    const QByteArray big(4 * 1024 * 1024 + 17, 'm');
    const QString repaired = QStringLiteral("a\uFFFD(\uFFFD");  // invalid UTF-8 as the service repairs it
    const struct {
        const char *name;
        QList<QStringList> rows;
    } cases[] = {
        {"no rows", {}},
        {"only empty cells", {{"", ""}, {"", ""}, {"", ""}}},
        {"empty cells around text", {{"", "x", ""}, {"", "", ""}, {"yz", "", "NULL"}}},
        {"several megabytes", {{"1", QString::fromLatin1(big), ""}, {"2", "", QString::fromLatin1(big)}}},
        {"null and repaired text", {{"NULL", repaired, "日本"}}},
        {"one column", QList<QStringList>(1000, QStringList{"v"})},
        {"4,000 columns", QList<QStringList>(3, QList<QString>(4000, QStringLiteral("wide")))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ResultRows rows;
        for (const QStringList &row : c.rows) {
            rows.beginRow();
            // Cells are added one by one as UTF-8 bytes, so empty cells, large cells and rows of
            // 4,000 cells all take the same way in.
            for (const QString &cell : row)
                rows.appendCell(cell.toUtf8());
        }
        // Reading starts only after the storage has been compacted, so a wrong offset made by
        // squeeze shows up here.
        rows.squeeze();
        ASSERT_EQ(rows.rowCount(), c.rows.size());
        EXPECT_EQ(contents(rows), c.rows);
        for (qsizetype r = 0; r < rows.rowCount(); ++r) {
            ASSERT_EQ(rows.cellCount(r), c.rows[r].size());
            // Qt treats a null string and an empty one as equal, so the comparison of the contents
            // above would not notice a null string.
            for (qsizetype column = 0; column < rows.cellCount(r); ++column)
                ASSERT_FALSE(rows.cell(r, column).isNull()) << "a cell is text, never a null string";
        }
    }
}

TEST(ResultRows, FollowsAListThroughAnySequenceOfChanges)
{
    // Random appends, edits, truncations, squeezes and copies, each checked
    // against the same changes made to a plain list; sizes chosen to cross
    // the storage's block boundaries many times.
    std::mt19937 random(55);
    const auto pick = [&random](int bound) { return int(random() % unsigned(bound)); };
    const auto text = [&](int length) { return QString(length, QChar(u'a' + pick(26))); };
    ResultRows rows;
    QList<QStringList> expected;
    std::vector<std::pair<ResultRows, QList<QStringList>>> copies;
    for (int step = 0; step < 400; ++step) {
        // Of the 20 values, 12 append, 3 edit, 1 truncates, 2 squeeze and 2 take a copy. With an
        // empty list the edit values fall through to the truncation, since there is no row to
        // pick.
        const int action = pick(20);
        if (action < 12) {
            const int count = 1 + pick(60);
            const int columns = pick(4) == 0 ? pick(5) : 3;  // mostly uniform rows
            for (int i = 0; i < count; ++i) {
                QStringList row;
                // About one cell in 16 may have up to 1999 characters, the others at most 11, so
                // rows of very different size lie next to each other. Zero columns is possible too
                // and gives an empty row.
                for (int c = 0; c < columns; ++c)
                    row.append(text(pick(16) == 0 ? pick(2000) : pick(12)));
                rows.appendRow(row);
                expected.append(row);
            }
        } else if (action < 15 && !expected.isEmpty()) {
            const int r = pick(int(expected.size()));
            // A row without cells can only be replaced: there is no column for setCell, and
            // pick(0) would divide by zero. The size test has to come first for that reason, and
            // otherwise chance chooses between the two kinds of edit.
            if (expected[r].isEmpty() || pick(2) == 0) {
                const QStringList row{text(pick(20)), text(0)};
                rows.replaceRow(r, row);
                expected[r] = row;
            } else {
                const int c = pick(int(expected[r].size()));
                expected[r][c] = text(pick(30));
                rows.setCell(r, c, expected[r][c]);
            }
        } else if (action < 16) {
            // Ranges from 0 to one more than the number of rows, so truncating past the end is
            // covered. The list needs the check below because resize would add rows in that case.
            const int count = pick(int(expected.size()) + 2);
            rows.truncate(count);
            if (count < expected.size())
                expected.resize(count);
        } else if (action < 18) {
            rows.squeeze();
        } else {
            // The result is stored next to the list it should equal at this moment. The copies are
            // compared only after the last step, when later edits, truncations and squeezes have
            // had every chance to disturb shared storage.
            copies.emplace_back(rows, expected);
        }
        ASSERT_EQ(rows.rowCount(), expected.size()) << "step " << step;
    }
    EXPECT_EQ(contents(rows), expected);
    for (const auto &[copy, itsRows] : copies)
        ASSERT_EQ(contents(copy), itsRows) << "a copy changed with the result it was taken from";
}

TEST(ResultRows, EditedCopyLeavesTheOriginalUntouchedAndCostsOneRow)
{
    ResultRows original;
    for (int r = 0; r < 20000; ++r)
        original.appendRow({QString::number(r), QStringLiteral("name %1").arg(r), "NULL"});
    original.squeeze();
    ResultRows copy = original;
    copy.setCell(12345, 1, QStringLiteral("edited"));
    copy.replaceRow(7, {"7", "seven"});

    EXPECT_EQ(original.row(12345), (QStringList{"12345", "name 12345", "NULL"}));
    EXPECT_EQ(original.row(7), (QStringList{"7", "name 7", "NULL"}));
    EXPECT_EQ(copy.row(12345), (QStringList{"12345", "edited", "NULL"}));
    EXPECT_EQ(copy.row(7), (QStringList{"7", "seven"}));
    // An untouched row right beside an edited one still reads the same in both objects.
    EXPECT_EQ(copy.row(12346), original.row(12346));
    // The copy still reads the original's stored rows: only the edited rows are its own.
    EXPECT_LT(copy.allocatedBytes() - original.allocatedBytes(), 4096);
}

TEST(ResultRows, FreedLargeResultGivesItsMemoryBack)
{
    // Built in memory, so no big input is needed; the margins are wide so
    // that the heap's own habits never make this flaky.
    constexpr qsizetype mib = 1024 * 1024;
    const QByteArray cell(100, 'x');
    const qsizetype before = residentBytes();
    // Excludes the -1 of a failed reading, with which the comparisons below would mean nothing.
    ASSERT_GT(before, 0);
    {
        ResultRows rows;
        // The text comes to 80,000 * 8 * 100 = 64,000,000 bytes, about 61 MiB. At least 48 MiB of
        // it must show up as resident, and after the release no more than 16 MiB may remain.
        for (int r = 0; r < 80'000; ++r) {
            rows.beginRow();
            for (int c = 0; c < 8; ++c)
                rows.appendCell(cell);
        }
        rows.squeeze();
        ResultRows copy = rows;  // shares the blocks; freeing both frees them once
        ASSERT_GT(residentBytes(), before + 48 * mib) << "the rows were not resident: nothing to measure";
    }
    EXPECT_LT(residentBytes(), before + 16 * mib);
}
