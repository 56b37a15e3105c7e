/*
 * Exercises the structure view of a table or view: which page it shows, its header, details panel,
 * error banner, column grid and footer, and the editor and dialogs that change columns. Some tests
 * put columns, details or errors straight into the view model and read the widgets at once; others
 * click through a whole change and then ask the server what became of the table. Tests of risky
 * changes follow one path: open the editor on a row, submit, wait for the question, answer it, and
 * compare the stored values before and after. The text functions are tested alone at the end,
 * without a view.
 */
#include "views/structure/StructureViewFixture.h"

#include "support/WidgetPictures.h"

#include "views/common/AlertDialog.h"
#include "views/common/CheckBox.h"
#include "views/common/IconButton.h"
#include "views/common/SegmentedControl.h"
#include "views/common/WrappedTextLabel.h"
#include "views/common/ErrorRow.h"
#include "views/structure/ColumnEditorSheet.h"
#include "views/structure/FooterSymbolButton.h"
#include "views/structure/StructureColumnDelegate.h"
#include "views/structure/StructureColumnGrid.h"
#include "views/structure/StructureColumnModel.h"
#include "views/structure/StructureDetailsPanel.h"
#include "views/common/ErrorMessageBanner.h"
#include "views/structure/StructureFooterBar.h"
#include "views/structure/StructureHeaderBar.h"
#include "views/structure/StructurePlaceholders.h"
#include "views/structure/StructureText.h"
#include "views/structure/TableStructureView.h"

#include "service/SQLQuoting.h"
#include "support/TestConnection.h"
#include "support/TestServers.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <memory>

