/*
 * Checks which words the editor offers as completions for given name caches. Both tests start from
 * the same inputs, which mix wanted names with decoys, and compare what queryCompletionWords
 * returns with and without a selected database.
 */
#include "views/query/QueryCompletionWords.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The database shopping begins with shop, so matching keys by prefix would let its names in. The
// table id and the column ID differ in case alone, and orders is both a table and a column of the
// selected item.
QueryCompletionInputs shopInputs()
{
    QueryCompletionInputs inputs;
    inputs.selectedDatabase = QStringLiteral("shop");
    inputs.tablesForDatabase = {{QStringLiteral("shop"), {QStringLiteral("orders"), QStringLiteral("id")}},
                                {QStringLiteral("shopping"), {QStringLiteral("carts")}}};
    inputs.viewsForDatabase = {{QStringLiteral("shop"), {QStringLiteral("Gamma")}}};
    inputs.cachedColumns = {
        {SidebarItemKey{QStringLiteral("shop"), QStringLiteral("orders")}, {QStringLiteral("ID"), QStringLiteral("beta")}},
        {SidebarItemKey{QStringLiteral("shopping"), QStringLiteral("orders")}, {QStringLiteral("basket")}},
        {SidebarItemKey{QStringLiteral("shop"), QStringLiteral("odd")},
         {QStringLiteral("`tick`"), QStringLiteral("it's"), QStringLiteral("😀 emoji")}},
    };
    inputs.selectedItemColumns = {QStringLiteral("Alpha"), QStringLiteral("orders")};
    return inputs;
}

TEST(QueryCompletionWords, OfferTheSelectedDatabasesNamesOnceEachSortedWithoutCase)
{
    const QueryCompletionInputs inputs = shopInputs();
    // Two tables, one view, five cached columns under shop and two columns of the selected item
    // make 10. The names under shopping are not counted.
    EXPECT_EQ(inputs.nameCount(), 10);
    const QStringList words = queryCompletionWords(inputs);
    EXPECT_FALSE(words.contains(QStringLiteral("carts"))) << "another database's table";
    EXPECT_FALSE(words.contains(QStringLiteral("basket"))) << "a key under shopping, not shop";
    EXPECT_TRUE(words.contains(QStringLiteral("ID")));
    EXPECT_TRUE(words.contains(QStringLiteral("id")));
    EXPECT_EQ(words.count(QStringLiteral("orders")), 1);
    for (const QString &odd : {QStringLiteral("`tick`"), QStringLiteral("it's"), QStringLiteral("😀 emoji")})
        EXPECT_TRUE(words.contains(odd)) << odd.toStdString();
    // Sorting by character code would put Gamma before beta, so this order shows that case is
    // ignored.
    const qsizetype alpha = words.indexOf(QStringLiteral("Alpha"));
    const qsizetype beta = words.indexOf(QStringLiteral("beta"));
    const qsizetype gamma = words.indexOf(QStringLiteral("Gamma"));
    EXPECT_LT(alpha, beta);
    EXPECT_LT(beta, gamma);
    // One less than the ten names, because orders comes from two sources and is offered once; id
    // and ID both stay.
    EXPECT_EQ(words.size(), 9);
}

TEST(QueryCompletionWords, WithoutADatabaseOnlyTheSelectedItemsColumns)
{
    QueryCompletionInputs inputs = shopInputs();
    // Without a database the table, view and column caches have nothing to be looked up by, so two
    // words remain.
    inputs.selectedDatabase.reset();
    EXPECT_EQ(queryCompletionWords(inputs), (QStringList{QStringLiteral("Alpha"), QStringLiteral("orders")}));
    inputs.selectedItemColumns.clear();
    EXPECT_TRUE(queryCompletionWords(inputs).isEmpty());
}

}
