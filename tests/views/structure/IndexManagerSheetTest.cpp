/*
 * Drives the index manager and its add sheet with real clicks and typing against a live database,
 * then compares the rows on screen with what SHOW INDEX reports. The helpers build on one another:
 * openAddSheet opens the sheet, submitIndex fills it and presses Create, and addIndex also waits
 * for it to close. A table must be selected before openIndexManager, which takes the title,
 * columns and commands from the selected item. Server answers arrive through the event loop, so
 * results are polled for up to 20 seconds, while effects local to a sheet are checked at once.
 */
#include "KeySheetsFixture.h"

#include "views/common/CheckBox.h"
#include "views/common/ErrorRow.h"
#include "views/common/SegmentedControl.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

class IndexManagerSheetTest : public KeySheetsFixture {
protected:
    // Returns null after recording a failure when no sheet appeared, so callers check the result
    // before they use it.
    AddIndexSheet *openAddSheet(IndexManagerSheet *manager)
    {
        click(manager->addIndexButton());
        // Read straight after the click, so the manager has to create the sheet while it handles
        // the click, not later.
        AddIndexSheet *add = manager->addIndexSheet();
        EXPECT_NE(add, nullptr);
        if (add) {
            activate(add);
        }
        return add;
    }
    static CheckBox *columnBox(AddIndexSheet *add, const QString &column)
    {
        // Boxes are matched on their columnName property and not on their label, so a change in
        // how labels are drawn does not break the lookup. An unknown column records a failure that
        // names it and gives null.
        for (CheckBox *box : add->columnBoxes()) {
            if (box->property("columnName").toString() == column)
                return box;
        }
        ADD_FAILURE() << "no box for " << column.toStdString();
        return nullptr;
    }
    // Fills the add sheet as a user does and presses Create; the sheet
    // stays open until the server has answered.
    QPointer<AddIndexSheet> submitIndex(IndexManagerSheet *manager, const QString &name,
                                        IndexManagerSheet::IndexKind kind, const QStringList &ticked)
    {
        // The result is held in a QPointer by callers because the sheet can be deleted once it
        // closes; the pointer then turns null instead of dangling.
        AddIndexSheet *add = openAddSheet(manager);
        if (!add)
            return nullptr;
        type(add->nameField(), name);
        // The enumerator's value doubles as the segment's position, so the segments must stay in
        // the order of IndexKind.
        click(add->typeControl()->segment(int(kind)));
        // The order of this list matters: the ticks are made one by one, and their order becomes
        // the column order of the index.
        for (const QString &column : ticked)
            tick(columnBox(add, column));
        // A click on a disabled button does nothing, so this check tells a form that was not
        // accepted from a server that did not answer.
        EXPECT_TRUE(add->createButton()->isEnabled());
        click(add->createButton());
        return add;
    }
    // An index the server makes: the add sheet closes, the manager stays.
    void addIndex(IndexManagerSheet *manager, const QString &name, IndexManagerSheet::IndexKind kind,
                  const QStringList &ticked)
    {
        const QPointer<AddIndexSheet> add = submitIndex(manager, name, kind, ticked);
        ASSERT_NE(add, nullptr);
        // The null test comes first because the sheet may already be gone when the condition is
        // polled, and isVisible needs a living object.
        QTRY_VERIFY_WITH_TIMEOUT(!add || !add->isVisible(), 20000);
        EXPECT_TRUE(manager->isVisible());
    }
    // Finds the row by its title, presses its trash button and confirms. It returns without
    // waiting for the server, so the caller polls for success or refusal.
    void dropThroughConfirmation(IndexManagerSheet *manager, const QString &title, const QString &message)
    {
        const QStringList shown = shownIndexes(manager);
        qsizetype row = -1;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // The separator makes the title match as a whole: "ft" does not find
            // "ft_body|FULLTEXT|body". The position found here is also the row's position in the
            // list, since shownIndexes walks the same rows.
            if (shown[i].startsWith(title + u'|'))
                row = i;
        }
        ASSERT_GE(row, 0) << title.toStdString();
        click(rowAt(manager->list(), row)->trashButton());
        AlertDialog *alert = manager->dropConfirmation();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->windowTitle(), QStringLiteral("Delete this index?"));
        EXPECT_EQ(alert->message(), message);
        QPushButton *drop = nullptr;
        for (QPushButton *button : alert->findChildren<QPushButton *>()) {
            if (button->text() == u"Delete Index")
                drop = button;
        }
        ASSERT_NE(drop, nullptr);
        click(drop);
        // The pending drop is cleared by the click itself, before the outcome is known, so a
        // refused drop clears it too.
        EXPECT_EQ(manager->pendingDropIndex(), std::nullopt);
    }
};

}

