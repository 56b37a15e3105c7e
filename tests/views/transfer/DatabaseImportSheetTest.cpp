/*
 * Drives the database import window by menu, mouse and keyboard and checks what it shows and,
 * after an import, what the tables hold. A test sets up the view model, opens the window over it,
 * picks a database and a file, and presses Import. The import runs on after the click, so the
 * tests poll the window's status or visibility with a timeout. The file panel is replaced by a
 * function returning a shared answer, which has to be set before the button is clicked. Some tests
 * hold a table lock from a second connection to keep an import running while they look.
 */
#include "viewmodel/ViewModelFixture.h"

#include "support/TempDatabase.h"
#include "support/TestConnection.h"
#include "support/TestFiles.h"
#include "support/WidgetPictures.h"

#include "look/Appearance.h"
#include "views/common/MenuLabelButton.h"
#include "views/transfer/DatabaseChoiceMenu.h"
#include "views/transfer/DatabaseImportSheet.h"
#include "views/common/TransferLabels.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

namespace {

// An import window over a view model; the file panel answers with a file of
// a temporary folder.
class DatabaseImportSheetTest : public ViewModelFixture {
protected:
    void TearDown() override
    {
        // Leave no import running behind the test.
        if (m_vm) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_vm->isImportingDatabase(), 60000);
        }
        // The window was built over *m_vm, so it has to go before the view model does.
        m_sheet.reset();
        m_vm.reset();
    }

    void connect()
    {
        m_vm = newViewModel();
        run(m_vm->connect(serverConnection()));
        ASSERT_TRUE(m_vm->isConnected());
    }

    // Needs m_vm to be set, as it is dereferenced here. A second call builds the new window first
    // and then destroys the old one, which lets a test reopen the window after changing the view
    // model or the preferences.
    void openSheet()
    {
        m_sheet = std::make_unique<DatabaseImportSheet>(*m_vm, m_preferences.preferences());
        // The lambda reads m_answer when the button is clicked, not now, so a test can change the
        // answer while the window is open.
        m_sheet->setFileChooser([this](QWidget *) { return m_answer; });
        m_sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_sheet.get()));
    }

    QString writeFile(const QString &name, const QByteArray &contents) { return writeTestFile(m_folder, name, contents); }

    // Opens the database menu and picks the entry, as a click would.
    void pickDatabase(const QString &name)
    {
        QMenu *menu = m_sheet->databaseMenu()->menu();
        // The signal is sent by hand so that whatever fills or refreshes the menu on opening has
        // run, without a popup on the screen to deal with.
        emit menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            // Qt takes a single ampersand in an action's text as a shortcut mark, so the name is
            // compared in the form menuText() gives it, not raw.
            if (action->text() == MenuLabelButton::menuText(name)) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no menu entry " << name.toStdString();
    }

    QStringList checkedMenuEntries()
    {
        QMenu *menu = m_sheet->databaseMenu()->menu();
        emit menu->aboutToShow();
        QStringList checked;
        for (QAction *action : menu->actions()) {
            if (action->isChecked())
                checked << action->text();
        }
        return checked;
    }

    // The answer must be in place before the click, since the chooser set in openSheet() returns
    // whatever m_answer holds at that moment.
    void pickFile(const QString &path)
    {
        m_answer = path;
        QTest::mouseClick(m_sheet->fileButton(), Qt::LeftButton);
    }

    void pressImport() { QTest::mouseClick(m_sheet->importButton(), Qt::LeftButton); }

    // Members are destroyed in reverse order: should TearDown() end early, the window still goes
    // before the view model, and the folder with the files goes last.
    QTemporaryDir m_folder;
    std::unique_ptr<AppViewModel> m_vm;
    std::unique_ptr<DatabaseImportSheet> m_sheet;
    // Without a value it stands for a file panel closed with no choice.
    std::optional<QString> m_answer;
};

