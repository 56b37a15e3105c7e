/*
 * Checks moving a table's columns by drag and drop in the structure grid, first the pure
 * autoscroll decision and then whole drags against a real database. A drag starts with
 * beginColumnDrag(), whose mime data then travels through enter, move and drop events sent to the
 * grid's viewport. An effective drop leads to an ALTER TABLE statement, and the rows change once
 * the new structure is loaded. Two witnesses tell whether something was sent: an observer that
 * collects the statement texts and the server's own counter. Results that arrive later are polled
 * for, and the absence of a result is checked after a short wait.
 */
#include "views/structure/StructureViewFixture.h"

#include "views/structure/StructureAutoscroll.h"
#include "views/common/ErrorMessageBanner.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMutex>
#include <QScrollBar>
#include <QUrl>

namespace {

using StructureAutoscroll::RowFrame;
using StructureAutoscroll::Step;

TEST(StructureAutoscroll, StepFollowsTheEdgeBands)
{
    // A frame is the row's index, top and bottom. In a viewport 400 high the bands begin at 54 and
    // 346: a top of 54 with a bottom of 346 gives none, a top of 53 gives up, a bottom of 347
    // gives down. When both bands are touched, up wins, except for row 0, which has nothing above
    // it and goes down. Likewise the last row does not ask for down.
    const struct {
        const char *name;
        std::optional<RowFrame> hovered;
        int viewportHeight;
        int rowCount;
        Step step;
    } cases[] = {
        {"first row in the top band", RowFrame{0, 10, 56}, 400, 10, Step::none},
        {"last row in the bottom band", RowFrame{9, 360, 406}, 400, 10, Step::none},
        {"middle row in the top band", RowFrame{5, 20, 66}, 400, 10, Step::up},
        {"middle row above the viewport", RowFrame{5, -30, 16}, 400, 10, Step::up},
        {"middle row in the bottom band", RowFrame{5, 340, 386}, 400, 10, Step::down},
        {"middle row in both bands", RowFrame{5, 20, 66}, 100, 10, Step::up},
        {"first row in both bands", RowFrame{0, 20, 66}, 100, 10, Step::down},
        {"exactly at both band edges", RowFrame{5, 54, 346}, 400, 10, Step::none},
        {"one inside each edge", RowFrame{5, 53, 347}, 400, 10, Step::up},
        {"one inside the bottom edge", RowFrame{5, 54, 347}, 400, 10, Step::down},
        {"middle of the viewport", RowFrame{5, 180, 226}, 400, 10, Step::none},
        {"no laid-out row", std::nullopt, 400, 10, Step::stop},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StructureAutoscroll::step(c.hovered, c.viewportHeight, c.rowCount), c.step) << c.name;
}

// Drags are synthetic events: a real one needs a window system. The grid's
// check of the drag's source is replaced, since these events carry none.
class TableStructureDragTest : public StructureViewFixture {
protected:
    // The base set-up comes first because the observer is attached to the view model's database.
    // The lambda holds its own share of the statements, so they stay valid for as long as the
    // observer does, even past the fixture.
    void SetUp() override
    {
        StructureViewFixture::SetUp();
        m_vm->db().setStatementObserver([statements = m_statements](const QString &sql) {
            const QMutexLocker lock(&statements->mutex);
            statements->texts.append(sql);
        });
    }

