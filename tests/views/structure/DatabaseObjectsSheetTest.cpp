/*
 * Clicks through the objects sheet as a user would, against a real server: listing, reading
 * definitions, copying, exporting, opening as a query, dropping and closing. Objects are created
 * before the sheet is presented, because it reads its list on opening; what is changed behind its
 * back shows after a refresh. After choosing a kind or a row, a test waits for the loads to settle
 * before it reads the widgets. Two tests pass callbacks of their own instead of the usual wiring,
 * to have a list ready at once or to let one load overtake another.
 */
#include "DatabaseObjectsFixture.h"

#include "service/DefinitionScript.h"
#include "support/WidgetPictures.h"

#include "views/common/AlertDialog.h"
#include "look/Appearance.h"
#include "views/common/IconButton.h"
#include "views/common/SegmentedControl.h"
#include "views/common/TrashButton.h"
#include "views/common/ElidedLabel.h"
#include "views/common/WrappedTextLabel.h"
#include "views/structure/ReadOnlyCodeView.h"
#include "views/structure/DatabaseObjectRow.h"

#include "viewmodel/AwaitFuture.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QSplitter>
#include <QTemporaryDir>

namespace {

using Kind = DatabaseObjectInfo::Kind;

// The real service's result, held back for a while before it is handed on.
template <typename T>
QCoro::Task<T> heldBack(QFuture<T> future, int milliseconds)
{
    // The service's work is awaited first and the pause comes after it, so the result dates from
    // before the pause and can be stale on delivery. OnlyTheLatestLoadsApply depends on that
    // order. The future is taken by value and therefore lives in the coroutine's frame while it is
    // suspended.
    QCoro::Task<T> awaiting = awaitFuture(std::move(future));
    T result = co_await std::move(awaiting);
    QCoro::Task<> sleeping = QCoro::sleepFor(std::chrono::milliseconds(milliseconds));
    co_await std::move(sleeping);
    co_return result;
}

// Adds readers for what the rows and the definition pane display. They go through m_sheet, so a
// sheet has to be presented before they are called.
class DatabaseObjectsSheetTest : public DatabaseObjectsFixture {
protected:
    // Takes the text of the labels in the order of the row ids, so one comparison covers both the
    // sorting and the displayed names.
    QStringList rowNames() const
    {
        QStringList names;
        for (const QString &id : m_sheet->objectList()->rowIDs())
            names.append(m_sheet->objectList()->row(id)->name()->text());
        return names;
    }
    QString rowSubtitle(const QString &id) const
    {
        DatabaseObjectRow *row = m_sheet->objectList()->row(id);
        // isHidden tells whether the label itself was hidden; isVisible would also be false
        // because of a parent that is not on screen. "(none)" keeps a hidden subtitle apart from
        // one that is shown but empty.
        return row->subtitle()->isHidden() ? QStringLiteral("(none)") : row->subtitle()->text();
    }
    // True only if none of the four buttons is hidden. A false result therefore means that at
    // least one is, not that they all are.
    bool showsActions() const
    {
        DatabaseObjectDefinitionPane *pane = m_sheet->definitionPane();
        return !pane->copyButton()->isHidden() && !pane->exportButton()->isHidden() &&
               !pane->openAsSQLButton()->isHidden() && !pane->editButton()->isHidden();
    }
    // Copy, Export, Open as SQL and Edit are shown, disabled, and clicks on
    // them change nothing.
    void expectDefinitionActionsDisabled()
    {
        DatabaseObjectDefinitionPane *pane = m_sheet->definitionPane();
        // Taken before the clicks, so that a message set by one of them shows up as a difference
        // below.
        const QString status = m_model->statusMessage();
        for (QPushButton *button : {pane->copyButton(), pane->exportButton(), pane->openAsSQLButton(), pane->editButton()}) {
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
        }
        EXPECT_EQ(m_model->statusMessage(), status);
        // Holds only if the test has copied nothing earlier, since m_pasteboard keeps the last
        // copied text.
        EXPECT_TRUE(m_pasteboard.isEmpty());
        EXPECT_EQ(m_sheet->findChild<QFileDialog *>(), nullptr);
        EXPECT_EQ(m_sheet->editor(), nullptr);
        EXPECT_TRUE(m_sheet->isVisible());
    }
    // The save dialog the export opened.
    QFileDialog *saveDialog() const
    {
        QFileDialog *dialog = nullptr;
        // On failure the QTRY macro leaves with a bare return, which a function returning a
        // pointer cannot contain; the lambda takes that return instead. After a timeout the
        // failure is recorded and dialog is whatever the last search found, possibly null.
        [&] { QTRY_VERIFY_WITH_TIMEOUT((dialog = m_sheet->findChild<QFileDialog *>()) && dialog->isVisible(), 10000); }();
        return dialog;
    }
};

TEST_F(DatabaseObjectsSheetTest, ListsEveryKindWithItsRowsAndDefinitions)
{
    addFixtureObjects();
    presentWired();
    EXPECT_EQ(m_sheet->titleText(), "Database Objects");
    EXPECT_EQ(m_sheet->subtitleText(), m_database.name());
    EXPECT_EQ(m_sheet->size(), DatabaseObjectsSheet::sheetSize);
    EXPECT_EQ(m_sheet->kindPicker()->currentIndex(), 0);
    // chooseKind turns a Kind into a segment index with int(kind), so the segments have to stand
    // in the order of the enum's values.
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(m_sheet->kindPicker()->segment(index)->text(),
                  (QStringList{"Triggers", "Procedures", "Functions", "Events"}[index]));
    }