namespace {

// The type is int(11) for each column made here, and the flags pass through as given, so a test
// can feed the grid lower-case or unknown ones. A defaultValue of std::nullopt means no default at
// all, while an empty string is a default that happens to be empty.
ColumnInfo column(const char *field, const char *null, const char *key, std::optional<QString> defaultValue,
                  const char *extra = "")
{
    ColumnInfo info;
    info.field = QString::fromUtf8(field);
    info.type = QStringLiteral("int(11)");
    info.null = QString::fromUtf8(null);
    info.key = QString::fromUtf8(key);
    info.defaultValue = std::move(defaultValue);
    info.extra = QString::fromUtf8(extra);
    return info;
}

// Searches the whole tree of children for an exact text and returns the first match, or null when
// there is none. The tests thereby depend on the wording of the buttons.
QPushButton *buttonTitled(QWidget *window, const QString &text)
{
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Adds no members: the view, the view model and the helpers come from the fixture, and the class
// only gives these tests a suite name of their own.
class TableStructureViewTest : public StructureViewFixture {};

TEST_F(TableStructureViewTest, ContentFollowsTheFirstRuleThatHolds)
{
    showView();
    EXPECT_EQ(m_view->page(), Page::empty);
    select(item(QStringLiteral("items")));
    QTRY_COMPARE(m_view->page(), Page::main);

    // The rows spell out the precedence: loading wins even over columns, then columns win over an
    // error, which moves into the banner. The same "boom" gives the main page with a banner when
    // there are columns and the failure page when there are none.
    const struct {
        const char *name;
        bool loading;
        std::optional<QString> error;
        bool columns;
        Page page;
        bool banner;
    } cases[] = {
        {"loading over columns", true, std::nullopt, true, Page::loading, false},
        {"columns", false, std::nullopt, true, Page::main, false},
        {"error with columns", false, QStringLiteral("boom"), true, Page::main, true},
        {"error without columns", false, QStringLiteral("boom"), false, Page::failure, false},
        {"loading without columns", true, std::nullopt, false, Page::loading, false},
    };
    // Set aside before the first case, because some cases empty the structure and later ones need
    // the columns back.
    const QList<ColumnInfo> loaded = m_vm->tableStructure();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The view passes through mixed states between these three setters; only the state after
        // the last one is compared. There is no wait, so the page has to follow the view model at
        // once.
        m_vm->setTableStructure(c.columns ? loaded : QList<ColumnInfo>{});
        m_vm->setErrorMessage(c.error);
        m_vm->setIsLoading(c.loading);
        EXPECT_EQ(m_view->page(), c.page);
        EXPECT_EQ(m_view->errorBanner()->isVisibleTo(m_view.get()), c.banner && c.page == Page::main);
    }
    // The last case left the structure empty and loading on. With loading off and an error set, no
    // columns are left to keep the main page up.
    m_vm->setIsLoading(false);
    m_vm->setErrorMessage(QStringLiteral("boom"));
    EXPECT_EQ(m_view->page(), Page::failure);
    EXPECT_EQ(m_view->failureView()->message(), QStringLiteral("boom"));
    // Try Again loads the item the view was built with... here none: built before the selection.
    QTest::mouseClick(m_view->failureView()->tryAgainButton(), Qt::LeftButton);
    EXPECT_EQ(m_view->page(), Page::failure);
}

TEST_F(TableStructureViewTest, TryAgainReloadsTheItemSelectedWhenTheViewWasBuilt)
{
    // Selected before showView(), unlike in the test above, so the view is built with an item that
    // Try Again can load.
    select(item(QStringLiteral("items")));
    // An empty structure together with an error puts the view on its failure page as soon as it is
    // shown.
    m_vm->setTableStructure({});
    m_vm->setErrorMessage(QStringLiteral("Lost connection"));
    showView();
    EXPECT_EQ(m_view->page(), Page::failure);
    QTest::mouseClick(m_view->failureView()->tryAgainButton(), Qt::LeftButton);
    QTRY_COMPARE(m_view->page(), Page::main);
    // The four rows are the columns of `items`: id, code, note and owner.
    EXPECT_EQ(model().rowCount(), 4);
}

TEST_F(TableStructureViewTest, TheAutomaticLoadRunsOncePerShowingAndPerSelection)
{
    // Selected in the Content mode: nothing of its structure is loaded.
    m_vm->setSelectedItem(item(QStringLiteral("missing")));
    *m_describes = 0;
    showView();
    // The load fails: the failure page, and no second load of its own.
    QTRY_COMPARE(m_view->page(), Page::failure);
    EXPECT_EQ(m_describes->load(), 1);
    // With the error gone and no columns there, the page returns to the automatic load. The 50 ms
    // of event loop give a second load the chance to start before the counter is read again.
    m_vm->setErrorMessage(std::nullopt);
    EXPECT_EQ(m_view->page(), Page::automaticLoad);
    QTest::qWait(50);
    EXPECT_EQ(m_describes->load(), 1);

    // Hiding and showing makes a new showing, so the same selection may be loaded once more.
    m_view->hide();
    m_view->show();
    QTRY_COMPARE(m_view->page(), Page::failure);
    EXPECT_EQ(m_describes->load(), 2);

    m_vm->setErrorMessage(std::nullopt);
    // Only the selection is set, so the load counted afterwards is the view's own doing.
    m_vm->setSelectedItem(item(QStringLiteral("other")));
    QTRY_COMPARE(m_view->page(), Page::main);
    EXPECT_EQ(m_describes->load(), 3);
}

TEST_F(TableStructureViewTest, HeaderSummaryAndButtonsFollowTheSelection)
{
    showView();
    StructureHeaderBar *header = m_view->headerBar();
    select(item(QStringLiteral("items")));
    QTRY_COMPARE(m_view->page(), Page::main);
    TableDetails details = *m_vm->tableDetails();
    // A fixed count makes the summary predictable and brings in the thousands separator: 1204
    // reads as 1,204.
    details.rowCount = 1204;
    m_vm->setTableDetails(details);
    EXPECT_EQ(header->summaryText(), QString::fromUtf8("4 columns \u2022 3 indexes \u2022 0 foreign keys \u2022 1,204 rows"));
    for (QPushButton *button : {header->databaseObjectsButton(), header->createStatementButton(), header->tableOptionsButton(),
                                header->foreignKeysButton(), header->indexesButton()}) {
        EXPECT_TRUE(button->isVisibleTo(m_view.get())) << button->text().toStdString();
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    }
    QTest::mouseClick(header->indexesButton(), Qt::LeftButton);
    EXPECT_TRUE(m_view->state().showIndexManager);
    QTest::mouseClick(header->tableOptionsButton(), Qt::LeftButton);
    EXPECT_TRUE(m_view->state().showTableOptions);

    // The CREATE statement and table options buttons depend on the details and are disabled
    // without them; the foreign keys button does not.
    m_vm->setTableDetails(std::nullopt);
    EXPECT_FALSE(header->createStatementButton()->isEnabled());
    EXPECT_FALSE(header->tableOptionsButton()->isEnabled());
    EXPECT_TRUE(header->foreignKeysButton()->isEnabled());
    m_vm->setTableStructure({column("only", "NO", "", std::nullopt)});
    m_vm->setTableIndexes({});
    // The row count comes from the details, so without them the summary ends at the foreign keys.
    // The summary says "1 columns", whereas the footer says "1 column" for the same number.
    EXPECT_EQ(header->summaryText(), QString::fromUtf8("1 columns \u2022 0 indexes \u2022 0 foreign keys"));
    // Only the database objects button belongs to the database; the indexes button belongs to the
    // item, which is still selected.
    m_vm->setSelectedDatabase(std::nullopt);
    EXPECT_FALSE(header->databaseObjectsButton()->isVisibleTo(m_view.get()));
    EXPECT_TRUE(header->indexesButton()->isVisibleTo(m_view.get()));

    select(item(QStringLiteral("item_codes"), SidebarItem::Kind::view));
    QTRY_COMPARE(m_view->page(), Page::main);
    EXPECT_TRUE(header->summaryText().startsWith(QString::fromUtf8("2 columns")));
    EXPECT_FALSE(header->summaryText().contains(QStringLiteral("indexes")));
    for (QPushButton *button : {header->databaseObjectsButton(), header->createStatementButton(), header->tableOptionsButton(),
                                header->foreignKeysButton(), header->indexesButton()})
        EXPECT_FALSE(button->isVisibleTo(m_view.get())) << button->text().toStdString();
}

TEST_F(TableStructureViewTest, DetailsShowTheServersValuesUnknownAndView)
{
    showView();
    select(item(QStringLiteral("items")));
    QTRY_COMPARE(m_view->page(), Page::main);
    StructureDetailsPanel *details = m_view->detailsPanel();
    EXPECT_EQ(details->value(QStringLiteral("Object")), QStringLiteral("Table"));
    EXPECT_EQ(details->value(QStringLiteral("Engine")), QStringLiteral("InnoDB"));
    EXPECT_EQ(details->value(QStringLiteral("Schema")), m_database.name());
    EXPECT_EQ(details->value(QStringLiteral("Name")), QStringLiteral("items"));
    EXPECT_TRUE(details->showsComment());
    EXPECT_EQ(details->commentText(), QStringLiteral("line one\nline two"));

    // The fields not set here stay empty, so each label in the loop below has to fall back to
    // Unknown. A comment made of blanks and a line break counts as no comment.
    TableDetails sparse;
    sparse.tableType = QStringLiteral("BASE TABLE");
    sparse.comment = QStringLiteral(" \n ");
    m_vm->setTableDetails(sparse);
    for (const char *label : {"Rows", "Collation", "Engine", "Created", "Updated"})
        EXPECT_EQ(details->value(QString::fromUtf8(label)), QStringLiteral("Unknown")) << label;
    EXPECT_FALSE(details->showsComment());

    select(item(QStringLiteral("item_codes"), SidebarItem::Kind::view));
    QTRY_COMPARE(m_view->page(), Page::main);
    EXPECT_EQ(details->value(QStringLiteral("Object")), QStringLiteral("View"));
    TableDetails view = *m_vm->tableDetails();
    // A missing engine reads as View for a view, where the same gap for a table reads as Unknown
    // above.
    view.engine.reset();
    m_vm->setTableDetails(view);
    EXPECT_EQ(details->value(QStringLiteral("Engine")), QStringLiteral("View"));
    m_vm->setTableDetails(std::nullopt);
    EXPECT_FALSE(details->isVisibleTo(m_view.get()));
}

TEST_F(TableStructureViewTest, DetailValuesKeepTheirUnderscoresAtEverySize)
{
    for (const int width : {900, 1640}) {
        SCOPED_TRACE(width);
        showView(width, 700);
        select(item(QStringLiteral("items")));
        QTRY_COMPARE(m_view->page(), Page::main);
        const QString collation = m_view->detailsPanel()->value(QStringLiteral("Collation"));
        // The test needs a collation with an underscore in its name; without one the height checks
        // below would prove nothing.
        ASSERT_TRUE(collation.contains(u'_')) << collation.toStdString();
        const WrappedTextLabel *shown = nullptr;
        // The panel does not hand out its value labels, so the one in question is found by the
        // text it shows.
        for (const WrappedTextLabel *label : m_view->detailsPanel()->findChildren<WrappedTextLabel *>()) {
            if (label->text() == collation)
                shown = label;
        }
        ASSERT_NE(shown, nullptr);
        // An underscore lies on the row under the font's height.
        EXPECT_GE(shown->height(), shown->fontMetrics().height() + 1);
        // heightForWidth() is asked for the width the label really has, so a value that wraps onto
        // more lines needs room for all of them.
        EXPECT_GE(shown->height(), shown->heightForWidth(shown->width()));
    }
}

TEST_F(TableStructureViewTest, BannerShowsThreeLinesAndDismissClearsTheError)
{
    showView();
    select(item(QStringLiteral("items")));
    QTRY_COMPARE(m_view->page(), Page::main);
    // Ten lines are more than the banner shows, and the tags in them have to come out as plain
    // characters, not as bold text.
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines.append(QStringLiteral("line %1 <b>not bold</b>").arg(i));
    m_vm->setErrorMessage(lines.join(u'\n'));
    EXPECT_TRUE(m_view->errorBanner()->isVisibleTo(m_view.get()));
    // text() still holds the whole message; shownText() is the shortened form.
    EXPECT_EQ(m_view->errorBanner()->row()->text(), lines.join(u'\n'));
    // Each line of the message on a line of its own, three at most, the last one cut.
    const QStringList shown = m_view->errorBanner()->row()->shownText().split(u'\n');
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], lines[0]);
    EXPECT_EQ(shown[1], lines[1]);
    EXPECT_TRUE(shown[2].startsWith(QStringLiteral("line 3 <b>not bold</b> line 4"))) << shown[2].toStdString();
    EXPECT_TRUE(shown[2].endsWith(QChar(0x2026))) << shown[2].toStdString();
    QTest::mouseClick(m_view->errorBanner()->dismissButton(), Qt::LeftButton);
    // Dismiss clears the error in the view model itself, and the banner goes as a result.
    EXPECT_EQ(m_vm->errorMessage(), std::nullopt);
    EXPECT_FALSE(m_view->errorBanner()->isVisibleTo(m_view.get()));
}