    StructureColumnGrid &grid() const { return *m_view->grid(); }
    // Passing false leaves the grid's own source check in place, which the test for foreign drags
    // needs.
    void showLetters(bool everySourceIsTheGrid = true)
    {
        showView();
        select(item(QStringLiteral("letters")));
        QTRY_COMPARE(m_view->page(), Page::main);
        if (everySourceIsTheGrid)
            grid().setDragSourceCheck([](const QDropEvent &) { return true; });
    }
    // Worked out from the current layout at the time of the call, so a point kept across a scroll
    // or a change of table may lie over another row.
    QPoint rowPoint(const QString &field) const { return cellRect(rowOf(field), StructureColumnModel::type).center(); }
    // Sends a drag event of the given type to the grid; whether it took it.
    bool send(QEvent::Type type, QPoint at, const QMimeData *data)
    {
        // Item views receive their drag events through the viewport, and positions are in its
        // coordinates.
        QWidget *viewport = grid().viewport();
        if (type == QEvent::DragEnter) {
            // The event merely points at the mime data and does not own it, so the caller must
            // keep the data alive until the last event of the drag.
            QDragEnterEvent event(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
            return event.isAccepted();
        }
        if (type == QEvent::DragMove) {
            QDragMoveEvent event(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
            return event.isAccepted();
        }
        if (type == QEvent::DragLeave) {
            // A leave event carries neither position nor data, which is why callers can pass an
            // empty point.
            QDragLeaveEvent event;
            QApplication::sendEvent(viewport, &event);
            return event.isAccepted();
        }
        QDropEvent event(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
        return event.isAccepted();
    }
    // Drags the row of `moved` onto the row of `target` and drops it there.
    void dragOnto(const QString &moved, const QString &target)
    {
        // Takes ownership of the new mime data and holds it until the drop is done. The enter goes
        // to the dragged row itself, as a real drag begins there, and the move then picks the
        // target. A failed ASSERT ends this helper but not the calling test.
        const std::unique_ptr<QMimeData> data(grid().beginColumnDrag(rowOf(moved)));
        ASSERT_TRUE(data);
        ASSERT_TRUE(send(QEvent::DragEnter, rowPoint(moved), data.get()));
        ASSERT_TRUE(send(QEvent::DragMove, rowPoint(target), data.get()));
        ASSERT_TRUE(send(QEvent::Drop, rowPoint(target), data.get()));
    }
    QStringList alterStatements() const
    {
        // The observer may append from another thread, so the list is read under the same lock and
        // a filtered copy is returned.
        const QMutexLocker lock(&m_statements->mutex);
        return m_statements->texts.filter(QStringLiteral("ALTER TABLE"));
    }
    QString alterCount() const
    {
        // A session counter belongs to one connection, so it is asked through the view model's
        // database and not through m_database, whose statements are a separate matter. The count
        // comes back as text, which is enough to compare before and after.
        QFuture<QueryResult> result = m_vm->db().executeQuery(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_alter_table'"));
        result.waitForFinished();
        return result.result().rows.cell(0, 1);
    }
    QString letterDefinition(const QString &column)
    {
        // The second field of the reply holds the CREATE TABLE text, with one column per line. The
        // trailing comma stays in the result, so the same column reads differently when it is last
        // in the table. An unknown column gives an empty string.
        const QString create = m_database.rows(QStringLiteral("SHOW CREATE TABLE letters")).value(0).value(1);
        for (const QString &line : create.split(u'\n')) {
            if (line.trimmed().startsWith(u'`' + column + u'`'))
                return line.trimmed();
        }
        return {};
    }

    // Shared between the fixture and the observer; texts may be touched only while mutex is held.
    struct Statements {
        QMutex mutex;
        QStringList texts;
    };
    std::shared_ptr<Statements> m_statements = std::make_shared<Statements>();
};

TEST_F(TableStructureDragTest, TheDragStartCarriesTheColumnNameInThePrivateFormat)
{
    showLetters();
    const std::unique_ptr<QMimeData> data(grid().beginColumnDrag(rowOf(QStringLiteral("b"))));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList{StructureColumnGrid::columnMimeType});
    EXPECT_EQ(QString::fromUtf8(data->data(StructureColumnGrid::columnMimeType)), QStringLiteral("b"));
    EXPECT_FALSE(data->hasText());
    EXPECT_EQ(grid().draggedColumnField(), QStringLiteral("b"));
    // The row count is one past the last row, so there is no column to drag and no data is made.
    EXPECT_EQ(grid().beginColumnDrag(model().rowCount()), nullptr);
}

TEST_F(TableStructureDragTest, HoveringFollowsTheTargetedRowAndTheDraggedRowIsNeverATarget)
{
    showLetters();
    const int a = rowOf(QStringLiteral("a"));
    const int b = rowOf(QStringLiteral("b"));
    const int c = rowOf(QStringLiteral("c"));
    const std::unique_ptr<QMimeData> data(grid().beginColumnDrag(a));
    // Hovering over the dragged row is accepted and recorded, but the row is not marked as a
    // target, since dropping there would change nothing.
    ASSERT_TRUE(send(QEvent::DragEnter, rowPoint(QStringLiteral("a")), data.get()));
    EXPECT_EQ(grid().hoveredDropColumnID(), model().column(a).id);
    EXPECT_FALSE(model().isDropTarget(a));

    send(QEvent::DragMove, rowPoint(QStringLiteral("b")), data.get());
    EXPECT_EQ(grid().hoveredDropColumnID(), model().column(b).id);
    EXPECT_TRUE(model().isDropTarget(b));
    EXPECT_FALSE(model().isDropTarget(a));
    // Leaving b for c: the leave of b does not clear the row just entered.
    send(QEvent::DragMove, rowPoint(QStringLiteral("c")), data.get());
    EXPECT_EQ(grid().hoveredDropColumnID(), model().column(c).id);
    EXPECT_TRUE(model().isDropTarget(c));
    EXPECT_FALSE(model().isDropTarget(b));
    // Below the last row: no row is hovered.
    const QPoint below(rowPoint(QStringLiteral("c")).x(), cellRect(c, StructureColumnModel::type).bottom() + 30);
    send(QEvent::DragMove, below, data.get());
    EXPECT_EQ(grid().hoveredDropColumnID(), std::nullopt);
    // Hovers over b again so that the leave below has a marked row to clear.
    send(QEvent::DragMove, rowPoint(QStringLiteral("b")), data.get());
    EXPECT_TRUE(model().isDropTarget(b));
    send(QEvent::DragLeave, {}, data.get());
    EXPECT_EQ(grid().hoveredDropColumnID(), std::nullopt);
    EXPECT_FALSE(model().isDropTarget(b));
    EXPECT_FALSE(grid().isAutoscrolling());
}

TEST_F(TableStructureDragTest, ADropMovesTheColumnOnTheServerAndKeepsItsDefinition)
{
    showLetters();
    const QString definition = letterDefinition(QStringLiteral("a"));
    // Makes sure the column has a length, a default and a comment to lose. MODIFY-style moves
    // restate the whole definition, so whatever is left out of the statement would vanish from the
    // table.
    ASSERT_EQ(definition, QStringLiteral("`a` varchar(10) NOT NULL DEFAULT 'x' COMMENT 'first',"));

    dragOnto(QStringLiteral("a"), QStringLiteral("c"));
    // The drop clears the drag at once; the grid moves no row itself.
    EXPECT_EQ(grid().draggedColumnField(), std::nullopt);
    EXPECT_EQ(grid().hoveredDropColumnID(), std::nullopt);
    EXPECT_EQ(model().column(0).field, QStringLiteral("a"));
    QTRY_COMPARE(serverColumns(QStringLiteral("letters")),
                 (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    // The same definition without the comma, because a is now the last column.
    EXPECT_EQ(letterDefinition(QStringLiteral("a")), QStringLiteral("`a` varchar(10) NOT NULL DEFAULT 'x' COMMENT 'first'"));
    // The next drag looks up its rows in the model, so the model has to show b, c, a before it
    // starts.
    QTRY_COMPARE(model().column(2).field, QStringLiteral("a"));
    ASSERT_FALSE(alterStatements().isEmpty());
    EXPECT_TRUE(alterStatements().last().endsWith(QStringLiteral(" AFTER `c`"))) << alterStatements().last().toStdString();

    // Dragging upwards puts the column before its target, while the downward drag above put it
    // after. As b is the first row, the statement must end in FIRST.
    dragOnto(QStringLiteral("c"), QStringLiteral("b"));
    QTRY_COMPARE(serverColumns(QStringLiteral("letters")),
                 (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_TRUE(alterStatements().last().endsWith(QStringLiteral(" FIRST"))) << alterStatements().last().toStdString();
    EXPECT_EQ(m_vm->errorMessage(), std::nullopt);
}

TEST_F(TableStructureDragTest, ADropOnItselfOrWithAViewSelectedSendsNothing)
{
    showLetters();
    const QString alters = alterCount();
    dragOnto(QStringLiteral("b"), QStringLiteral("b"));
    // Nothing signals that no statement was sent, so the test gives a late one some time to show
    // up.
    QTest::qWait(100);

    select(item(QStringLiteral("item_codes"), SidebarItem::Kind::view));
    QTRY_COMPARE(m_view->page(), Page::main);
    grid().setDragSourceCheck([](const QDropEvent &) { return true; });
    dragOnto(QStringLiteral("id"), QStringLiteral("code"));
    QTest::qWait(100);
    // The observer covers the texts sent by the client and the counter covers what the server ran,
    // so a statement missed by one would still be caught by the other.
    EXPECT_TRUE(alterStatements().isEmpty()) << alterStatements().join(u'\n').toStdString();
    EXPECT_EQ(alterCount(), alters);
    EXPECT_EQ(serverColumns(QStringLiteral("letters")), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST_F(TableStructureDragTest, TheMoveNeverActsOnATableSelectedDuringTheDrag)
{
    showLetters();
    const std::unique_ptr<QMimeData> data(grid().beginColumnDrag(rowOf(QStringLiteral("a"))));
    // Fixed before the table changes. The twin also has three rows, so the point still lies over
    // its row c.
    const QPoint target = rowPoint(QStringLiteral("c"));
    ASSERT_TRUE(send(QEvent::DragEnter, target, data.get()));
    // A twin table with the same column names comes up under the pointer.
    select(item(QStringLiteral("twin")));
    // The column names are equal in both tables, so the type tells when the twin has really
    // loaded: its a is int(11), while that of letters is varchar(10).
    QTRY_VERIFY(model().rowCount() == 3 && model().column(0).type == QStringLiteral("int(11)"));
    send(QEvent::DragMove, target, data.get());
    // An accepted drop does not mean that a column was moved; the checks below look at the server
    // for that.
    ASSERT_TRUE(send(QEvent::Drop, target, data.get()));
    QTest::qWait(100);
    QTRY_COMPARE(m_vm->isLoading(), false);
    EXPECT_EQ(serverColumns(QStringLiteral("twin")), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Speaks about the twin alone: a statement naming the table where the drag began would not
    // fail this loop.
    for (const QString &statement : alterStatements())
        EXPECT_FALSE(statement.contains(QStringLiteral("`twin`"))) << statement.toStdString();
}

TEST_F(TableStructureDragTest, AFailedMoveShowsTheServersMessageInTheBanner)
{
    showLetters();
    // Another client drops the table while it is on screen.
    m_database.exec(QStringLiteral("DROP TABLE letters"));
    // The grid still shows the loaded rows, so the drag goes through as usual and the failure
    // comes from the server.
    dragOnto(QStringLiteral("a"), QStringLiteral("c"));
    QTRY_VERIFY(m_vm->errorMessage().has_value());
    QTRY_COMPARE(m_vm->isLoading(), false);
    EXPECT_TRUE(m_vm->errorMessage()->contains(QStringLiteral("letters"))) << m_vm->errorMessage()->toStdString();
    EXPECT_EQ(m_view->page(), Page::main);
    // isVisibleTo() asks whether the banner would show whenever the view does, so the answer does
    // not hang on the window itself being on screen.
    EXPECT_TRUE(m_view->errorBanner()->isVisibleTo(m_view.get()));
    EXPECT_EQ(model().column(0).field, QStringLiteral("a"));
}

TEST_F(TableStructureDragTest, AHoverRestingInTheBottomBandScrollsOneRowPerPass)
{
    showLetters();
    QList<ColumnInfo> columns;
    for (int i = 0; i < 200; ++i) {
        ColumnInfo column;
        column.field = QStringLiteral("c%1").arg(i);
        column.type = QStringLiteral("int(11)");
        column.null = QStringLiteral("YES");
        columns.append(column);
    }
    // Puts the rows straight into the view model; no table with 200 columns is needed on the
    // server.
    m_vm->setTableStructure(columns);
    QTRY_COMPARE(model().rowCount(), 200);
    const int rowHeight = StructureColumnDelegate::rowHeight();
    // The rows are laid out and the scroll range is theirs.
    QTRY_COMPARE(grid().verticalScrollBar()->maximum(), 200 * rowHeight - grid().viewport()->height());
    // The row under this point ends at or below 20 pixels from the bottom edge, which is well
    // inside the band of 54, so each pass has a reason to scroll down.
    const QPoint pointer(200, grid().viewport()->height() - 20);

    struct Tick {
        int hovered;
        int underPointer;
        int offset;
    };
    QList<Tick> ticks;
    // Turns the hovered id back into a row number, or -1 when no row is hovered.
    const auto hoveredRow = [&] {
        const std::optional<QUuid> id = grid().hoveredDropColumnID();
        for (int row = 0; id && row < model().rowCount(); ++row) {
            if (model().column(row).id == *id)
                return row;
        }
        return -1;
    };
    // After the grid's own pass of each tick.
    QObject::connect(&grid().autoscrollTimer(), &QTimer::timeout, &grid(), [&] {
        ticks.append({hoveredRow(), grid().indexAt(pointer).row(), grid().verticalScrollBar()->value()});
    });

    const std::unique_ptr<QMimeData> data(grid().beginColumnDrag(0));
    // Read before the enter event, which scrolls by itself and would already have moved another
    // row under the pointer.
    const int start = grid().indexAt(pointer).row();
    ASSERT_TRUE(send(QEvent::DragEnter, pointer, data.get()));
    // The first pass runs at once and moves the hovered row with the rows.
    EXPECT_GT(grid().verticalScrollBar()->value(), 0);
    EXPECT_EQ(hoveredRow(), start + 1);
    EXPECT_TRUE(grid().isAutoscrolling());
    EXPECT_EQ(grid().autoscrollTimer().interval(), 120);
    EXPECT_EQ(grid().autoscrollTimer().timerType(), Qt::PreciseTimer);

    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 4, 10000);
    // The enter has already advanced the hover by one. With a start of 8 it stands at 9, and the
    // ticks must then read 10, 11, 12 and 13.
    int previous = start + 1;
    // Marks that there is no earlier offset yet, so the scroll distance is checked from the second
    // tick on.
    int previousOffset = -1;
    for (const Tick &tick : ticks) {
        EXPECT_EQ(tick.hovered, previous + 1);
        EXPECT_EQ(tick.hovered, tick.underPointer);
        if (previousOffset >= 0) {
            EXPECT_EQ(tick.offset - previousOffset, rowHeight);
        }
        previous = tick.hovered;
        previousOffset = tick.offset;
    }

    send(QEvent::DragLeave, {}, data.get());
    EXPECT_FALSE(grid().isAutoscrolling());
    ASSERT_TRUE(send(QEvent::DragEnter, pointer, data.get()));
    EXPECT_TRUE(grid().isAutoscrolling());
    // Hiding the view sends no drag leave from this test, yet the scrolling must stop as well.
    m_view->hide();
    EXPECT_FALSE(grid().isAutoscrolling());
}

TEST_F(TableStructureDragTest, DragsFromElsewhereAreRefusedAndSendNothing)
{
    showLetters(false);
    const QString alters = alterCount();
    QMimeData text;
    text.setText(QStringLiteral("a"));
    QMimeData urls;
    urls.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a"))});
    QMimeData privateFormat;
    // The bytes are the same as those of a real drag of column a, so the source of the drag is the
    // one thing left to refuse it by.
    privateFormat.setData(StructureColumnGrid::columnMimeType, QByteArrayLiteral("a"));
    const struct {
        const char *name;
        const QMimeData *data;
        // A replaced check stays in place for the later cases, so the case that needs the grid's
        // own check has to come first.
        bool replaceSourceCheck;
    } cases[] = {
        // The grid's own check: a synthetic event has no source, so it did
        // not start in this grid.
        {"the grid's format from another source", &privateFormat, false},
        {"plain text", &text, true},
        {"files", &urls, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.replaceSourceCheck)
            grid().setDragSourceCheck([](const QDropEvent &) { return true; });
        EXPECT_FALSE(send(QEvent::DragEnter, rowPoint(QStringLiteral("c")), c.data));
        EXPECT_FALSE(send(QEvent::DragMove, rowPoint(QStringLiteral("c")), c.data));
        EXPECT_EQ(grid().hoveredDropColumnID(), std::nullopt);
        EXPECT_FALSE(model().isDropTarget(rowOf(QStringLiteral("c"))));
        EXPECT_FALSE(grid().isAutoscrolling());
        // The drop is sent although the enter and the move were refused, so the drop handler has
        // to refuse it by itself.
        EXPECT_FALSE(send(QEvent::Drop, rowPoint(QStringLiteral("c")), c.data));
    }
    QTest::qWait(100);
    EXPECT_TRUE(alterStatements().isEmpty());
    EXPECT_EQ(alterCount(), alters);
    EXPECT_EQ(serverColumns(QStringLiteral("letters")), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

}
