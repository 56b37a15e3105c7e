/*
 * Copies cells and rows through the view model and reads back the clipboard and the status message
 * after each copy. Both are set to known texts beforehand and set again after each check, so a
 * copy that does nothing is seen as clearly as one that writes. Cell, row, CSV and JSON copies are
 * checked right after the call, while INSERT copies are run to their end first.
 */
#include "ViewModelFixture.h"
#include "Outcome.h"

#include "app/SystemClipboard.h"
#include "model/AppError.h"
#include "viewmodel/TextPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

// Copies through the application's own clipboard (the test program's, under
// the offscreen platform), read back after each copy.
class CopyRows : public ViewModelFixture {
protected:
    void SetUp() override
    {
        // Has to come before any copy, since this is what connects the view model's pasteboard to
        // the application's clipboard.
        SystemClipboard::installAsTextPasteboard();
        setClipboard(QStringLiteral("before"));
        m_model->setStatusMessage(QStringLiteral("idle"));
    }
    // The pasteboard is installed through a static call and not held by the fixture, so it is
    // replaced by an empty one here instead of lasting into later tests.
    void TearDown() override { TextPasteboard::install({}); }

    static void setClipboard(const QString &text) { QGuiApplication::clipboard()->setText(text); }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    void expectCopy(const QString &text, const QString &status)
    {
        EXPECT_EQ(clipboard(), text);
        EXPECT_EQ(m_model->statusMessage(), status);
        // Without this reset, a later copy that wrongly did nothing could pass on the text and
        // status left by the one before.
        setClipboard(QStringLiteral("before"));
        m_model->setStatusMessage(QStringLiteral("idle"));
    }

    std::unique_ptr<AppViewModel> m_model = newViewModel();
    const QStringList m_columns{"id", "name"};
    // The third row has one cell more than there are columns, which shows how each form treats the
    // surplus.
    const ResultRows m_rows{{"1", "a"}, {"2", "b"}, {"3", "c", "extra"}};
    const SidebarItem m_table{QStringLiteral("db"), QStringLiteral("t"), SidebarItem::Kind::table};
};

TEST_F(CopyRows, CellsAndPreparedTexts)
{
    m_model->copyCells({"1", "NULL", "x"});
    expectCopy(QStringLiteral("1\nNULL\nx"), QStringLiteral("Copied 3 cells"));
    m_model->copyCells({"only"});
    expectCopy(QStringLiteral("only"), QStringLiteral("Copied cell"));
    // An empty list is ignored: neither the clipboard nor the status changes.
    m_model->copyCells({});
    expectCopy(QStringLiteral("before"), QStringLiteral("idle"));

    m_model->copyCellText(QStringLiteral("a\tb"), 2);
    expectCopy(QStringLiteral("a\tb"), QStringLiteral("Copied 2 cells"));
    m_model->copyCellText(QStringLiteral("a"), 1);
    expectCopy(QStringLiteral("a"), QStringLiteral("Copied cell"));
    // The count decides here, not the text: with zero cells even a non-empty text is not copied.
    m_model->copyCellText(QStringLiteral("not empty"), 0);
    expectCopy(QStringLiteral("before"), QStringLiteral("idle"));
}

TEST_F(CopyRows, RowsInEachForm)
{
    m_model->copyRows(m_columns, m_rows, RowIndexSet{0, 1});
    expectCopy(QStringLiteral("id: 1\nname: a\n\nid: 2\nname: b"), QStringLiteral("Copied 2 rows"));
    // The cell without a column name is left out, and a single row is worded without a number.
    m_model->copyRows(m_columns, m_rows, RowIndexSet{2});
    expectCopy(QStringLiteral("id: 3\nname: c"), QStringLiteral("Copied row"));
    // An empty selection is still a copy, unlike an empty list of cells: it replaces the clipboard
    // with an empty text and reports 0 rows.
    m_model->copyRows(m_columns, m_rows, RowIndexSet());
    expectCopy(QString(), QStringLiteral("Copied 0 rows"));

    m_model->copyRowsAsCSV(m_columns, m_rows, RowIndexSet{1});
    expectCopy(QStringLiteral("\"id\",\"name\"\n\"2\",\"b\""), QStringLiteral("Copied row as CSV"));
    // Leaving out the selection means every row, not none. CSV keeps the surplus cell of the third
    // row.
    m_model->copyRowsAsCSV(m_columns, m_rows);
    expectCopy(QStringLiteral("\"id\",\"name\"\n\"1\",\"a\"\n\"2\",\"b\"\n\"3\",\"c\",\"extra\""),
               QStringLiteral("Copied 3 rows as CSV"));

    // One row is written as a bare object, two as an array, and an empty selection as an empty
    // array. The surplus cell has no key and is dropped.
    m_model->copyRowsAsJSON(m_columns, m_rows, RowIndexSet{0});
    expectCopy(QStringLiteral("{\n  \"id\" : \"1\",\n  \"name\" : \"a\"\n}"), QStringLiteral("Copied row as JSON"));
    m_model->copyRowsAsJSON(m_columns, m_rows, RowIndexSet{0, 2});
    expectCopy(QStringLiteral("[\n  {\n    \"id\" : \"1\",\n    \"name\" : \"a\"\n  },\n"
                              "  {\n    \"id\" : \"3\",\n    \"name\" : \"c\"\n  }\n]"),
               QStringLiteral("Copied 2 rows as JSON"));
    m_model->copyRowsAsJSON(m_columns, m_rows, RowIndexSet());
    expectCopy(QStringLiteral("[]"), QStringLiteral("Copied 0 rows as JSON"));

    run(m_model->copyRowsAsInsertStatements(m_columns, m_rows, m_table, RowIndexSet{1}));
    expectCopy(QStringLiteral("INSERT INTO `db`.`t` (`id`, `name`) VALUES ('2', 'b');"),
               QStringLiteral("Copied INSERT statement"));
    run(m_model->copyRowsAsInsertStatements(m_columns, m_rows, m_table, RowIndexSet{0, 2}));
    expectCopy(QStringLiteral("INSERT INTO `db`.`t` (`id`, `name`) VALUES ('1', 'a');\n"
                              "INSERT INTO `db`.`t` (`id`, `name`) VALUES ('3', 'c');"),
               QStringLiteral("Copied 2 INSERT statements"));
}

TEST_F(CopyRows, AnInsertCopyThatCannotBeWrittenChangesNothing)
{
    // A missing target and a view share code 4, while a table without columns gives 5.
    const struct {
        const char *title;
        QStringList columns;
        std::optional<SidebarItem> target;
        int code;
    } cases[] = {
        {"a view", m_columns, SidebarItem{QStringLiteral("db"), QStringLiteral("v"), SidebarItem::Kind::view}, 4},
        {"no target", m_columns, std::nullopt, 4},
        {"no columns", {}, m_table, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // The error is kept as a value, so the test can go on to look at the clipboard.
        const Attempt<void> outcome = runToEnd(m_model->copyRowsAsInsertStatements(c.columns, m_rows, c.target));
        ASSERT_TRUE(errorAs<AppError>(outcome).has_value());
        EXPECT_EQ(errorAs<AppError>(outcome)->code, c.code);
        // The failure must leave no trace: neither the old clipboard text nor the status may be
        // touched.
        expectCopy(QStringLiteral("before"), QStringLiteral("idle"));
    }
}