TEST_F(DatabaseImportSheetTest, ImportsThePickedFileIntoThePickedDatabaseAndCloses)
{
    // The database is made before connect(), so that a list of databases read on connecting
    // already has its name.
    TempDatabase target;
    connect();
    openSheet();
    EXPECT_EQ(m_sheet->size(), QSize(620, 430));
    EXPECT_EQ(m_sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(m_sheet->fileNameText(), "No file selected");
    EXPECT_EQ(m_sheet->filePathText(), "Choose a dump file to import.");
    EXPECT_EQ(m_sheet->fileButton()->text(), "Choose File…");
    EXPECT_EQ(m_sheet->status(), DatabaseImportSheet::Status::hint);
    EXPECT_EQ(m_sheet->statusLine()->text(), "Choose a target database and SQL file, then start the import.");
    EXPECT_FALSE(m_sheet->importButton()->isEnabled());
    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("import-sheet-fresh.png")));

    pickDatabase(target.name());
    EXPECT_EQ(m_sheet->selectedDatabase(), target.name());
    EXPECT_EQ(m_sheet->databaseMenu()->labelText(), target.name());
    EXPECT_FALSE(m_sheet->databaseMenu()->isPlaceholder());
    // Comparing the whole list also proves that no second entry carries a check mark.
    EXPECT_EQ(checkedMenuEntries(), QStringList{MenuLabelButton::menuText(target.name())});
    const QString path = writeFile("f.sql", "CREATE TABLE t (id INT);\nINSERT INTO t VALUES (1), (2);\n");
    pickFile(path);
    EXPECT_EQ(m_sheet->fileNameText(), "f.sql");
    EXPECT_EQ(m_sheet->filePathText(), path);
    EXPECT_EQ(m_sheet->fileButton()->text(), "Change File…");
    ASSERT_TRUE(m_sheet->importButton()->isEnabled());
    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("import-sheet-ready.png")));

    pressImport();
    // A successful import closes the window by itself, so its disappearance is the sign to wait
    // for; the result and the table are read after that.
    QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->isVisible(), 60000);
    EXPECT_EQ(m_sheet->result(), QDialog::Accepted);
    EXPECT_EQ(m_vm->statusMessage(), "Imported f.sql into " + target.name());
    // The file's one INSERT carries two rows, (1) and (2), hence a count of 2.
    EXPECT_EQ(target.value("SELECT COUNT(*) FROM t"), "2");
}

TEST_F(DatabaseImportSheetTest, FailureStaysOpenInRedAndTheNextImportClearsItFirst)
{
    TempDatabase target;
    target.exec("CREATE TABLE t (id INT)");
    connect();
    openSheet();
    pickDatabase(target.name());
    pickFile(writeFile("broken.sql", "INSERT INTO t VALUES (1);\nINSERT INTO t VALUES (2);\nINSERT INTO t VALUES (3;\n"));
    pressImport();
    // The import fails some time after the click, so the status is polled; the checks below rely
    // on the error being on show.
    QTRY_COMPARE_WITH_TIMEOUT(m_sheet->status(), DatabaseImportSheet::Status::error, 60000);
    EXPECT_TRUE(m_sheet->isVisible());
    const QString shown = m_sheet->statusLine()->text();
    EXPECT_TRUE(shown.contains("ERROR 1064")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("at line 3")) << shown.toStdString();
    EXPECT_EQ(m_sheet->statusLine()->symbol(), IconFactory::Symbol::exclamationmarkTriangleFill);
    EXPECT_EQ(m_sheet->statusLine()->color(), Appearance::destructive(m_sheet->palette()));
    EXPECT_EQ(target.value("SELECT COUNT(*) FROM t"), "2");
    EXPECT_TRUE(m_sheet->importButton()->isEnabled());
    EXPECT_TRUE(m_sheet->cancelButton()->isEnabled());
    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("import-sheet-failed.png")));
    WidgetPictures::saveDark(m_sheet.get(), WidgetPictures::path(QStringLiteral("import-sheet-failed-dark.png")));

    // Held on a lock, the second import shows its progress, not the old message.
    TestConnection locker(TestServers::plainMariaDb());
    ASSERT_TRUE(locker.selectDatabase(target.name()));
    // A write lock held by another session makes the INSERT of the next import wait, so that
    // import cannot finish before the checks that follow the click.
    ASSERT_TRUE(locker.exec("LOCK TABLES t WRITE")) << locker.error().toStdString();
    pickFile(writeFile("fixed.sql", "INSERT INTO t VALUES (4);\n"));
    pressImport();
    // Read straight after the click with no polling: the old error has to be gone as soon as the
    // import starts, not when it ends.
    EXPECT_EQ(m_sheet->errorMessage(), std::nullopt);
    EXPECT_EQ(m_sheet->status(), DatabaseImportSheet::Status::progress);
    ASSERT_TRUE(locker.exec("UNLOCK TABLES"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->isVisible(), 60000);
    // Two rows were left by the broken file and the fixed one adds a single row, so 2 + 1 = 3.
    EXPECT_EQ(target.value("SELECT COUNT(*) FROM t"), "3");
}