    // Opened on the triggers, the first by name selected and loaded.
    EXPECT_EQ(rowNames(), (QStringList{"orders_ai", "orders_bi"}));
    // orders_ai was created after orders_bi but is listed first: the rows go by name, not by age.
    EXPECT_EQ(rowSubtitle("trigger:orders_ai"), "AFTER on orders");
    EXPECT_EQ(rowSubtitle("trigger:orders_bi"), "BEFORE on orders");
    EXPECT_EQ(selectedID(), "trigger:orders_ai");
    EXPECT_EQ(m_sheet->definitionPane()->titleLabel()->text(), "orders_ai");
    EXPECT_EQ(m_sheet->definitionPane()->kindLabel()->text(), "Trigger");
    EXPECT_TRUE(showsActions());
    // A DEFINER clause would stand between CREATE and TRIGGER, so this prefix also shows that
    // there is none.
    EXPECT_TRUE(shownCode().startsWith("CREATE TRIGGER")) << shownCode().toStdString();
    EXPECT_EQ(m_sheet->definitionPane()->shownBody(), m_sheet->definitionPane()->codeView());

    // The other account's definer is not shown.
    clickRow("trigger:orders_bi");
    waitIdle();
    EXPECT_TRUE(shownCode().contains("orders_bi"));
    EXPECT_FALSE(shownCode().contains("DEFINER")) << shownCode().toStdString();

    chooseKind(Kind::procedure);
    // The doubled backticks in the fixture's SQL are its escape for a single one; the row shows
    // the name as the server stores it.
    EXPECT_EQ(rowNames(), (QStringList{"--lead", "odd `name` \"q\" 'ü'", "twin"}));
    EXPECT_EQ(rowSubtitle("procedure:twin"), "(none)");
    EXPECT_EQ(selectedID(), "procedure:--lead");
    EXPECT_TRUE(shownCode().contains("'lead'")) << shownCode().toStdString();
    clickRow("procedure:odd `name` \"q\" 'ü'");
    waitIdle();
    EXPECT_TRUE(shownCode().contains("'odd'")) << shownCode().toStdString();
    EXPECT_EQ(m_sheet->definitionPane()->titleLabel()->text(), "odd `name` \"q\" 'ü'");
    // By default a QLabel guesses whether its text is rich text. Plain text keeps an object name
    // with markup in it from being rendered.
    EXPECT_EQ(m_sheet->definitionPane()->titleLabel()->textFormat(), Qt::PlainText);

