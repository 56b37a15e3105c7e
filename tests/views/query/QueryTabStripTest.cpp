/*
 * Drives the row of query tab chips in a live view and checks what clicks, closes, scrolling and
 * resizing do to the chips, the editor and the view model. A test fills the tabs with makeTabs,
 * acts through the strip, the view or the view model's setters, then compares both sides. The
 * loops count on makeTabs replacing the tabs of the pass before. Chips are made anew when the tabs
 * or the selection change, so a chip is fetched from the strip again after such a step.
 */
#include "QueryEditorViewFixture.h"

#include "support/WidgetPictures.h"
#include "views/query/AddQueryTabButton.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

using QueryTabStripView = QueryEditorViewFixture;

QStringList chipTitles(QueryTabStrip *strip)
{
    QStringList titles;
    for (QueryTabChip *chip : strip->chips())
        titles.append(chip->title());
    return titles;
}

// The new number is one above the highest "Query N" title, not the first gap or the tab count:
// Query 1 and Query 3 give Query 4. "Query x" carries no number, so it counts for nothing, and
// with no numbered title the count starts at 1.
TEST_F(QueryTabStripView, TheAddButtonNamesTheNextQueryTab)
{
    const struct {
        QStringList titles;
        QString added;
    } cases[] = {
        {{"Query 1", "Query 3", "Scratch"}, "Query 4"},
        {{"Query 1", "Query x"}, "Query 2"},
        {{"Scratch"}, "Query 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.added.toStdString());
        QList<std::pair<QString, QString>> tabs;
        for (const QString &title : c.titles)
            tabs.append({title, QString()});
        makeTabs(tabs);
        QTest::mouseClick(view->tabStrip()->addButton(), Qt::LeftButton);
        EXPECT_EQ(chipTitles(view->tabStrip()), c.titles + QStringList{c.added});
        // The new tab goes to the end and is selected, both in the view model and on its chip.
        EXPECT_EQ(vm.selectedQueryTabID(), vm.queryTabs().last().id);
        EXPECT_TRUE(view->tabStrip()->chips().last()->isSelected());
    }
}

TEST_F(QueryTabStripView, ClosingPicksTheNeighbourOnlyForTheSelectedTab)
{
    // The fields selected and closed are indexes into the three tabs. Closing the selected B at 1
    // shows C, which moves into its place; closing the selected C at 2 has nothing after it and
    // falls back to B; closing B while A is selected leaves A on show.
    const struct {
        const char *name;
        int selected;
        int closed;
        QStringList left;
        QString shown;
    } cases[] = {
        {"selected middle of three", 1, 1, {"A", "C"}, "c"},
        {"selected last", 2, 2, {"A", "B"}, "b"},
        {"another tab", 0, 1, {"A", "C"}, "a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QUuid> ids = makeTabs({{"A", "a"}, {"B", "b"}, {"C", "c"}});
        clickChip(ids[c.selected]);
        closeChip(ids[c.closed]);
        EXPECT_EQ(chipTitles(view->tabStrip()), c.left);
        // The editor and the stored tab are both checked, so a selection that moves without its
        // text is caught.
        EXPECT_EQ(view->editor()->text(), c.shown);
        EXPECT_EQ(tabText(*vm.selectedQueryTabID()), c.shown);
    }
}

TEST_F(QueryTabStripView, OneTabHasNoCloseButton)
{
    makeTabs({{"Query 1", "SELECT 1"}});
    ASSERT_EQ(view->tabStrip()->chips().size(), 1);
    EXPECT_EQ(view->tabStrip()->chips().first()->closeButton(), nullptr);
    const QList<QUuid> ids = makeTabs({{"Query 1", ""}, {"Query 2", ""}});
    for (QueryTabChip *chip : view->tabStrip()->chips())
        EXPECT_NE(chip->closeButton(), nullptr);
    Q_UNUSED(ids);
}

TEST_F(QueryTabStripView, ChipsAreRebuiltOnlyWhenTabsOrSelectionChange)
{
    const QList<QUuid> ids = makeTabs({{"A", "a"}, {"B", "b"}});
    // A QPointer turns null when its chip is deleted. A plain pointer could compare equal to a new
    // chip placed at the same address, and the rebuild would go unnoticed.
    QPointer<QueryTabChip> first = view->tabStrip()->chips().first();
    vm.setSelectedQueryTabScrollPosition(0, 40);
    vm.setSelectedQueryTabText(QStringLiteral("changed"));
    EXPECT_EQ(view->tabStrip()->chips().first(), first.data()) << "a scroll or text write keeps the chips";
    clickChip(ids[1]);
    EXPECT_NE(view->tabStrip()->chips().first(), first.data());
    EXPECT_TRUE(view->tabStrip()->chips().at(1)->isSelected());
}

TEST_F(QueryTabStripView, ManyTabsScrollSidewaysWithTheAddButtonInView)
{
    QList<std::pair<QString, QString>> tabs;
    for (int i = 1; i <= 200; ++i)
        tabs.append({QStringLiteral("Query %1").arg(i), QString()});
    // One very long title after 200 short ones makes the last chip wide as well as far to the
    // right.
    tabs.append({QString(300, u'長'), QString()});
    const QList<QUuid> ids = makeTabs(tabs);
    QScrollBar *bar = view->tabStrip()->scrollArea()->horizontalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    EXPECT_EQ(bar->value(), 0);

    // The selected chip is kept in view.
    vm.setSelectedQueryTabID(ids.last());
    // The last chip ends the row, so showing it means scrolling to the maximum. Both sides are
    // read again on each try, because the maximum may still change while the layout settles.
    QTRY_COMPARE(bar->value(), bar->maximum());
    QueryTabChip *last = view->tabStrip()->chips().last();
    QTRY_VERIFY(last->width() > 1000);

    // The wheel scrolls the row sideways.
    QWidget *viewport = view->tabStrip()->scrollArea()->viewport();
    // An angle delta of 120 on the y axis is one notch of an ordinary upright wheel, turned away
    // from the user. The bar stands at its maximum here, so the notch has to lower the value.
    QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_LT(bar->value(), bar->maximum());

    AddQueryTabButton *add = view->tabStrip()->addButton();
    EXPECT_TRUE(add->isVisible());
    // The button's far corner is mapped into the view's coordinates: being visible to Qt does not
    // mean it lies inside the view.
    EXPECT_TRUE(view->rect().contains(add->mapTo(view, add->rect().bottomRight())));
}

TEST_F(QueryTabStripView, TheStripKeepsItsHeightAsTabsComeAndGoAtEverySize)
{
    QueryTabStrip *strip = view->tabStrip();
    // Taken before the test makes its own tabs; both sizes and both tab counts are held to this
    // one value.
    const int height = strip->height();
    ASSERT_GE(height, 28);
    for (const QSize size : {QSize(1120, 620), QSize(1900, 1100)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        makeTabs({{"Query 1", ""}});
        QTest::mouseClick(strip->addButton(), Qt::LeftButton);
        // Lets pending layout work run, so the height read next is the settled one.
        QCoreApplication::processEvents();
        ASSERT_EQ(strip->chips().size(), 2);
        EXPECT_EQ(strip->height(), height);
        for (QWidget *part : {static_cast<QWidget *>(strip->addButton()), static_cast<QWidget *>(strip->chips().last())}) {
            // The part's rectangle in strip coordinates, so a button or chip that is cut off at an
            // edge fails even when the strip's height is right.
            const QRect inStrip(part->mapTo(strip, QPoint(0, 0)), part->size());
            EXPECT_TRUE(strip->rect().contains(inStrip)) << part->metaObject()->className();
        }
        view->closeQueryTabFromStrip(vm.queryTabs().last().id);
        QCoreApplication::processEvents();
        EXPECT_EQ(strip->chips().size(), 1);
        EXPECT_EQ(strip->height(), height);
    }
}

TEST_F(QueryTabStripView, TheSelectedChipStaysInViewAsTheWindowNarrows)
{
    QList<std::pair<QString, QString>> tabs;
    for (int i = 1; i <= 12; ++i)
        tabs.append({QStringLiteral("Query %1").arg(i), QString()});
    window->resize(1900, 1100);
    const QList<QUuid> ids = makeTabs(tabs);
    vm.setSelectedQueryTabID(ids.last());
    QWidget *viewport = view->tabStrip()->scrollArea()->viewport();
    // The detail column's width at the largest, then the smallest window.
    for (const QSize size : {QSize(1900, 1100), QSize(1120, 620), QSize(880, 620)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        // Fetched on each pass, since a chip kept from before a rebuild would be stale.
        QueryTabChip *selected = view->tabStrip()->chips().last();
        ASSERT_TRUE(selected->isSelected());
        // The whole chip must fit inside the viewport, not just touch it. The check is retried
        // because scrolling may follow the resize only after more events.
        QTRY_VERIFY(viewport->rect().contains(QRect(selected->mapTo(viewport, QPoint(0, 0)), selected->size())));
    }
    window->grab().save(WidgetPictures::path(QStringLiteral("query-tabs-narrow.png")));
}

TEST_F(QueryTabStripView, TheAddButtonLightsUpUnderThePointer)
{
    AddQueryTabButton *add = view->tabStrip()->addButton();
    EXPECT_EQ(add->toolTip(), QStringLiteral("Open another query tab"));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(0x0A, 0x84, 0xFF));
    // The look is worked out from a palette and a hover flag alone, so the colours can be checked
    // without painting or moving a pointer.
    const AddQueryTabButton::Look lit = AddQueryTabButton::look(dark, true);
    EXPECT_EQ(lit.symbol, QColor(Qt::white));
    // The tolerance allows for alpha being stored in whole steps: 0.22 of 255 is 56.1, and 56 /
    // 255 reads back as about 0.2196.
    EXPECT_NEAR(lit.fill.alphaF(), 0.22, 0.01);
    EXPECT_NEAR(lit.border.alphaF(), 0.34, 0.01);
    EXPECT_EQ(AddQueryTabButton::look(dark, false).fill.alpha(), 0);

    // Enter and leave are sent straight to the button, so the result does not depend on where the
    // real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), add->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(add, &enter);
    EXPECT_TRUE(view->state().isHoveringAddQueryTab);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(add, &leave);
    EXPECT_FALSE(view->state().isHoveringAddQueryTab);
}

}
