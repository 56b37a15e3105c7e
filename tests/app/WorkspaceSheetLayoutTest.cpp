#include "ConnectedWindowTest.h"

#include "app/ModeTabBar.h"
#include "grid/NativeDataGrid.h"
#include "grid/RowNumberHeader.h"
#include "support/TempDatabase.h"
#include "support/TestSavedConnection.h"
#include "support/TestServers.h"
#include "support/WidgetPictures.h"
#include "views/content/RowEditorSheet.h"
#include "views/structure/DatabaseObjectEditorSheet.h"
#include "views/structure/DatabaseObjectsSheet.h"
#include "views/structure/StructureHeaderBar.h"
#include "views/structure/TableStructureView.h"
#include "views/transfer/DatabaseDumpSheet.h"

#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>

// Where the sheets of the window sit, at the smallest window and a large
// one: under the menu bar, inside the window, their buttons in view.
namespace {

const QList<QSize> windowSizes{QSize(1120, 620), QSize(1600, 1000)};

class WorkspaceSheetLayoutTest : public ConnectedWindowTest {
protected:
    // The window's area under its menu bar, in global coordinates.
    QRect roomUnderMenuBar() const
    {
        MainWindow *window = m_app->window();
        const int top = window->menuBar()->isVisible() ? window->menuBar()->geometry().bottom() + 1 : 0;
        return QRect(window->mapToGlobal(QPoint(0, top)), QSize(window->width(), window->height() - top));
    }

    static QRect globalRect(const QWidget *widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

    template <typename Sheet>
    QList<Sheet *> shownSheets() const
    {
        QList<Sheet *> shown = m_app->window()->findChildren<Sheet *>();
        shown.removeIf([](const Sheet *sheet) { return !sheet->isVisible(); });
        return shown;
    }
    template <typename Sheet>
    qsizetype shownSheetCount() const
    {
        return shownSheets<Sheet>().size();
    }
    // Waits for the sheet to be shown.
    template <typename Sheet>
    Sheet *shownSheet() const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownSheetCount<Sheet>() > 0; }, patience));
        return shownSheets<Sheet>().value(0);
    }

    // The sheet lies in the room and each of its buttons lies in the sheet.
    void expectInside(QWidget *sheet, const QList<QWidget *> &buttons, const QString &picture)
    {
        ASSERT_NE(sheet, nullptr);
        QCoreApplication::processEvents();
        EXPECT_TRUE(roomUnderMenuBar().contains(globalRect(sheet)))
            << sheet->objectName().toStdString() << " at " << globalRect(sheet).y() << "+" << sheet->height();
        for (const QWidget *button : buttons) {
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
            EXPECT_TRUE(globalRect(sheet).contains(globalRect(button))) << button->objectName().toStdString();
        }
        sheet->grab().save(WidgetPictures::path(picture));
    }

    void clickMode(ContentTab mode)
    {
        for (ModeTabButton *button : scene()->modeTabs()->buttons()) {
            if (button->mode() == mode)
                QTest::mouseClick(button, Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene()->shownMode() == mode && settled(); }, patience));
    }

    void resizeWindow(QSize size)
    {
        m_app->window()->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_app->window()->size() == size; }, patience));
    }
};

TEST_F(WorkspaceSheetLayoutTest, DumpAndDatabaseObjectSheetsFitUnderTheMenuBar)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY)"));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    openTable(database.name(), QStringLiteral("t"));
    for (const QSize size : windowSizes) {
        SCOPED_TRACE(size.width());
        resizeWindow(size);
        const QString suffix = QStringLiteral("-%1.png").arg(size.width());

        scene()->handleDumpDatabase();
        auto *dump = shownSheet<DatabaseDumpSheet>();
        ASSERT_NE(dump, nullptr);
        expectInside(dump, {dump->findChild<QPushButton *>(QStringLiteral("dismissButton")),
                            dump->findChild<QPushButton *>(QStringLiteral("exportButton"))},
                     QStringLiteral("dump-sheet") + suffix);
        QTest::mouseClick(dump->findChild<QPushButton *>(QStringLiteral("dismissButton")), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownSheetCount<DatabaseDumpSheet>() == 0; }, patience));
    }
    // The database objects sheets at the smallest window.
    resizeWindow(windowSizes.first());
    const QString suffix = QStringLiteral("-1120.png");
    clickMode(ContentTab::structure);
    auto *structure = scene()->findChild<TableStructureView *>();
    ASSERT_NE(structure, nullptr);
    QTest::mouseClick(structure->findChild<StructureHeaderBar *>()->databaseObjectsButton(), Qt::LeftButton);
    auto *objects = shownSheet<DatabaseObjectsSheet>();
    ASSERT_NE(objects, nullptr);
    expectInside(objects, {objects->newButton(), objects->doneButton()}, QStringLiteral("objects-sheet") + suffix);
    QTest::mouseClick(objects->newButton(), Qt::LeftButton);
    auto *editor = shownSheet<DatabaseObjectEditorSheet>();
    ASSERT_NE(editor, nullptr);
    expectInside(editor, {editor->primaryButton(), editor->dismissButton()},
                 QStringLiteral("object-editor-sheet") + suffix);
    QTest::mouseClick(editor->dismissButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownSheetCount<DatabaseObjectEditorSheet>() == 0; }, patience));
    QTest::mouseClick(objects->doneButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownSheetCount<DatabaseObjectsSheet>() == 0; }, patience));
}

TEST_F(WorkspaceSheetLayoutTest, TheRowSheetsGrowWithTheWindow)
{
    TempDatabase database;
    QStringList columns{QStringLiteral("id INT PRIMARY KEY")};
    QStringList values{QStringLiteral("1")};
    for (int i = 1; i <= 26; ++i) {
        columns.append(QStringLiteral("c%1 INT").arg(i));
        values.append(QString::number(i));
    }
    database.exec(QStringLiteral("CREATE TABLE wide (%1); INSERT INTO wide VALUES (%2)")
                      .arg(columns.join(u", "), values.join(u", ")));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    openTable(database.name(), QStringLiteral("wide"));
    RowNumberHeader *numbers = content()->dataGrid()->rowNumberHeader();
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                      QPoint(numbers->width() / 2, numbers->sectionViewportPosition(0) + numbers->sectionSize(0) / 2));
    int smallHeight = 0;
    for (const QSize size : windowSizes) {
        SCOPED_TRACE(size.width());
        resizeWindow(size);
        for (const char *button : {"editRowButton", "addRowButton"}) {
            SCOPED_TRACE(button);
            QTest::mouseClick(contentChild(button), Qt::LeftButton);
            auto *sheet = shownSheet<RowEditorSheet>();
            ASSERT_NE(sheet, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->isComplete(); }, patience));
            expectInside(sheet, {sheet->primaryButton(), sheet->dismissButton()},
                         QStringLiteral("%1-%2.png").arg(QString::fromLatin1(button)).arg(size.width()));
            // Twenty-seven fields want more than either window has: the
            // sheet takes the room's height.
            EXPECT_GE(sheet->height(), roomUnderMenuBar().height() - 24);
            if (size == windowSizes.first())
                smallHeight = sheet->height();
            else
                EXPECT_GT(sheet->height(), smallHeight + 300);
            QTest::mouseClick(sheet->dismissButton(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return shownSheetCount<RowEditorSheet>() == 0; }, patience));
        }
    }
}

}