    // One name, two objects: each kind selects its own.
    clickRow("procedure:twin");
    waitIdle();
    EXPECT_TRUE(shownCode().contains("'procedure twin'"));
    chooseKind(Kind::function);
    EXPECT_EQ(rowNames(), QStringList{"twin"});
    // The kind at the front of the id is what keeps this twin apart from the procedure selected a
    // moment ago.
    EXPECT_EQ(selectedID(), "function:twin");
    EXPECT_TRUE(shownCode().contains("'function twin'")) << shownCode().toStdString();
    EXPECT_EQ(m_sheet->definitionPane()->kindLabel()->text(), "Function");
    // The pictures are saved for people to look at; nothing here compares them.
    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("objects-sheet-definition-light.png")));
    WidgetPictures::saveDark(m_sheet, WidgetPictures::path(QStringLiteral("objects-sheet-definition-dark.png")));

    chooseKind(Kind::event);
    EXPECT_EQ(rowNames(), (QStringList{"nightly_off", "nightly_on", "replica_only"}));
    // The status is the server's own word, which differs from the one in the CREATE statement:
    // DISABLE ON SLAVE comes back as SLAVESIDE_DISABLED.
    EXPECT_EQ(rowSubtitle("event:nightly_off"), "Status: DISABLED");
    EXPECT_EQ(rowSubtitle("event:nightly_on"), "Status: ENABLED");
    EXPECT_EQ(rowSubtitle("event:replica_only"), "Status: SLAVESIDE_DISABLED");
    EXPECT_TRUE(shownCode().startsWith("CREATE EVENT")) << shownCode().toStdString();

    // Deselecting shows the hint.
    QListWidget *list = m_sheet->objectList()->list();
    // With Ctrl held, the click takes the current row out of the selection; a plain click would
    // leave it selected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->currentItem()).center());
    waitIdle();
    EXPECT_EQ(selectedID(), "(none)");
    // The search starts at the body on display, so it finds the placeholder only if that body is
    // the one holding it.
    EXPECT_EQ(m_sheet->definitionPane()->shownBody()->findChild<QLabel *>("definitionPlaceholder"),
              m_sheet->definitionPane()->placeholder());
    EXPECT_EQ(m_sheet->definitionPane()->titleLabel()->text(), "Definition");
    EXPECT_EQ(m_sheet->definitionPane()->kindLabel()->text(), "Select an object");
    EXPECT_FALSE(showsActions());

    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("objects-sheet-light.png")));
    WidgetPictures::saveDark(m_sheet, WidgetPictures::path(QStringLiteral("objects-sheet-dark.png")));
}

// A list that is known already ends its load within the call that starts
// it: its selection still stands over the kind the sheet opens on.
TEST_F(DatabaseObjectsSheetTest, AListThatArrivesAtOnceKeepsItsSelection)
{
    m_database.exec("CREATE PROCEDURE b_second() SELECT 2; CREATE PROCEDURE a_first() SELECT 1");
    QFuture<QList<DatabaseObjectInfo>> listed = m_model->db().listDatabaseObjects(m_database.name());
    // result() blocks until the server has answered, so the list is complete before the sheet
    // exists.
    const QList<DatabaseObjectInfo> objects = listed.result();
    QPointer<AppViewModel> vm(m_model.get());
    const QString database = m_database.name();
    // The list callback returns without awaiting anything, so its task is finished by the time the
    // sheet gets it. The last three callbacks are stubs, as this test only reads.
    present(new DatabaseObjectsSheet(
        *m_model, database, [objects]() -> QCoro::Task<QList<DatabaseObjectInfo>> { co_return objects; },
        [vm, database](DatabaseObjectInfo object) {
            return awaitFuture(vm->db().loadObjectDefinition(object, database));
        },
        [](Kind, QString, QString) -> QCoro::Task<bool> { co_return false; },
        [](DatabaseObjectInfo, QString) -> QCoro::Task<bool> { co_return false; },
        [](DatabaseObjectInfo) -> QCoro::Task<> { co_return; }, &m_window));
    // The sheet opens on triggers, of which there are none, while the selection is a procedure.
    // Applying the opening kind after the load must not clear it.
    EXPECT_EQ(m_sheet->objectList()->emptyText()->text(), "No triggers found.");
    EXPECT_EQ(selectedID(), "procedure:a_first");
    EXPECT_TRUE(shownCode().contains("a_first"));
}