// A failure tells of the import of the file and database chosen then: a new
// choice of either is the user's last action there, and the hint returns.
TEST_F(DatabaseImportSheetTest, AFailureGoesWhenAnotherFileOrDatabaseIsChosen)
{
    TempDatabase target;
    TempDatabase other;
    connect();
    openSheet();
    // The table named here does not exist in the target, so the import fails and leaves nothing
    // behind. The same file can fail again in each round.
    const QString broken = writeFile("broken.sql", "INSERT INTO missing VALUES (1);\n");
    // Two lambdas have two different types. Wrapping both in std::function gives the pairs in the
    // loop below one common type, which the braced list needs.
    const std::function<void()> chooseFile = [&] { pickFile(writeFile("other.sql", "SELECT 1;\n")); };
    const std::function<void()> chooseDatabase = [&] { pickDatabase(other.name()); };
    for (const auto &[name, choose] : {std::pair{"file", chooseFile}, std::pair{"database", chooseDatabase}}) {
        SCOPED_TRACE(name);
        // Each round chooses the target and the broken file again, because the round before may
        // have left the other file or the other database chosen.
        pickDatabase(target.name());
        pickFile(broken);
        pressImport();
        QTRY_COMPARE_WITH_TIMEOUT(m_sheet->status(), DatabaseImportSheet::Status::error, 60000);
        choose();
        EXPECT_EQ(m_sheet->status(), DatabaseImportSheet::Status::hint);
        EXPECT_EQ(m_sheet->statusLine()->text(), "Choose a target database and SQL file, then start the import.");
        EXPECT_EQ(m_sheet->statusLine()->symbol(), IconFactory::Symbol::infoCircle);
    }
    // A file dialog closed without a choice changes nothing.
    pickDatabase(target.name());
    pickFile(broken);
    pressImport();
    QTRY_COMPARE_WITH_TIMEOUT(m_sheet->status(), DatabaseImportSheet::Status::error, 60000);
    // With no answer the chooser reports a cancelled panel, and the error must survive the click
    // on the button.
    m_answer.reset();
    QTest::mouseClick(m_sheet->fileButton(), Qt::LeftButton);
    EXPECT_EQ(m_sheet->status(), DatabaseImportSheet::Status::error);
}