TEST_F(TableStructureViewTest, GridCellsStripesSelectionAndFooter)
{
    showView();
    select(item(QStringLiteral("items")));
    QTRY_COMPARE(m_view->page(), Page::main);
    // Set by hand to give the grid uneven flags: "yes" has to read YES, while an empty null flag
    // and "No" both read NO. Keys are only put in upper case, so even the unknown "xyz" comes out
    // as XYZ.
    m_vm->setTableStructure({column("a", "yes", "pri", std::nullopt), column("b", "", "uni", QStringLiteral("NULL")),
                             column("c", "NO", "mul", QString()), column("d", "No", "xyz", QStringLiteral("7"))});
    const struct {
        int row;
        const char *null;
        const char *key;
    } cells[] = {{0, "YES", "PRI"}, {1, "NO", "UNI"}, {2, "NO", "MUL"}, {3, "NO", "XYZ"}};
    for (const auto &c : cells) {
        EXPECT_EQ(model().index(c.row, StructureColumnModel::null).data().toString(), QString::fromUtf8(c.null));
        EXPECT_EQ(model().index(c.row, StructureColumnModel::key).data().toString(), QString::fromUtf8(c.key));
    }
    // Absent, the text NULL and empty are three different defaults.
    EXPECT_FALSE(model().index(0, StructureColumnModel::defaultValue).data().isValid());
    EXPECT_EQ(model().index(1, StructureColumnModel::defaultValue).data().toString(), QStringLiteral("NULL"));
    // The variant compared here is valid and holds an empty text, unlike the invalid one of row 0,
    // which has no default.
    EXPECT_EQ(model().index(2, StructureColumnModel::defaultValue).data(), QVariant(QString()));
    EXPECT_EQ(m_view->footerBar()->countLabel()->text(), QStringLiteral("4 columns"));
    // Nothing is selected yet, so there is nothing the minus button could delete.
    EXPECT_FALSE(m_view->footerBar()->minusButton()->isEnabled());

    clickCell(2, StructureColumnModel::extra);
    // The selection is kept as the column's id and not as a row number, which is why a reload with
    // new ids drops it further down.
    EXPECT_EQ(m_view->state().selectedColumnID, model().column(2).id);
    EXPECT_TRUE(model().isSelected(2));
    EXPECT_TRUE(m_view->footerBar()->minusButton()->isEnabled());
    // A second click on the same row, in another cell, keeps it selected and does not toggle it
    // off.
    clickCell(2, StructureColumnModel::filler);
    EXPECT_TRUE(model().isSelected(2));
    // Odd rows carry the stripe; the selected row its accent tint instead.
    const QImage picture = m_view->grid()->viewport()->grab().toImage();
    const auto background = [&](int row) { return picture.pixelColor(cellRect(row, StructureColumnModel::filler).center()); };
    EXPECT_NE(background(0), background(1));
    EXPECT_EQ(background(1), background(3));
    // The tint is only required to be bluer than it is red, so the exact accent colour may change
    // without breaking the test.
    EXPECT_GT(background(2).blue(), background(2).red());
    EXPECT_GT(background(0).lightness(), background(1).lightness());
    // A reload gives new ids: the selection goes.
    run(m_vm->loadTableStructure(item(QStringLiteral("items"))));
    EXPECT_EQ(m_view->state().selectedColumnID, std::nullopt);
    EXPECT_FALSE(m_view->footerBar()->minusButton()->isEnabled());

    m_vm->setTableStructure({column("single", "NO", "", std::nullopt)});
    EXPECT_EQ(m_view->footerBar()->countLabel()->text(), QStringLiteral("1 column"));
    m_vm->setTableStructure({});
    m_vm->setTableStructure({column("x", "NO", "", std::nullopt)});

    select(item(QStringLiteral("item_codes"), SidebarItem::Kind::view));
    QTRY_COMPARE(m_view->page(), Page::main);
    EXPECT_FALSE(model().isTable());
    EXPECT_FALSE(m_view->footerBar()->plusButton()->isEnabled());
    clickCell(0, StructureColumnModel::field);
    EXPECT_FALSE(m_view->footerBar()->minusButton()->isEnabled());
    EXPECT_TRUE(m_view->footerBar()->refreshButton()->isEnabled());
    // Edit of a view's row does nothing.
    EXPECT_EQ(openEditor(0), nullptr);
    // Earlier selections and reloads have already raised the counter, so the refresh is measured
    // against its present value and has to add exactly one.
    const int before = m_describes->load();
    QTest::mouseClick(m_view->footerBar()->refreshButton(), Qt::LeftButton);
    QTRY_COMPARE(m_describes->load(), before + 1);
}