TEST_F(DatabaseObjectsSheetTest, ADatabaseWithoutObjectsShowsTheEmptyTexts)
{
    presentWired();
    // Looks only under the widget the list currently shows, so this proves that the empty text is
    // on display and not merely set.
    EXPECT_EQ(m_sheet->objectList()->currentWidget()->findChild<QLabel *>("objectListEmptyText"),
              m_sheet->objectList()->emptyText());
    EXPECT_EQ(m_sheet->objectList()->emptyText()->text(), "No triggers found.");
    EXPECT_EQ(m_sheet->definitionPane()->placeholder()->text(), "Select an object to inspect its definition.");
    EXPECT_TRUE(m_sheet->definitionPane()->placeholder()->isVisible());
    EXPECT_FALSE(showsActions());
    // The text names the chosen kind, so it has to change with the picker even though both lists
    // are empty.
    chooseKind(Kind::event);
    EXPECT_EQ(m_sheet->objectList()->emptyText()->text(), "No events found.");
}

TEST_F(DatabaseObjectsSheetTest, AnotherKindsObjectShowsWhileTheListIsEmpty)
{
    // Created in reverse order, so that selecting a_first can only come from the sorting by name.
    m_database.exec("CREATE PROCEDURE b_second() SELECT 2; CREATE PROCEDURE a_first() SELECT 1");
    presentWired();
    EXPECT_EQ(m_sheet->objectList()->emptyText()->text(), "No triggers found.");
    EXPECT_TRUE(m_sheet->objectList()->emptyText()->isVisible());
    EXPECT_EQ(selectedID(), "procedure:a_first");
    EXPECT_EQ(m_sheet->definitionPane()->kindLabel()->text(), "Procedure");
    EXPECT_TRUE(showsActions());
    EXPECT_TRUE(shownCode().contains("a_first"));
    // The selected object belongs to the kind chosen now, so the selection stays and merely gains
    // a row in the list, the first one.
    chooseKind(Kind::procedure);
    EXPECT_EQ(selectedID(), "procedure:a_first");
    EXPECT_EQ(m_sheet->objectList()->list()->currentRow(), 0);
    // A kind without objects clears the selection and the text.
    chooseKind(Kind::function);
    EXPECT_EQ(selectedID(), "(none)");
    EXPECT_TRUE(m_sheet->definitionText().isEmpty());
}

TEST_F(DatabaseObjectsSheetTest, FailedLoadsShowTheirErrorInRed)
{
    addFixtureObjects();
    presentWired();
    // Dropped by someone else after the list was read: its definition fails.
    chooseKind(Kind::procedure);
    m_database.exec("DROP PROCEDURE twin");
    clickRow("procedure:twin");
    waitIdle();
    // The code view doubles as the place for errors, so shownCode below returns the error message,
    // which names the missing routine.
    EXPECT_TRUE(m_sheet->definitionPane()->codeShowsError());
    EXPECT_TRUE(shownCode().contains("twin")) << shownCode().toStdString();
    EXPECT_EQ(m_sheet->definitionPane()->titleLabel()->text(), "twin");
    // The buttons stay in view although the load failed; they are disabled rather than hidden,
    // unlike when nothing is selected.
    EXPECT_TRUE(showsActions());
    // No definition to act on: Copy, Export, Open as SQL and Edit are off
    // and do nothing.
    expectDefinitionActionsDisabled();

    // The refresh shows it gone.
    QTest::mouseClick(m_sheet->definitionPane()->refreshButton(), Qt::LeftButton);
    waitIdle();
    EXPECT_EQ(rowNames(), (QStringList{"--lead", "odd `name` \"q\" 'ü'"}));
    // The selected object is no longer in the new list, so the selection moves to the first row
    // and its definition replaces the error.
    EXPECT_EQ(selectedID(), "procedure:--lead");
    EXPECT_FALSE(m_sheet->definitionPane()->codeShowsError());

    // A list that cannot be read: the error in red, the list empty.
    run(m_model->disconnect());
    QTest::mouseClick(m_sheet->definitionPane()->refreshButton(), Qt::LeftButton);
    waitIdle();
    // An assertion, because the optional is dereferenced two lines below.
    ASSERT_TRUE(m_sheet->loadError().has_value());
    EXPECT_TRUE(m_sheet->definitionPane()->codeShowsError());
    EXPECT_EQ(shownCode(), *m_sheet->loadError());
    // The rows read earlier are dropped rather than left standing beside the error. The chosen
    // kind survives, hence the text about procedures.
    EXPECT_TRUE(m_sheet->objects().isEmpty());
    EXPECT_EQ(m_sheet->objectList()->emptyText()->text(), "No procedures found.");
    EXPECT_EQ(m_sheet->definitionPane()->codeView()->palette().color(QPalette::Text),
              Appearance::destructive(m_sheet->definitionPane()->palette()));
}