// The client writes a failed statement out before its error; a long one
// would push the error below what the status line shows.
TEST_F(DatabaseImportSheetTest, TheClientsErrorLineComesFirstAfterALongFailedStatement)
{
    TempDatabase target;
    connect();
    openSheet();
    pickDatabase(target.name());
    const QByteArray statement = "SELECT '" + QByteArray(20000, 'x') + "'\nFROM nowhere_table";
    pickFile(writeFile("long.sql", "SELECT 1;\n" + statement + ";\n"));
    pressImport();
    QTRY_COMPARE_WITH_TIMEOUT(m_sheet->status(), DatabaseImportSheet::Status::error, 60000);
    const QString shown = m_sheet->statusLine()->text();
    EXPECT_TRUE(shown.startsWith("ERROR 1146")) << shown.left(300).toStdString();
    // section() with 0, 0 takes just the first line of the text, so the line number must stand
    // beside the error code and not somewhere in the echoed statement.
    EXPECT_TRUE(shown.section('\n', 0, 0).contains("at line 2")) << shown.left(300).toStdString();
    EXPECT_LT(shown.size(), 2000) << "the client's echo of the statement is cut to an excerpt";
    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("import-sheet-long-statement.png")));
}

// While an import runs nothing closes the window: its outcome stays in sight.
TEST_F(DatabaseImportSheetTest, RunningImportShowsByteProgressAndKeepsTheSheetOpen)
{
    TempDatabase target;
    target.exec("CREATE TABLE t (id INT)");
    TestConnection locker(TestServers::plainMariaDb());
    ASSERT_TRUE(locker.selectDatabase(target.name()));
    // The lock is taken before the import starts; from then on the INSERT waits until UNLOCK
    // TABLES, which gives the checks between a running import to look at.
    ASSERT_TRUE(locker.exec("LOCK TABLES t WRITE")) << locker.error().toStdString();
    connect();
    openSheet();
    m_sheet->activateWindow();
    // Keyboard shortcuts work in the active window, so the key presses below would prove nothing
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_sheet.get()));
    pickDatabase(target.name());
    // The statement with its line break is 26 bytes and the blank lines add 5,000, so the byte
    // count must end in the formatted size of 5,026 bytes.
    const QByteArray sql = "INSERT INTO t VALUES (1);\n" + QByteArray(5000, '\n');
    pickFile(writeFile("held.sql", sql));
    pressImport();
    EXPECT_EQ(m_sheet->status(), DatabaseImportSheet::Status::progress);
    EXPECT_EQ(m_sheet->progressDetailText(), "Preparing import…");
    EXPECT_EQ(m_sheet->progressBar()->maximum(), 0) << "indeterminate before the size is known";
    EXPECT_EQ(m_sheet->byteCountText(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(m_sheet->progressDetailText(), QString("Importing held.sql…"), 30000);
    EXPECT_GT(m_sheet->progressBar()->maximum(), 0);
    // The number of bytes sent so far depends on timing, so just the total at the end of the text
    // is compared.
    EXPECT_TRUE(m_sheet->byteCountText().endsWith(" of " + QLocale().formattedDataSize(sql.size())))
        << m_sheet->byteCountText().toStdString();
    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("import-sheet-running.png")));

    EXPECT_FALSE(m_sheet->cancelButton()->isEnabled());
    EXPECT_FALSE(m_sheet->importButton()->isEnabled());
    EXPECT_FALSE(m_sheet->fileButton()->isEnabled());
    EXPECT_FALSE(m_sheet->databaseMenu()->isEnabled());
    // Three ways of closing are tried in a row: Ctrl+Escape, plain Escape and the window's own
    // close. None of them may hide the window or leave a request that takes effect later.
    QTest::keyClick(m_sheet.get(), Qt::Key_Escape, Qt::ControlModifier);
    QTest::keyClick(m_sheet.get(), Qt::Key_Escape);
    m_sheet->close();
    // Lets any close or button click still waiting in the event queue happen before the window is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_sheet->isVisible());

    ASSERT_TRUE(locker.exec("UNLOCK TABLES"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->isVisible(), 60000);
    EXPECT_EQ(m_sheet->result(), QDialog::Accepted);
}