TEST_F(TableStructureViewTest, TheRowActionsStayInViewFromTheSmallestWindowUp)
{
    showView(1000, 600);
    select(item(QStringLiteral("items")));
    QTRY_COMPARE(m_view->page(), Page::main);
    // The view's width less the grid's 12 px inset on each side is the
    // viewport's; 876 is what the smallest window leaves it. The text
    // columns give up to half their 1016 px, the others keep their 302.
    const struct {
        int viewport;
        int scrollRange;
    } cases[] = {{876, 0}, {1000, 0}, {1318, 0}, {1640, 0}};
    // 1016 px of text columns and 302 px of others make the natural width of 1318. With the text
    // columns at half, 508 and 302 leave 810 as the least. The four viewports are all wider than
    // that, so none needs to scroll.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.viewport);
        // 24 is the inset of 12 px on both sides: a view of 900 px leaves the viewport 876. The
        // resize reaches the grid through its layout, hence the waits that follow.
        m_view->resize(c.viewport + 24, 600);
        QTRY_COMPARE(m_view->grid()->viewport()->width(), c.viewport);
        QTRY_COMPARE(m_view->grid()->horizontalScrollBar()->maximum(), c.scrollRange);
        // The rows span the viewport, or the grid's 810 when it is narrower.
        EXPECT_EQ(cellRect(0, StructureColumnModel::filler).right() + 1 + m_view->grid()->horizontalScrollBar()->value(),
                  qMax(c.viewport, 810));
        if (c.scrollRange == 0) {
            const QRect actions = cellRect(0, StructureColumnModel::actions);
            EXPECT_LE(StructureColumnDelegate::deleteSquare(actions).right(), c.viewport);
            EXPECT_GE(StructureColumnDelegate::editSquare(actions).left(), 0);
        }
    }
}

TEST_F(TableStructureViewTest, TheEditorsEdgeCases)
{
    AppViewModel &vm = *m_vm;
    vm.setErrorMessage(QStringLiteral("left over"));
    // The submit callback captures both variables by reference: it counts the calls and reports
    // `answer`, which stays false, so each save counts as failed. The sheet is driven on its own
    // here, without the structure view.
    int submissions = 0;
    bool answer = false;
    ColumnEditorSheet sheet(vm, QStringLiteral("Add Column"), QStringLiteral("Add Column"), std::nullopt,
                            columnDraft(std::nullopt), [&](ColumnDraft) -> QCoro::Task<bool> {
                                ++submissions;
                                co_return answer;
                            });
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // An error left from earlier work is cleared when the sheet opens, so it does not appear as
    // the sheet's own.
    EXPECT_EQ(vm.errorMessage(), std::nullopt);
    EXPECT_EQ(sheet.size(), QSize(680, 356));
    EXPECT_FALSE(sheet.submitButton()->isEnabled());
    // Blanks alone are no name: the button stays disabled even after the type is filled in, until
    // real letters are typed.
    QTest::keyClicks(sheet.nameField(), QStringLiteral("   "));
    sheet.typeField()->selectAll();
    QTest::keyClicks(sheet.typeField(), QStringLiteral("INT UNSIGNED"));
    EXPECT_FALSE(sheet.submitButton()->isEnabled());
    QTest::keyClicks(sheet.nameField(), QStringLiteral("name "));
    EXPECT_TRUE(sheet.submitButton()->isEnabled());
    // The draft keeps the name as typed, with the three blanks from before and the one at the end;
    // the check for an empty name leaves the text alone.
    EXPECT_EQ(sheet.draft().name, QStringLiteral("   name "));

    // Presets are reached by position, so a new entry before BIGINT in the menu would shift this
    // index. The same goes for the expressions below.
    sheet.presetsButton()->menu()->actions().at(2)->trigger();
    EXPECT_EQ(sheet.typeField()->text(), QStringLiteral("BIGINT"));
    EXPECT_EQ(sheet.draft().type, QStringLiteral("BIGINT"));

    sheet.expressionsButton()->menu()->actions().at(1)->trigger();
    // Picking an expression does three things at once: it switches the default mode to value,
    // fills in the text and ticks the expression box.
    EXPECT_EQ(sheet.draft().defaultMode, ColumnDraft::DefaultMode::value);
    EXPECT_EQ(sheet.defaultValueField()->text(), QStringLiteral("NOW()"));
    EXPECT_TRUE(sheet.expressionBox()->isChecked());
    // Segment 1 stands for a NULL default and segment 2 for a value. Going to NULL hides the
    // value's field and row but keeps their contents, so NOW() and the tick are back on return.
    QTest::mouseClick(sheet.defaultModes()->segment(1), Qt::LeftButton);
    EXPECT_EQ(sheet.draft().defaultMode, ColumnDraft::DefaultMode::null);
    EXPECT_FALSE(sheet.defaultValueField()->isVisibleTo(&sheet));
    EXPECT_FALSE(sheet.expressionRow()->isVisibleTo(&sheet));
    QTest::mouseClick(sheet.defaultModes()->segment(2), Qt::LeftButton);
    EXPECT_TRUE(sheet.defaultValueField()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.defaultValueField()->text(), QStringLiteral("NOW()"));
    EXPECT_TRUE(sheet.expressionBox()->isChecked());

    // Plain Return and plain Escape in a field neither submit nor close the sheet, so a stray key
    // costs no typed draft.
    QTest::keyClick(sheet.nameField(), Qt::Key_Return);
    QTest::keyClick(sheet.nameField(), Qt::Key_Escape);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(submissions, 0);

    QTest::mouseClick(sheet.submitButton(), Qt::LeftButton);
    // The callback ran once and answered false, so the sheet stays open for another try.
    EXPECT_EQ(submissions, 1);
    EXPECT_TRUE(sheet.isVisible());
    vm.setErrorMessage(QStringLiteral("server says no"));
    // The sheet grows from 356 to 430 px to make room for the error and shrinks back once it is
    // cleared.
    EXPECT_EQ(sheet.size(), QSize(680, 430));
    vm.setErrorMessage(std::nullopt);
    EXPECT_EQ(sheet.size(), QSize(680, 356));

    // Qt delivers shortcuts only in the active window, so the sheet is activated and the field
    // focused before the key is sent.
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    sheet.nameField()->setFocus();
    QTest::keyClick(sheet.nameField(), Qt::Key_Escape, Qt::ControlModifier);
    QTRY_VERIFY(!sheet.isVisible());
    // Still the one submission from above: closing by key must not save.
    EXPECT_EQ(submissions, 1);
}