// An account that may run a routine but not read its body gets SQL NULL
// for the definition: nothing is offered that would act on it.
TEST_F(DatabaseObjectsSheetTest, AWithheldDefinitionOffersNoActionOnIt)
{
    addFixtureObjects();
    // Accounts belong to the whole server and not to the test's database, so the random part keeps
    // parallel or repeated runs from colliding.
    const QString account = QStringLiteral("vx_nobody_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    // Only a percent sign followed by a digit is a placeholder for arg(); the one in '%' reaches
    // the server as the wildcard host.
    m_database.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'nobodypw';"
                                   "GRANT EXECUTE, ALTER ROUTINE, CREATE ROUTINE, SELECT ON `%2`.* TO '%1'@'%'")
                        .arg(account, m_database.name()));
    SavedConnection connection = serverConnection(m_database.name());
    connection.user = account;
    connection.password = QStringLiteral("nobodypw");
    // The same view model is reconnected, because presentWired builds the sheet on m_model. The
    // database has to be selected again for the new connection.
    run(m_model->disconnect());
    run(m_model->connect(connection));
    ASSERT_TRUE(m_model->isConnected());
    run(m_model->selectDatabase(m_database.name()));
    presentWired();
    chooseKind(Kind::procedure);
    clickRow("procedure:twin");
    waitIdle();
    EXPECT_TRUE(m_sheet->definitionPane()->codeShowsError());
    EXPECT_TRUE(shownCode().contains(QStringLiteral("may not read it"))) << shownCode().toStdString();
    EXPECT_TRUE(showsActions());
    // The error and the disabled buttons belong together: an action on a NULL definition would
    // have no text to work with.
    expectDefinitionActionsDisabled();
    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("objects-withheld-definition.png")));
    // This account is not in m_account, so TearDown does not know of it. The model lets go of its
    // connection first, then the fixture's own one drops the user.
    run(m_model->disconnect());
    m_database.exec(QStringLiteral("DROP USER '%1'@'%'").arg(account));
}

TEST_F(DatabaseObjectsSheetTest, CopyPutsTheDefinitionOnThePasteboardWithFeedback)
{
    addFixtureObjects();
    presentWired();
    // The only function is selected and loaded by choosing the kind, so no row has to be clicked.
    chooseKind(Kind::function);
    QPushButton *copy = m_sheet->definitionPane()->copyButton();
    EXPECT_EQ(copy->text(), "Copy");
    QTest::mouseClick(copy, Qt::LeftButton);
    // Copy hands over the bare definition. Export and Open as SQL use definitionScript instead,
    // which adds to it.
    EXPECT_EQ(m_pasteboard, m_sheet->definitionText());
    EXPECT_TRUE(m_pasteboard.startsWith("CREATE FUNCTION"));
    EXPECT_EQ(m_model->statusMessage(), "Copied function definition");
    // Read straight after the click, so the feedback has to be set within it; the label then
    // changes back by itself.
    EXPECT_EQ(copy->text(), "Copied");
    QTRY_COMPARE_WITH_TIMEOUT(copy->text(), QStringLiteral("Copy"), 5000);
}