TEST_F(IndexManagerSheetTest, ListsEveryIndexWithItsBadgeAndColumns)
{
    select(QStringLiteral("items"));
    IndexManagerSheet *manager = openIndexManager();
    EXPECT_EQ(manager->titleText(), QStringLiteral("Indexes"));
    EXPECT_EQ(manager->subtitleText(), m_database.name() + QStringLiteral(".items"));
    EXPECT_EQ(manager->size(), QSize(560, 440));
    // PRIMARY comes first and the others follow by name. CREATE TABLE declares uq_sku before
    // ft_body, so the order of declaration would fail here.
    EXPECT_EQ(shownIndexes(manager),
              (QStringList{QStringLiteral("PRIMARY|PRIMARY|id"), QStringLiteral("composite|BTREE|region, sku"),
                           QStringLiteral("ft_body|FULLTEXT|body"), QString::fromUtf8("i`d.'\xC3\xA9 x|BTREE|qty"),
                           QStringLiteral("uq_sku|UNIQUE|sku")}));
    auto *primary = rowAt(manager->list(), 0)->findChild<IndexBadge *>();
    auto *unique = rowAt(manager->list(), 4)->findChild<IndexBadge *>();
    EXPECT_TRUE(primary->isPrimary());
    EXPECT_NE(primary->textColor(), unique->textColor());
    EXPECT_FALSE(manager->list()->showsEmptyState());

    // A table without indexes shows the empty state, and can still add one.
    m_database.exec(QStringLiteral("CREATE TABLE bare (a INT, b INT)"));
    // The table was created directly in the database, so the view model has to load its lists
    // again before the table is selected.
    run(m_vm->loadDatabaseObjectLists(m_database.name()));
    select(QStringLiteral("bare"));
    // This replaces the sheet owned by m_indexes and destroys the first one, so primary and unique
    // must not be used from here on.
    manager = openIndexManager();
    EXPECT_TRUE(manager->list()->showsEmptyState());
    EXPECT_EQ(manager->list()->emptyText(), QStringLiteral("No indexes defined"));
    addIndex(manager, QStringLiteral("idx_a"), IndexManagerSheet::IndexKind::normal, {QStringLiteral("a")});
    // Polled because addIndex only waits for the sheet to close; the reloaded list may reach the
    // manager later.
    QTRY_COMPARE_WITH_TIMEOUT(shownIndexes(manager), QStringList{QStringLiteral("idx_a|BTREE|a")}, 20000);
    EXPECT_FALSE(manager->list()->showsEmptyState());
}