TEST_F(DatabaseImportSheetTest, IdleSheetClosesOnCtrlEscapeAndTheCloseButtonButNotOnEscape)
{
    // No connection is made: opening and closing an idle window needs just the view model.
    m_vm = newViewModel();
    // Each way of closing gets a new window from openSheet(), as the first round ends with its
    // window closed.
    for (const bool closeButton : {false, true}) {
        SCOPED_TRACE(closeButton);
        openSheet();
        m_sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_sheet.get()));
        QTest::keyClick(m_sheet.get(), Qt::Key_Escape);
        EXPECT_TRUE(m_sheet->isVisible());
        if (closeButton)
            m_sheet->close();
        else
            QTest::keyClick(m_sheet.get(), Qt::Key_Escape, Qt::ControlModifier);
        // A shortcut clicks its button a moment later.
        QTRY_VERIFY(!m_sheet->isVisible());
        EXPECT_EQ(m_sheet->result(), QDialog::Rejected);
    }
}

// The first database and the menu's names, from the tab's list alone.
TEST_F(DatabaseImportSheetTest, PreselectsAndOffersDatabasesByTheRules)
{
    m_vm = newViewModel();
    {
        SCOPED_TRACE("no databases");
        openSheet();
        EXPECT_EQ(m_sheet->selectedDatabase(), QString());
        EXPECT_EQ(m_sheet->databaseMenu()->labelText(), "Select a database");
        EXPECT_TRUE(m_sheet->databaseMenu()->isPlaceholder());
        EXPECT_EQ(m_sheet->databaseOptions(), QStringList());
        // A click on a disabled button does nothing, so the checks inside startImport() are
        // reached by calling it directly.
        EXPECT_FALSE(m_sheet->importButton()->isEnabled());
        // The file is checked before the database.
        m_sheet->startImport();
        EXPECT_EQ(m_sheet->errorMessage(), "Choose a SQL file to import.");
        EXPECT_EQ(m_sheet->statusLine()->text(), "Choose a SQL file to import.");
        pickFile(writeFile("a.sql", "SELECT 1;\n"));
        EXPECT_FALSE(m_sheet->importButton()->isEnabled());
        // The message asked for the file now chosen: it goes.
        EXPECT_EQ(m_sheet->errorMessage(), std::nullopt);
        EXPECT_EQ(m_sheet->status(), DatabaseImportSheet::Status::hint);
        m_sheet->startImport();
        EXPECT_EQ(m_sheet->errorMessage(), "Choose a target database.");
    }
    // The names are given unsorted and in mixed case. The expected order alpha, Beta, shop ignores
    // case; a plain comparison of characters would put Beta first. mysql is left out as a system
    // database.
    m_vm->setDatabases({"shop", "mysql", "Beta", "alpha"});
    {
        SCOPED_TRACE("none selected");
        openSheet();
        EXPECT_EQ(m_sheet->selectedDatabase(), "alpha");
        EXPECT_EQ(m_sheet->databaseOptions(), (QStringList{"alpha", "Beta", "shop"}));
    }
    {
        SCOPED_TRACE("a hidden system database selected");
        // A system database that is already selected is offered even though the others of its kind
        // are hidden. Once shop is chosen instead, mysql drops out of the list again.
        m_vm->setSelectedDatabase(QStringLiteral("mysql"));
        openSheet();
        EXPECT_EQ(m_sheet->selectedDatabase(), "mysql");
        EXPECT_EQ(m_sheet->databaseOptions(), (QStringList{"alpha", "Beta", "mysql", "shop"}));
        m_sheet->chooseDatabase("shop");
        EXPECT_EQ(m_sheet->databaseOptions(), (QStringList{"alpha", "Beta", "shop"}));
    }
    {
        SCOPED_TRACE("system databases shown");
        // Set before openSheet(), so the new window starts with it. mysql is now offered although
        // shop is the selected one.
        m_preferences.preferences().setValue("preferences.showSystemDatabases", true);
        m_vm->setSelectedDatabase(QStringLiteral("shop"));
        openSheet();
        EXPECT_EQ(m_sheet->selectedDatabase(), "shop");
        EXPECT_EQ(m_sheet->databaseOptions(), (QStringList{"alpha", "Beta", "mysql", "shop"}));
    }
}

}