TEST_F(DatabaseObjectsSheetTest, ExportWritesTheDefinitionIntoTheChosenFile)
{
    addFixtureObjects();
    QTemporaryDir folder;
    presentWired();
    chooseKind(Kind::event);
    clickRow("event:nightly_on");
    waitIdle();
    // Kept now as the expected content of the file: the script for the object, not just the text
    // on display.
    const QString definition = definitionScript(m_sheet->definition());
    ASSERT_FALSE(m_sheet->definitionText().isEmpty());

    // Cancelled: nothing written, nothing said.
    const QString status = m_model->statusMessage();
    QTest::mouseClick(m_sheet->definitionPane()->exportButton(), Qt::LeftButton);
    QFileDialog *dialog = saveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), "nightly_on.sql");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    dialog->reject();
    // The dialog may be deleted later than it is rejected, so its disappearance is waited for. A
    // leftover one could also be mistaken for the next by saveDialog.
    QTRY_COMPARE(m_sheet->findChild<QFileDialog *>(), nullptr);
    EXPECT_EQ(m_model->statusMessage(), status);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());

    // Written whole, under the object's own SQL mode, as UTF-8, for the
    // owner alone.
    const QString path = folder.filePath("nightly.sql");
    QTest::mouseClick(m_sheet->definitionPane()->exportButton(), Qt::LeftButton);
    dialog = saveDialog();
    dialog->selectFile(path);
    // Read before accepting, since the dialog may be gone by the time the failure message below
    // needs its files.
    const QStringList chosen = dialog->selectedFiles();
    // The dialog's own accept, as its Save button runs it.
    static_cast<QDialog *>(dialog)->accept();
    // The write ends some time after the dialog is accepted. The status message is the sign to
    // wait for before the file is opened.
    QTRY_VERIFY2_WITH_TIMEOUT(m_model->statusMessage() == QStringLiteral("Exported event definition"),
                 qPrintable(chosen.join(',') + " | " + (m_sheet->exportAlert() ? m_sheet->exportAlert()->message() : "no alert") +
                            " | " + (m_sheet->findChild<QFileDialog *>() ? "dialog open" : "dialog gone")),
                 20000);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), definition);
    // The mask picks out the read and write bits of group and others, and the result must be
    // empty; the owner's bits are left out of the comparison.
    EXPECT_EQ(written.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    // A place that takes no file: the alert with the system's reason.
    m_model->setStatusMessage("before");
    // The status was just set to a known word, so a failed export that still reports something is
    // noticed.
    QTest::mouseClick(m_sheet->definitionPane()->exportButton(), Qt::LeftButton);
    dialog = saveDialog();
    // The proc file system lets nobody create files, root included, so this fails whatever account
    // runs the tests.
    dialog->selectFile("/proc/self/nightly.sql");
    static_cast<QDialog *>(dialog)->accept();
    QTRY_VERIFY_WITH_TIMEOUT(m_sheet->exportAlert() != nullptr, 20000);
    AlertDialog *alert = m_sheet->exportAlert();
    EXPECT_EQ(alert->windowTitle(), "Could Not Export Definition");
    EXPECT_TRUE(alert->message().startsWith("Could not write nightly.sql: ")) << alert->message().toStdString();
    EXPECT_EQ(m_sheet->exportErrorMessage(), alert->message());
    EXPECT_EQ(m_model->statusMessage(), "before");
    QPushButton *ok = nullptr;
    for (QPushButton *button : alert->findChildren<QPushButton *>())
        if (button->text() == "OK")
            ok = button;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    QTRY_COMPARE(m_sheet->exportAlert(), nullptr);
    // Closing the alert has to clear the stored message too, not only remove the window.
    EXPECT_EQ(m_sheet->exportErrorMessage(), std::nullopt);
}

TEST_F(DatabaseObjectsSheetTest, OpenAsSQLAddsAQueryTabUnderTheObjectsModeAndCloses)
{
    addFixtureObjects();
    presentWired();
    chooseKind(Kind::procedure);
    // Taken before the click, because opening the query closes the sheet that holds the
    // definition.
    const QString definition = definitionScript(m_sheet->definition());
    ASSERT_TRUE(definition.contains(m_sheet->definitionText()));
    const qsizetype tabs = m_model->queryTabs().size();
    QTest::mouseClick(m_sheet->definitionPane()->openAsSQLButton(), Qt::LeftButton);
    EXPECT_EQ(m_model->activeTab(), ContentTab::query);
    // The tab has to exist before last() is called on the list below.
    ASSERT_EQ(m_model->queryTabs().size(), tabs + 1);
    EXPECT_EQ(m_model->queryTabs().last().text, definition);
    EXPECT_EQ(m_model->selectedQueryTabID(), m_model->queryTabs().last().id);
    EXPECT_EQ(m_model->statusMessage(), "Opened definition in query tab");
    // m_sheet is a QPointer and turns null if the sheet is deleted on closing, so either outcome
    // counts as closed.
    QTRY_VERIFY(!m_sheet || !m_sheet->isVisible());
}