TEST_F(TableStructureViewTest, ColumnChangesEndToEnd)
{
    showView();
    select(item(QStringLiteral("items")));
    QTRY_COMPARE(m_view->page(), Page::main);

    QTest::mouseClick(m_view->footerBar()->plusButton(), Qt::LeftButton);
    ColumnEditorSheet *add = m_view->columnEditor();
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(m_view->state().showAddColumn);
    QTest::keyClicks(add->nameField(), QStringLiteral("added"));
    // A new column's draft starts as VARCHAR(255).
    EXPECT_EQ(add->typeField()->text(), QStringLiteral("VARCHAR(255)"));
    // Selecting all first makes the typed text replace the suggested type; otherwise it would be
    // added to it.
    add->typeField()->selectAll();
    QTest::keyClicks(add->typeField(), QStringLiteral("INT"));
    QTest::mouseClick(add->submitButton(), Qt::LeftButton);
    // The editor closes by itself once the change has gone through. The new row is awaited on its
    // own, since the grid shows it only after a reload.
    QTRY_COMPARE(m_view->columnEditor(), nullptr);
    EXPECT_FALSE(m_view->state().showAddColumn);
    QTRY_VERIFY(rowOf(QStringLiteral("added")) >= 0);

    ColumnEditorSheet *edit = openEditor(rowOf(QStringLiteral("note")));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->nameField()->text(), QStringLiteral("note"));
    edit->typeField()->selectAll();
    QTest::keyClicks(edit->typeField(), QStringLiteral("NOSUCHTYPE"));
    QTest::mouseClick(edit->submitButton(), Qt::LeftButton);
    // The values it would alter cannot be counted under a type the server
    // does not know: asked first, then refused by the server.
    AlertDialog *ask = nullptr;
    // The assignment sits inside the polled condition, so `ask` ends up with the dialog that the
    // successful poll has found.
    QTRY_VERIFY((ask = edit->findChild<AlertDialog *>(QStringLiteral("valueChangeConfirmation"))) != nullptr);
    EXPECT_TRUE(ask->message().startsWith(QStringLiteral("The values of `note` this change would alter could not be counted: ")))
        << ask->message().toStdString();
    QTest::mouseClick(buttonTitled(ask, QStringLiteral("Change Column")), Qt::LeftButton);
    QTRY_VERIFY(m_vm->errorMessage().has_value());
    // The error alone does not mean that the work is over; the sheet is used again only once
    // loading has ended too.
    QTRY_COMPARE(m_vm->isLoading(), false);
    // After the refusal the same editor is still there, taller by its error, so the type can be
    // corrected and sent again.
    EXPECT_EQ(m_view->columnEditor(), edit);
    EXPECT_EQ(edit->size(), QSize(680, 430));
    edit->typeField()->selectAll();
    QTest::keyClicks(edit->typeField(), QStringLiteral("MEDIUMTEXT"));
    QTest::mouseClick(edit->submitButton(), Qt::LeftButton);
    // No question is awaited this time: the change to MEDIUMTEXT goes through and the editor
    // closes.
    QTRY_COMPARE(m_view->columnEditor(), nullptr);
    // DATA_TYPE holds the bare type name in lower case, without a length, which is why it is
    // compared with "mediumtext".
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"
                                              " AND TABLE_NAME = 'items' AND COLUMN_NAME = 'note'")),
              QStringLiteral("mediumtext"));

    const int row = rowOf(QStringLiteral("added"));
    // The click goes to a spot inside the actions cell, and the position comes from the delegate's
    // own geometry, so it moves along with the layout of the cell.
    clickCell(row, StructureColumnModel::actions, StructureColumnDelegate::deleteSquare(cellRect(row, StructureColumnModel::actions)).center());
    AlertDialog *confirm = m_view->dropConfirmation();
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(buttonTitled(confirm, QStringLiteral("Delete Column")), Qt::LeftButton);
    // The pending drop is cleared as soon as the button is pressed; the row goes later, when the
    // server has answered and rowOf() finds no match and gives -1.
    EXPECT_EQ(m_view->state().pendingDropColumn, std::nullopt);
    QTRY_COMPARE(rowOf(QStringLiteral("added")), -1);
    EXPECT_FALSE(serverColumns(QStringLiteral("items")).contains(QStringLiteral("added")));
}

