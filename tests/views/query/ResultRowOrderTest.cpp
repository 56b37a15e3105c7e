#include "model/TextComparison.h"
#include "views/query/ResultRowOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <numeric>

// Every malloc of this program goes through here, so that a test can count
// the ones its own thread makes while it watches.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);

namespace {
thread_local bool resultRowOrderCountsAllocations = false;
std::atomic<qint64> resultRowOrderAllocations = 0;

void noteResultRowOrderAllocation()
{
    if (resultRowOrderCountsAllocations)
        ++resultRowOrderAllocations;
}
}

void *malloc(size_t size)
{
    noteResultRowOrderAllocation();
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    noteResultRowOrderAllocation();
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, size_t size)
{
    noteResultRowOrderAllocation();
    return __libc_realloc(pointer, size);
}
}

namespace {

// The allocations this thread makes while the sort runs.
qint64 allocationsOfSort(const ResultRows &rows, bool ascending)
{
    resultRowOrderAllocations = 0;
    resultRowOrderCountsAllocations = true;
    const std::vector<qint32> order = ResultRowOrder::sorted(rows, 0, ascending);
    resultRowOrderCountsAllocations = false;
    EXPECT_EQ(qsizetype(order.size()), rows.rowCount());
    return resultRowOrderAllocations;
}

ResultRows wordRows(qsizetype count)
{
    ResultRows rows;
    for (qsizetype i = 0; i < count; ++i)
        rows.appendRow({QStringLiteral("name %1 é").arg((i * 7919) % count)});
    return rows;
}

// The order of the cells as texts, one QString each, sorted stably by the
// same comparison.
std::vector<qint32> orderOfTexts(const ResultRows &rows, bool ascending)
{
    std::vector<QString> texts;
    for (qsizetype row = 0; row < rows.rowCount(); ++row)
        texts.push_back(rows.cell(row, 1));
    std::vector<qint32> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
        const int compared = localizedStandardCompare(texts[size_t(a)], texts[size_t(b)]);
        return ascending ? compared < 0 : compared > 0;
    });
    return order;
}

}

// The sort reads the stored cells in place: what it allocates does not grow
// with the rows (no text per row), so a large result leaves nothing behind.
// (Many rows may even take fewer blocks from the heap: large ones are mapped.)
TEST(ResultRowOrder, AllocatesNoMoreForManyRowsThanForFew)
{
    const ResultRows few = wordRows(100);
    const ResultRows many = wordRows(20'000);
    allocationsOfSort(few, true);  // the comparison's own set-up, once a thread
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        const qint64 forFew = allocationsOfSort(few, ascending);
        EXPECT_GT(forFew, 0) << "the counter sees the sort's allocations";
        EXPECT_LE(allocationsOfSort(many, ascending), forFew);
    }
}

// Each cell compares as the text the result gives for it: NULL as "NULL",
// a missing cell as empty, bytes that are not UTF-8 with replacements, a
// leading byte order mark dropped; equal cells keep the server's order.
TEST(ResultRowOrder, OrdersCellsAsTheirTexts)
{
    ResultRows rows;
    rows.appendRow({QStringLiteral("a"), QStringLiteral("file10")});
    rows.appendRow({QStringLiteral("b"), QStringLiteral("File2")});
    rows.appendRow({QStringLiteral("c")});
    rows.appendRow({QStringLiteral("d"), QStringLiteral("NULL")});  // SQL NULL
    rows.beginRow();
    rows.appendCell("e");
    rows.appendNull();
    rows.beginRow();
    rows.appendCell("f");
    rows.appendCell("\xff\xfe" "abc\xe2\x82");
    rows.beginRow();
    rows.appendCell("g");
    rows.appendCell("\xef\xbb\xbf" "zz");
    rows.appendRow({QStringLiteral("h"), QStringLiteral("😀 ünï")});
    rows.appendRow({QStringLiteral("i"), QStringLiteral("file10")});
    rows.appendRow({QStringLiteral("j"), QString()});
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        EXPECT_EQ(ResultRowOrder::sorted(rows, 1, ascending), orderOfTexts(rows, ascending));
    }
}