TEST_F(DatabaseObjectsSheetTest, DeleteAsksThenDropsAndSelectsTheNextObject)
{
    addFixtureObjects();
    presentWired();
    chooseKind(Kind::procedure);
    clickRow("procedure:twin");
    waitIdle();

    QTest::mouseClick(m_sheet->objectList()->row("procedure:twin")->trashButton(), Qt::LeftButton);
    ASSERT_NE(m_sheet->dropConfirmation(), nullptr);
    AlertDialog *confirmation = m_sheet->dropConfirmation();
    EXPECT_EQ(confirmation->windowTitle(), "Delete this object?");
    EXPECT_EQ(confirmation->message(), "Delete procedure twin?");
    // The click on the trash button only notes the object and asks; dropping waits for the answer.
    EXPECT_EQ(m_sheet->pendingDropObject()->id(), "procedure:twin");
    const auto button = [](AlertDialog *alert, const char *text) {
        for (QPushButton *candidate : alert->findChildren<QPushButton *>())
            if (candidate->text() == text)
                return candidate;
        // The lambda's return type is deduced, so both returns must have the same type; a bare
        // nullptr would not match the pointer above.
        return static_cast<QPushButton *>(nullptr);
    };
    QTest::mouseClick(button(confirmation, "Cancel"), Qt::LeftButton);
    QTRY_COMPARE(m_sheet->dropConfirmation(), nullptr);
    EXPECT_EQ(m_sheet->pendingDropObject(), std::nullopt);
    // Asks the server instead of the list, which would look the same if the drop had happened
    // without a refresh.
    EXPECT_NE(routineBody("twin"), "none");

    QTest::mouseClick(m_sheet->objectList()->row("procedure:twin")->trashButton(), Qt::LeftButton);
    QTest::mouseClick(button(m_sheet->dropConfirmation(), "Delete"), Qt::LeftButton);
    // Cleared within the click, before the drop has to be finished; the row's disappearance is
    // waited for separately.
    EXPECT_EQ(m_sheet->pendingDropObject(), std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->objectList()->rowIDs().contains("procedure:twin"), 20000);
    waitIdle();
    EXPECT_EQ(routineBody("twin"), "none");
    // The function of the same name must survive, so the drop has to go by kind as well as by
    // name.
    EXPECT_NE(routineBody("twin", "FUNCTION"), "none");
    EXPECT_EQ(m_model->statusMessage(), "Dropped procedure twin");
    // twin was the last of three rows, so there is none after it and the selection goes to the
    // first.
    EXPECT_EQ(selectedID(), "procedure:--lead");
    EXPECT_TRUE(shownCode().contains("'lead'"));

    // Odd names drop too.
    QTest::mouseClick(m_sheet->objectList()->row("procedure:odd `name` \"q\" 'ü'")->trashButton(), Qt::LeftButton);
    // This row was never selected: the trash button acts on its own row, whatever the selection
    // is.
    QTest::mouseClick(button(m_sheet->dropConfirmation(), "Delete"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_sheet->objectList()->rowIDs(), QStringList{"procedure:--lead"}, 20000);
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
}

TEST_F(DatabaseObjectsSheetTest, OnlyTheLatestLoadsApply)
{
    addFixtureObjects();
    // Each definition held for a time of its object's own; list loads for
    // the times queued in listDelays, in order.
    QPointer<AppViewModel> vm(m_model.get());
    const QString database = m_database.name();
    // Shared between the test and the callback, so delays can still be queued after the sheet has
    // been built.
    auto listDelays = std::make_shared<QList<int>>();
    auto sheet = new DatabaseObjectsSheet(
        *m_model, database,
        [vm, database, listDelays] {
            // With an empty queue the load is not held back, which lets the opening load pass
            // normally.
            const int delay = listDelays->isEmpty() ? 0 : listDelays->takeFirst();
            // The lambda is no coroutine itself, and heldBack gets its arguments by value. A load
            // still running when the sheet is deleted therefore does not reach back into these
            // captures.
            return heldBack(vm->db().listDatabaseObjects(database), delay);
        },
        [vm, database](DatabaseObjectInfo object) {
            // twin arrives after about 1500 ms and the others after about 50, so a later click on
            // another row overtakes it.
            return heldBack(vm->db().loadObjectDefinition(object, database), object.name == "twin" ? 1500 : 50);
        },
        [](Kind, QString, QString) -> QCoro::Task<bool> { co_return false; },
        [](DatabaseObjectInfo, QString) -> QCoro::Task<bool> { co_return false; },
        [](DatabaseObjectInfo) -> QCoro::Task<> { co_return; }, &m_window);
    present(sheet);
    chooseKind(Kind::procedure);
    ASSERT_EQ(selectedID(), "procedure:--lead");

    // The slow one chosen first, the quick one after it: the quick one's
    // text stays, also once the slow one has arrived.
    clickRow("procedure:twin");
    // Checked before events are processed again, so the loading state has to be set by the click
    // itself.
    EXPECT_TRUE(m_sheet->isLoadingDefinition());
    EXPECT_TRUE(m_sheet->definitionPane()->shownBody()->isAncestorOf(m_sheet->definitionPane()->loadingLabel()));
    EXPECT_EQ(m_sheet->definitionPane()->loadingLabel()->text(), "Loading definition…");
    clickRow("procedure:odd `name` \"q\" 'ü'");
    // Loading counts as finished with the latest request, although the one for twin is still under
    // way.
    QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->isLoadingDefinition(), 10000);
    EXPECT_TRUE(shownCode().contains("'odd'"));
    // 2000 ms reaches beyond the 1500 of the slow load, so its late result has come in and must
    // have been ignored.
    QTest::qWait(2000);
    EXPECT_TRUE(shownCode().contains("'odd'")) << shownCode().toStdString();
    EXPECT_EQ(selectedID(), "procedure:odd `name` \"q\" 'ü'");

    // A slow list load read before a drop, overtaken by a quick one after
    // it: the list shows the object gone.
    listDelays->append({1500, 0});
    // This refresh takes 1500 from the queue and the one after the drop takes 0.
    QTest::mouseClick(m_sheet->definitionPane()->refreshButton(), Qt::LeftButton);
    // Gives the first load time to read the list while --lead still exists. Without the pause its
    // late result might already lack the object and the test would prove nothing.
    QTest::qWait(300);
    m_database.exec("DROP PROCEDURE `--lead`");
    QTest::mouseClick(m_sheet->definitionPane()->refreshButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->isLoadingObjects(), 10000);
    EXPECT_FALSE(m_sheet->objectList()->rowIDs().contains("procedure:--lead"));
    // Waits for the stale list, which still contains --lead, to arrive.
    QTest::qWait(2000);
    EXPECT_FALSE(m_sheet->objectList()->rowIDs().contains("procedure:--lead"));
    EXPECT_EQ(m_sheet->objectList()->rowIDs().size(), 2);

    // Closed while a load runs: its result changes nothing.
    listDelays->append(1000);
    QTest::mouseClick(m_sheet->definitionPane()->refreshButton(), Qt::LeftButton);
    // Deleting through the QPointer also sets it to null, so the delete in TearDown does nothing.
    // The wait below outlasts the 1000 ms delay, so the result arrives with the sheet gone.
    delete m_sheet;
    QTest::qWait(1500);
}

TEST_F(DatabaseObjectsSheetTest, DoneAndCtrlEscapeCloseButEscapeDoesNot)
{
    presentWired();
    // A QDialog closes on Escape by default; this one has to stay open.
    QTest::keyClick(m_sheet, Qt::Key_Escape);
    EXPECT_TRUE(m_sheet->isVisible());
    QTest::keyClick(m_sheet, Qt::Key_Escape, Qt::ControlModifier);
    QTRY_VERIFY(!m_sheet->isVisible());
    // A closed sheet is not shown again: presentWired builds a new one for each way of closing and
    // points m_sheet at it.
    presentWired();
    QTest::mouseClick(m_sheet->doneButton(), Qt::LeftButton);
    QTRY_VERIFY(!m_sheet->isVisible());
    presentWired();
    m_sheet->close();
    QTRY_VERIFY(!m_sheet->isVisible());
}

}