TEST_F(IndexManagerSheetTest, AddsUniqueAndFulltextIndexesAndDropsThePrimaryKey)
{
    select(QStringLiteral("items"));
    IndexManagerSheet *manager = openIndexManager();

    // Ticked title then region: the columns go in that order, the name trimmed.
    addIndex(manager, QStringLiteral("  uq_region_title \t"), IndexManagerSheet::IndexKind::unique,
             {QStringLiteral("title"), QStringLiteral("region")});
    // In the table region stands before title, so a list built in table order would read "region,
    // title" and never match.
    QTRY_VERIFY_WITH_TIMEOUT(shownIndexes(manager).contains(QStringLiteral("uq_region_title|UNIQUE|title, region")), 20000);
    // SHOW INDEX gives one row per indexed column, hence two rows for one index, in index order.
    // The 0 is the non-unique flag, so it marks a unique index.
    EXPECT_EQ(serverIndexes(QStringLiteral("items")).filter(QStringLiteral("uq_region_title")),
              (QStringList{QStringLiteral("uq_region_title|title|0|BTREE"), QStringLiteral("uq_region_title|region|0|BTREE")}));
    // Polled on its own, so the test does not depend on whether the message or the new list
    // arrives first.
    QTRY_COMPARE_WITH_TIMEOUT(m_vm->statusMessage(), QStringLiteral("Index created"), 20000);

    addIndex(manager, QStringLiteral("ft_title"), IndexManagerSheet::IndexKind::fulltext, {QStringLiteral("title")});
    QTRY_VERIFY_WITH_TIMEOUT(shownIndexes(manager).contains(QStringLiteral("ft_title|FULLTEXT|title")), 20000);
    EXPECT_EQ(serverIndexes(QStringLiteral("items")).filter(QStringLiteral("ft_title")),
              QStringList{QStringLiteral("ft_title|title|1|FULLTEXT")});

    // The server can accept this drop because no foreign key in the fixture refers to items.
    dropThroughConfirmation(manager, QStringLiteral("PRIMARY"), QStringLiteral("Delete PRIMARY on id?"));
    QTRY_VERIFY_WITH_TIMEOUT(!shownIndexes(manager).contains(QStringLiteral("PRIMARY|PRIMARY|id")), 20000);
    EXPECT_TRUE(serverIndexes(QStringLiteral("items")).filter(QStringLiteral("PRIMARY")).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_vm->statusMessage(), QStringLiteral("Index dropped"), 20000);
    EXPECT_TRUE(manager->isVisible());
}