// A change that would alter values asks first and names them; Cancel keeps
// the editor with its draft and the table as they were, Change Column goes
// ahead.
TEST_F(TableStructureViewTest, ANarrowingTypeChangeAsksBeforeAlteringValues)
{
    // Turned into INT, 1234.56 rounds to 1235 and 0.40 to 0, while 3.00 becomes an equal 3. So two
    // of the three values count as changed.
    m_database.exec(QStringLiteral("CREATE TABLE prices (id INT PRIMARY KEY, price DECIMAL(10,2));"
                                   "INSERT INTO prices VALUES (1, 1234.56), (2, 3.00), (3, 0.40)"));
    // Joins the prices into one text ordered by id, so a single comparison covers the whole table.
    const QString prices = QStringLiteral("SELECT GROUP_CONCAT(price ORDER BY id) FROM prices");
    showView();
    select(item(QStringLiteral("prices")));
    QTRY_COMPARE(m_view->page(), Page::main);
    // Held weakly: an editor that saved without asking closes, and the wait
    // for the question must then fail with its message, not read freed memory.
    const QPointer<ColumnEditorSheet> edit = openEditor(rowOf(QStringLiteral("price")));
    ASSERT_NE(edit, nullptr);
    edit->typeField()->selectAll();
    QTest::keyClicks(edit->typeField(), QStringLiteral("INT"));
    // Looks the dialog up anew at each call, since each submit brings up one of its own, and gives
    // null once the editor itself is gone.
    const auto ask = [edit] {
        return edit ? edit->findChild<AlertDialog *>(QStringLiteral("valueChangeConfirmation")) : nullptr;
    };
    // Cancel has to come first: it leaves the editor open for the second round, whereas Change
    // Column closes it.
    for (const char *answer : {"Cancel", "Change Column"}) {
        QTest::mouseClick(edit->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(ask() != nullptr);
        EXPECT_EQ(ask()->message(), QString::fromUtf8("2 values of `price` would change: 1234.56 \xE2\x86\x92 1235, "
                                                      "0.40 \xE2\x86\x92 0. The change cannot be undone."));
        // Read while the question is still open: nothing may have been altered before the answer.
        EXPECT_EQ(m_database.value(prices), QStringLiteral("1234.56,3.00,0.40"));
        ask()->grab().save(WidgetPictures::path(QStringLiteral("value-change-confirmation.png")));
        QTest::mouseClick(buttonTitled(ask(), QString::fromUtf8(answer)), Qt::LeftButton);
        // The old dialog has to be gone before the next submit, or the next poll could find it in
        // place of the new one.
        QTRY_COMPARE(ask(), nullptr);
        if (qstrcmp(answer, "Cancel") == 0) {
            EXPECT_EQ(m_view->columnEditor(), edit);
            EXPECT_EQ(edit->typeField()->text(), QStringLiteral("INT"));
            EXPECT_EQ(m_database.value(prices), QStringLiteral("1234.56,3.00,0.40"));
        }
    }
    QTRY_COMPARE(m_view->columnEditor(), nullptr);
    EXPECT_EQ(m_database.value(prices), QStringLiteral("1235,3,0"));
}

// A new type that keeps a column's own values may still change those of
// the generated columns computed from it: the change is asked about, naming
// them, before it is sent.
TEST_F(TableStructureViewTest, ATypeChangeNamesTheGeneratedColumnsItMayChange)
{
    // `txt` is computed from the text of `a`, which follows the number of decimals: "=1.00" with
    // two and "=1.0000" with four, although the number itself stays equal.
    m_database.exec(QStringLiteral("CREATE TABLE shown (id INT PRIMARY KEY, a DECIMAL(10,2),"
                                   " txt VARCHAR(20) AS (CONCAT('=', a)) VIRTUAL);"
                                   "INSERT INTO shown (id, a) VALUES (1, 1.00)"));
    const QString texts = QStringLiteral("SELECT txt FROM shown");
    showView();
    select(item(QStringLiteral("shown")));
    QTRY_COMPARE(m_view->page(), Page::main);
    const QPointer<ColumnEditorSheet> edit = openEditor(rowOf(QStringLiteral("a")));
    ASSERT_NE(edit, nullptr);
    edit->typeField()->selectAll();
    QTest::keyClicks(edit->typeField(), QStringLiteral("decimal(10,4)"));
    const auto ask = [edit] {
        return edit ? edit->findChild<AlertDialog *>(QStringLiteral("valueChangeConfirmation")) : nullptr;
    };
    QTest::mouseClick(edit->submitButton(), Qt::LeftButton);
    // The check runs on the server first, so the wait is raised from Qt's default of 5 seconds to
    // 20.
    QTRY_VERIFY_WITH_TIMEOUT(ask() != nullptr, 20000);
    EXPECT_EQ(ask()->message(), QStringLiteral("No value of `a` would change. The values of the generated columns computed "
                                               "from `a` may change too and were not counted: `txt`."));
    EXPECT_EQ(m_database.value(texts), QStringLiteral("=1.00"));
    ask()->grab().save(WidgetPictures::path(QStringLiteral("value-change-generated-columns.png")));
    QTest::mouseClick(buttonTitled(ask(), QStringLiteral("Change Column")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_view->columnEditor(), nullptr, 20000);
    // The generated column did change, just as the question had warned, although no value of `a`
    // was counted.
    EXPECT_EQ(m_database.value(texts), QStringLiteral("=1.0000"));
}

// Not only a new type alters values: turning Auto Increment on renumbers a
// key of 0, and NOT NULL on a lenient server turns NULLs into zeros. Each is
// asked first with the rows it changes; Cancel keeps everything, Change
// Column goes ahead.
TEST_F(TableStructureViewTest, AttributeChangesThatAlterValuesAskFirst)
{
    // The first row brings a key of 0 for the Auto Increment case and the second a NULL for the
    // NOT NULL case.
    m_database.exec(QStringLiteral("CREATE TABLE s (id INT PRIMARY KEY, c INT NULL);"
                                   "INSERT INTO s VALUES (0, 1), (5, NULL)"));
    // sql_mode belongs to a session, so it is set on the view model's own connection and not
    // through m_database. In strict mode the server would refuse NOT NULL over a NULL value and
    // not turn it into 0.
    QFuture<QueryResult> lenient = m_vm->db().executeQuery(QStringLiteral("SET SESSION sql_mode = ''"));
    lenient.waitForFinished();
    // IFNULL keeps the second row in the result: GROUP_CONCAT skips a row when one of its parts is
    // NULL, so 5 would otherwise vanish from the text.
    const QString rows = QStringLiteral("SELECT GROUP_CONCAT(id, '=', IFNULL(c, 'NULL') ORDER BY id) FROM s");
    showView();
    select(item(QStringLiteral("s")));
    QTRY_COMPARE(m_view->page(), Page::main);
    const struct {
        const char *column;
        // A pointer to the accessor lets each case name the check box it toggles, while the steps
        // in the loop stay the same.
        CheckBox *(ColumnEditorSheet::*box)() const;
        const char *message;
        const char *after;
    } cases[] = {
        {"id", &ColumnEditorSheet::autoIncrementBox,
         "1 value of `id` would change: 0 \xE2\x86\x92 1. The change cannot be undone.", "1=1,5=NULL"},
        {"c", &ColumnEditorSheet::nullableBox,
         "1 value of `c` would change: NULL \xE2\x86\x92 0. The change cannot be undone.", "1=1,5=0"},
    };
    // Carried from case to case: the second starts from "1=1,5=NULL", which the first one leaves
    // behind, so the order of the cases matters.
    QString before = m_database.value(rows);
    for (const auto &c : cases) {
        const QPointer<ColumnEditorSheet> edit = openEditor(rowOf(QString::fromUtf8(c.column)));
        ASSERT_NE(edit, nullptr);
        // On the box itself: a wide check box takes clicks on its box and text only.
        CheckBox *box = (edit.data()->*c.box)();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        const auto ask = [edit] {
            return edit ? edit->findChild<AlertDialog *>(QStringLiteral("valueChangeConfirmation")) : nullptr;
        };
        for (const char *answer : {"Cancel", "Change Column"}) {
            QTest::mouseClick(edit->submitButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(ask() != nullptr, 20000);
            EXPECT_EQ(ask()->message(), QString::fromUtf8(c.message));
            // Holds in both rounds, so neither the question itself nor the Cancel before it has
            // touched a row.
            EXPECT_EQ(m_database.value(rows), before);
            QTest::mouseClick(buttonTitled(ask(), QString::fromUtf8(answer)), Qt::LeftButton);
            QTRY_COMPARE(ask(), nullptr);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_view->columnEditor(), nullptr, 20000);
        before = m_database.value(rows);
        EXPECT_EQ(before, QString::fromUtf8(c.after));
    }
}

// While the values a type change would alter are counted, the editor says so
// and Save is disabled; Cancel kills the count on the server (the table is
// locked by another session, so the count waits there) and nothing is sent
// after it: no ALTER, the column keeps its type.
TEST_F(TableStructureViewTest, CancelStopsTheTypeChangeCheckOnTheServer)
{
    // The first value has 16 characters, more than the 12 of the new type, while "ab" fits.
    m_database.exec(QStringLiteral("CREATE TABLE wide (id INT PRIMARY KEY, v VARCHAR(20));"
                                   "INSERT INTO wide VALUES (1, 'abcdefghijklmnop'), (2, 'ab')"));
    // The observer stays on the connection beyond this block, so it shares ownership of the list.
    // The mutex allows it to be called from another thread than the one that reads the list.
    const auto statements = std::make_shared<QStringList>();
    const auto statementsMutex = std::make_shared<QMutex>();
    m_vm->db().setStatementObserver([statements, statementsMutex](const QString &sql) {
        const QMutexLocker lock(statementsMutex.get());
        statements->append(sql);
    });
    // Gives a copy of the recorded statements that contain the text, taken under the lock, so the
    // caller can look at it without holding the mutex.
    const auto sent = [&](const QString &text) {
        const QMutexLocker lock(statementsMutex.get());
        return statements->filter(text);
    };
    showView();
    select(item(QStringLiteral("wide")));
    QTRY_COMPARE(m_view->page(), Page::main);
    // The lock has to belong to a second session: a session is not held up by its own table lock.
    // With WRITE, even a plain read from another session waits.
    const std::unique_ptr<TestConnection> other = std::make_unique<TestConnection>(TestServers::plainMariaDb());
    ASSERT_TRUE(other->selectDatabase(m_database.name()));
    ASSERT_TRUE(other->exec(QStringLiteral("LOCK TABLES wide WRITE")));
    // The pattern starts with CREATE TEMPORARY TABLE and not with a wildcard, because this query
    // is itself in the process list with the same words in its text. It starts with SELECT and so
    // does not count itself.
    const QString waiting = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST"
                                           " WHERE DB = DATABASE() AND INFO LIKE 'CREATE TEMPORARY TABLE%sqlvexel_altered_values%'");

    ColumnEditorSheet *edit = openEditor(rowOf(QStringLiteral("v")));
    ASSERT_NE(edit, nullptr);
    edit->typeField()->selectAll();
    QTest::keyClicks(edit->typeField(), QStringLiteral("VARCHAR(12)"));
    QTest::mouseClick(edit->submitButton(), Qt::LeftButton);
    // A count of 1 means that the check has reached the server and hangs there on the lock, so the
    // editor stays in its checking state for the lines below.
    QTRY_COMPARE_WITH_TIMEOUT(other->value(waiting), QStringLiteral("1"), 30000);
    EXPECT_FALSE(edit->submitButton()->isEnabled());
    const QLabel *work = edit->findChild<QLabel *>(QStringLiteral("columnEditorWork"));
    EXPECT_TRUE(work && work->isVisible());
    EXPECT_TRUE(work && work->text().startsWith(QString::fromUtf8("Checking values\xE2\x80\xA6 ")))
        << (work ? work->text().toStdString() : "no work label");
    edit->grab().save(WidgetPictures::path(QStringLiteral("column-editor-checking.png")));
    // A second press starts no second check.
    QTest::mouseClick(edit->submitButton(), Qt::LeftButton);

    // The editor closes without waiting for the count to end; that the statement is gone from the
    // server is checked separately.
    QTest::mouseClick(edit->cancelButton(), Qt::LeftButton);
    QTRY_COMPARE(m_view->columnEditor(), nullptr);
    // Killed while the lock still holds it.
    QTRY_COMPARE_WITH_TIMEOUT(other->value(waiting), QStringLiteral("0"), 30000);
    // Released only after the count has disappeared. Any earlier, it could have finished by
    // itself, and the test would pass without anything having been killed.
    ASSERT_TRUE(other->exec(QStringLiteral("UNLOCK TABLES")));
    // Everything asked of the connection before this read has run once it
    // answers; then whatever the check's end would send has been asked too.
    for (int round = 0; round < 2; ++round) {
        run(m_vm->loadTableStructure(item(QStringLiteral("wide"))));
        QCoreApplication::processEvents();
    }
    // One statement in all: the second press of Save started no check of its own.
    EXPECT_EQ(sent(QStringLiteral("CREATE TEMPORARY TABLE")).size(), 1);
    EXPECT_EQ(sent(QStringLiteral("ALTER")), QStringList());
    // COLUMN_TYPE includes the length, unlike DATA_TYPE, so a change from 20 to 12 would show
    // here.
    EXPECT_EQ(other->value(QStringLiteral("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                          "DATABASE() AND TABLE_NAME = 'wide' AND COLUMN_NAME = 'v'")),
              QStringLiteral("varchar(20)"));
    EXPECT_EQ(other->value(QStringLiteral("SELECT GROUP_CONCAT(v ORDER BY id) FROM wide")),
              QStringLiteral("abcdefghijklmnop,ab"));
}

TEST_F(TableStructureViewTest, TheAddEditorClosesWhenNoTableIsSelectedAnyMore)
{
    showView();
    select(item(QStringLiteral("items")));
    QTRY_COMPARE(m_view->page(), Page::main);
    QTest::mouseClick(m_view->footerBar()->plusButton(), Qt::LeftButton);
    ASSERT_NE(m_view->columnEditor(), nullptr);
    select(item(QStringLiteral("item_codes"), SidebarItem::Kind::view));
    QTRY_COMPARE(m_view->columnEditor(), nullptr);
    EXPECT_FALSE(m_view->state().showAddColumn);

    // An edit has no such condition: it stays with its table.
    select(item(QStringLiteral("items")));
    QTRY_COMPARE(m_view->page(), Page::main);
    ASSERT_NE(openEditor(rowOf(QStringLiteral("note"))), nullptr);
    select(item(QStringLiteral("item_codes"), SidebarItem::Kind::view));
    QTRY_COMPARE(m_view->page(), Page::main);
    // Read only after the main page of the other item is up, so the editor has really lived
    // through the change of selection.
    EXPECT_NE(m_view->columnEditor(), nullptr);
    EXPECT_TRUE(m_view->state().editingColumn.has_value());
}

TEST_F(TableStructureViewTest, TheDropConfirmationNamesAndDropsItsOwnTable)
{
    showView();
    select(item(QStringLiteral("other")));
    QTRY_COMPARE(m_view->page(), Page::main);
    // The backtick in the column's name tests the quoting: it is doubled inside the quotes, so a`b
    // is written `a``b`.
    const int row = rowOf(QStringLiteral("a`b"));
    clickCell(row, StructureColumnModel::field);
    QTest::mouseClick(m_view->footerBar()->minusButton(), Qt::LeftButton);
    AlertDialog *confirm = m_view->dropConfirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->message(), QStringLiteral("Delete column `a``b` from `") + m_database.name() +
                                      QStringLiteral("`.`other`? Existing data in that column will be lost."));
    // Another table becomes selected while the dialog is open.
    select(item(QStringLiteral("items")));
    QTest::mouseClick(buttonTitled(confirm, QStringLiteral("Delete Column")), Qt::LeftButton);
    // `other` consists of id and a`b, so a list with id alone means that the right column has gone
    // from the right table.
    QTRY_COMPARE(serverColumns(QStringLiteral("other")), QStringList{QStringLiteral("id")});
    EXPECT_EQ(serverColumns(QStringLiteral("items")).size(), 4);
    EXPECT_EQ(m_vm->selectedItem(), item(QStringLiteral("items")));
}

TEST_F(TableStructureViewTest, AnEditorChangesTheTableItWasOpenedFor)
{
    showView();
    select(item(QStringLiteral("other")));
    QTRY_COMPARE(m_view->page(), Page::main);
    ColumnEditorSheet *edit = openEditor(rowOf(QStringLiteral("a`b")));
    ASSERT_NE(edit, nullptr);
    edit->nameField()->selectAll();
    QTest::keyClicks(edit->nameField(), QStringLiteral("renamed"));
    // The selection moves on while the editor is open. The rename still has to go to `other`, and
    // the column list of `items` below shows that it was left alone.
    select(item(QStringLiteral("items")));
    QTest::mouseClick(edit->submitButton(), Qt::LeftButton);
    QTRY_COMPARE(serverColumns(QStringLiteral("other")), (QStringList{QStringLiteral("id"), QStringLiteral("renamed")}));
    EXPECT_EQ(serverColumns(QStringLiteral("items")),
              (QStringList{QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("note"), QStringLiteral("owner")}));
}

// Plain functions from values to text, so no fixture, view or server is involved.
TEST(StructureText, SummaryAndDropMessage)
{
    // The locale is passed in, so the separators in the expected texts do not depend on the
    // machine's settings.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    TableDetails details;
    details.rowCount = 1204;
    const SidebarItem table{QStringLiteral("x"), QStringLiteral("y"), SidebarItem::Kind::table};
    EXPECT_EQ(StructureText::summary(12, table, 3, 1, details, english),
              QString::fromUtf8("12 columns \u2022 3 indexes \u2022 1 foreign keys \u2022 1,204 rows"));
    // Larger than 32 bits can hold, so a narrowing of the row count on its way into the text would
    // show.
    details.rowCount = 1234567890123;
    // Five indexes and five foreign keys are passed in, yet a view's summary leaves both out and
    // keeps only columns and rows.
    EXPECT_EQ(StructureText::summary(1, SidebarItem{QStringLiteral("x"), QStringLiteral("v"), SidebarItem::Kind::view}, 5, 5,
                                     details, english),
              QString::fromUtf8("1 columns \u2022 1,234,567,890,123 rows"));
    EXPECT_EQ(StructureText::columnCount(0), QStringLiteral("0 columns"));
    // Each name is quoted on its own: the dot in x.y stays inside one pair of backticks, and t`
    // becomes an opening backtick, t, two backticks for the one in the name, and a closing one.
    EXPECT_EQ(StructureText::dropColumnMessage(QStringLiteral("a`b"), SidebarItem{QStringLiteral("x.y"), QStringLiteral("t`"), SidebarItem::Kind::table}),
              QStringLiteral("Delete column `a``b` from `x.y`.`t```? Existing data in that column will be lost."));
    // Qt guesses whether a tooltip is rich text. Escaping the text and wrapping it in a paragraph
    // settles that, so the tags appear as typed.
    EXPECT_EQ(StructureText::plainTooltip(QStringLiteral("<b>x</b>")), QStringLiteral("<p>&lt;b&gt;x&lt;/b&gt;</p>"));
}

}

// The server's refusal of a column change reads as every other server error
// does, and the short failure on the status line goes once the sheet is
// cancelled and the error dismissed: nothing says "failed" over a table that
// nothing is being done to.
TEST_F(TableStructureViewTest, ARefusedColumnReadsAsAServerErrorAndItsFailureGoesWithIt)
{
    showView();
    select(item(QStringLiteral("items")));
    QTRY_COMPARE(m_view->page(), Page::main);
    QTest::mouseClick(m_view->footerBar()->plusButton(), Qt::LeftButton);
    ColumnEditorSheet *add = m_view->columnEditor();
    ASSERT_NE(add, nullptr);
    // `items` already has a column of this name, so the server refuses the new one as a duplicate.
    QTest::keyClicks(add->nameField(), QStringLiteral("code"));
    QTest::mouseClick(add->submitButton(), Qt::LeftButton);
    // Both conditions are polled as one: the error has to be there and the work finished before
    // the texts and the status line are compared.
    QTRY_VERIFY_WITH_TIMEOUT(m_vm->errorMessage().has_value() && !m_vm->isLoading(), 20000);
    EXPECT_EQ(*m_vm->errorMessage(), QStringLiteral("MySQL error: Duplicate column name 'code'"));
    EXPECT_EQ(add->errorRow()->text(), *m_vm->errorMessage());
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Schema change failed"));

    QTest::mouseClick(add->dismissButton(), Qt::LeftButton);
    QTRY_COMPARE(m_view->columnEditor(), nullptr);
    // The banner belongs to the view behind the sheet and is dismissed only if it is showing;
    // either way the error and the status text have to be gone afterwards.
    if (m_view->errorBanner()->isVisibleTo(m_view.get()))
        QTest::mouseClick(m_view->errorBanner()->dismissButton(), Qt::LeftButton);
    EXPECT_EQ(m_vm->errorMessage(), std::nullopt);
    EXPECT_EQ(m_vm->statusMessage(), QString());
    // Exactly one `code` on the server: the refused change added nothing and the existing column
    // is still there.
    EXPECT_EQ(serverColumns(QStringLiteral("items")).count(QStringLiteral("code")), 1);
}