TEST_F(IndexManagerSheetTest, AFailedAlterLeavesTheListAndReportsTheServersText)
{
    select(QStringLiteral("items"));
    IndexManagerSheet *manager = openIndexManager();
    const QStringList before = shownIndexes(manager);
    // MySQL allows 64 characters in an index name. One case below adds an x and is refused at 65,
    // and the last loop uses all 64 with success.
    const QString longest = QString(64, u'n');
    const struct {
        QString name;
        IndexManagerSheet::IndexKind kind;
        QStringList columns;
        const char *serverText;
    } cases[] = {
        {QStringLiteral("uq_sku"), IndexManagerSheet::IndexKind::normal, {QStringLiteral("title")}, "Duplicate key name 'uq_sku'"},
        {QStringLiteral("ft_qty"), IndexManagerSheet::IndexKind::fulltext, {QStringLiteral("qty")}, "FULLTEXT"},
        {longest + u'x', IndexManagerSheet::IndexKind::normal, {QStringLiteral("qty")}, "is too long"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // submitIndex expects Create to be enabled, so each of these inputs passes the sheet's own
        // check and is refused only by the server.
        const QPointer<AddIndexSheet> add = submitIndex(manager, c.name, c.kind, c.columns);
        ASSERT_NE(add, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(m_vm->statusMessage(), QStringLiteral("Schema change failed"), 20000);
        // The refused sheet stays with what was entered, and says why.
        QTRY_VERIFY_WITH_TIMEOUT(!add->isSaving(), 20000);
        EXPECT_TRUE(add->isVisible());
        EXPECT_TRUE(add->showsBanner());
        EXPECT_EQ(add->nameField()->text(), c.name);
        add->reject();
        QTRY_VERIFY_WITH_TIMEOUT(!add || !add->isVisible(), 20000);
        // Read after the sheet has gone: closing a refused sheet must leave the error in the view
        // model.
        ASSERT_TRUE(m_vm->errorMessage().has_value());
        EXPECT_TRUE(m_vm->errorMessage()->contains(QString::fromUtf8(c.serverText))) << m_vm->errorMessage()->toStdString();
        EXPECT_EQ(shownIndexes(manager), before);
        EXPECT_TRUE(manager->isVisible());
        // Without this reset, the next case's wait for "Schema change failed" would be met at once
        // by this case's message.
        m_vm->setStatusMessage(QString());
    }

    // Names that need quoting, and the longest the server takes.
    const QString odd = QString::fromUtf8("-- i`x 'q\" \xC3\xA9");
    // The odd name opens with an SQL comment marker and holds a backtick, both kinds of quote and
    // a letter outside ASCII, so it reaches the server intact only if it is quoted as an
    // identifier.
    for (const QString &name : {odd, longest}) {
        addIndex(manager, name, IndexManagerSheet::IndexKind::normal, {QStringLiteral("qty")});
        QTRY_VERIFY_WITH_TIMEOUT(shownIndexes(manager).contains(name + QStringLiteral("|BTREE|qty")), 20000);
    }
    // The three are the fixture's own index on qty and the two just added. A refused ft_qty or
    // 65-character name that had left an index behind would raise the count.
    EXPECT_EQ(serverIndexes(QStringLiteral("items")).filter(QStringLiteral("|qty|")).size(), 3);
}

TEST_F(IndexManagerSheetTest, DroppingAnIndexAForeignKeyNeedsIsRefused)
{
    select(QStringLiteral("nodes"));
    IndexManagerSheet *manager = openIndexManager();
    const QStringList before = shownIndexes(manager);
    // The fixture declares no index on parent_id; the server makes one for the constraint and
    // gives it the constraint's name.
    dropThroughConfirmation(manager, QStringLiteral("fk_parent"), QStringLiteral("Delete fk_parent on parent_id?"));
    QTRY_COMPARE_WITH_TIMEOUT(m_vm->statusMessage(), QStringLiteral("Schema change failed"), 20000);
    // The drop callback returns nothing to the sheet, so the test finds the refusal in the view
    // model.
    ASSERT_TRUE(m_vm->errorMessage().has_value());
    EXPECT_TRUE(m_vm->errorMessage()->contains(QStringLiteral("foreign key"))) << m_vm->errorMessage()->toStdString();
    EXPECT_EQ(shownIndexes(manager), before);
}

TEST_F(IndexManagerSheetTest, APendingDropSurvivesARepublishedList)
{
    select(QStringLiteral("items"));
    IndexManagerSheet *manager = openIndexManager();
    // Row 0 is PRIMARY and row 1 is composite, as the first test pins down.
    click(rowAt(manager->list(), 1)->trashButton());
    ASSERT_TRUE(manager->pendingDropIndex().has_value());
    EXPECT_EQ(manager->pendingDropIndex()->name, QStringLiteral("composite"));
    // Lists published during this reload reach the open sheet through the connections made in
    // openIndexManager. The pending drop must outlast them.
    run(m_vm->loadTableStructure(table(QStringLiteral("items"))));
    EXPECT_EQ(manager->pendingDropIndex()->name, QStringLiteral("composite"));
    EXPECT_NE(manager->dropConfirmation(), nullptr);
    // Closing the confirmation any other way drops nothing.
    manager->dropConfirmation()->close();
    EXPECT_EQ(manager->pendingDropIndex(), std::nullopt);
    EXPECT_EQ(manager->dropConfirmation(), nullptr);
    EXPECT_EQ(shownIndexes(manager).size(), 5);
    // Two rows for one index, because composite covers region and sku.
    EXPECT_EQ(serverIndexes(QStringLiteral("items")).filter(QStringLiteral("composite")).size(), 2);
}

TEST_F(IndexManagerSheetTest, AddSheetsOpenFreshAndHandOverTheTickedOrderOnce)
{
    select(QStringLiteral("items"));
    int creates = 0;
    QStringList created;
    // Built by hand so that the create callback can be counted without a server. m_indexes owns
    // it, so TearDown destroys it after the body's locals are gone; the callback refers to those
    // locals and must not run by then.
    m_indexes = std::make_unique<IndexManagerSheet>(
        tableLabel(), QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("B")}, m_vm->tableIndexes(),
        [&](QString name, IndexManagerSheet::IndexKind kind, QStringList columns) -> QCoro::Task<SheetFrame::SaveRefusal> {
            ++creates;
            created = QStringList{name, IndexManagerSheet::rawValue(kind)} + columns;
            // No value means no refusal, and the add sheet closes on it.
            co_return std::nullopt;
        },
        [](IndexInfo) { ADD_FAILURE() << "nothing is dropped"; });
    IndexManagerSheet *manager = m_indexes.get();
    show(manager);

    // An open add sheet stays through a republished list.
    AddIndexSheet *add = openAddSheet(manager);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->size(), QSize(420, 420));
    EXPECT_TRUE(manager->showAddIndex());
    EXPECT_FALSE(add->createButton()->isEnabled());
    type(add->nameField(), QStringLiteral("   "));
    tick(columnBox(add, QStringLiteral("a")));
    EXPECT_FALSE(add->createButton()->isEnabled());
    add->nameField()->clear();
    type(add->nameField(), QStringLiteral(" idx "));
    // Unticking and ticking again leaves it ticked once.
    tick(columnBox(add, QStringLiteral("a")));
    EXPECT_FALSE(add->createButton()->isEnabled());
    tick(columnBox(add, QStringLiteral("a")));
    // A kind other than the default, so that the next sheet would show it if state were carried
    // over.
    click(add->typeControl()->segment(2));
    manager->setIndexes({});
    EXPECT_EQ(manager->addIndexSheet(), add);
    // Ctrl+Escape closes it without calling anything.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, Qt::ControlModifier);
    QTRY_VERIFY(!manager->showAddIndex());
    EXPECT_EQ(creates, 0);
    EXPECT_TRUE(manager->isVisible());

    add = openAddSheet(manager);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->name().isEmpty());
    EXPECT_EQ(add->kind(), IndexManagerSheet::IndexKind::normal);
    EXPECT_EQ(add->typeControl()->currentIndex(), 0);
    EXPECT_TRUE(add->selectedColumns().isEmpty());
    type(add->nameField(), QStringLiteral(" idx "));
    EXPECT_EQ(add->orderLabel()->text(), QStringLiteral("Tick the columns in the order the index should use them."));
    // The ticking order is the index's order, shown as it grows; a column
    // unticked and ticked again goes to the end.
    for (const char *column : {"c", "a", "B", "c", "c"})
        tick(columnBox(add, QString::fromUtf8(column)));
    // The list grows as c; c, a; c, a, B. The fourth tick removes c and leaves a, B, and the fifth
    // puts it back at the end: a, B, c.
    EXPECT_EQ(add->orderLabel()->text(), QStringLiteral("Index order: a, B, c"));
    EXPECT_TRUE(add->orderLabel()->isVisible());
    click(add->createButton());
    // Checked without polling: the callback runs within the click and must run once.
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(created, (QStringList{QStringLiteral("idx"), QStringLiteral("INDEX"), QStringLiteral("a"),
                                    QStringLiteral("B"), QStringLiteral("c")}));
    QTRY_VERIFY(!manager->showAddIndex());
    EXPECT_TRUE(manager->isVisible());
}

TEST_F(IndexManagerSheetTest, ATableOfFiveHundredColumnsListsEveryColumn)
{
    QStringList columns;
    for (int i = 0; i < 500; ++i)
        columns.append(QStringLiteral("c%1 INT").arg(i));
    m_database.exec(QStringLiteral("CREATE TABLE wide (") + columns.join(QStringLiteral(", ")) + u')');
    run(m_vm->loadDatabaseObjectLists(m_database.name()));
    select(QStringLiteral("wide"));
    IndexManagerSheet *manager = openIndexManager();
    AddIndexSheet *add = openAddSheet(manager);
    ASSERT_NE(add, nullptr);
    ASSERT_EQ(add->columnBoxes().size(), 500);
    type(add->nameField(), QStringLiteral("idx_last"));
    // The last column is ticked because a list cut short at some limit would lose it first.
    tick(columnBox(add, QStringLiteral("c499")));
    click(add->createButton());
    QTRY_VERIFY_WITH_TIMEOUT(shownIndexes(manager).contains(QStringLiteral("idx_last|BTREE|c499")), 20000);
}
