/*
 * Plays edits, mode changes and a password prompt through the window with simulated mouse and
 * keyboard, then compares the banner and the status line with what the server holds. Two tests use
 * an account with rights on one column, so that one edit is saved, another is refused by the
 * server and a third is stopped by the app. Database work finishes later than the click that
 * starts it, so steps wait for the window to settle before they are judged. A test must declare
 * its database before the account, because the account's destructor still runs SQL through the
 * database.
 */
#include "ConnectedWindowTest.h"

#include "app/ModeTabBar.h"
#include "app/WorkspaceStatusLine.h"
#include "views/common/ElidedLabel.h"
#include "grid/GridInteraction.h"
#include "grid/GridTableModel.h"
#include "grid/NativeDataGrid.h"
#include "grid/ContextMenuTableView.h"
#include "model/TablePageSizes.h"
#include "support/TempDatabase.h"
#include "support/TestSavedConnection.h"
#include "support/TestServers.h"
#include "support/WidgetPictures.h"
#include "views/common/ErrorMessageBanner.h"
#include "views/common/ErrorRow.h"
#include "views/connections/PasswordPromptSheet.h"
#include "support/TaskWait.h"

#include <QUuid>

#include <functional>
#include <optional>

// What the window says after an action: an error stays only while it still
// applies, on the real server through the real window.
namespace {

// An account that may read t and change only its column n.
class ColumnGrantAccount {
public:
    // Table t with its column n must exist already, because the grant names both. Accounts belong
    // to the whole server and not to one database, so eight hex digits of a new UUID keep the
    // names of different runs apart.
    explicit ColumnGrantAccount(TempDatabase &database)
        : m_database(database)
        , m_user(QStringLiteral("vx_col_") + QUuid::createUuid().toString(QUuid::Id128).left(8))
    {
        // The bare % between quotes is the host wildcard; arg() leaves it alone because no digit
        // follows it.
        m_database.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'colpw';"
                                       "GRANT SELECT, UPDATE (n) ON `%2`.t TO '%1'@'%'")
                            .arg(m_user, m_database.name()));
    }
    // Dropping the database would not remove the account, so it is dropped here.
    ~ColumnGrantAccount() { m_database.exec(QStringLiteral("DROP USER '%1'@'%'").arg(m_user)); }

    // Takes the usual test server settings and swaps in this account's name and password.
    SavedConnection connection() const
    {
        SavedConnection connection = savedConnectionTo(TestServers::plainMariaDb(), m_database.name());
        connection.user = m_user;
        connection.password = QStringLiteral("colpw");
        return connection;
    }

private:
    // Not owned: the database has to outlive this object.
    TempDatabase &m_database;
    QString m_user;
};

class WorkspaceFeedbackTest : public ConnectedWindowTest {
protected:
    ErrorMessageBanner *contentBanner() const { return content()->errorBanner(); }

    // A null banner counts as not shown. isVisible() is also false while a parent is hidden, so a
    // banner inside a pane that is not on display does not count either.
    static bool shows(const ErrorMessageBanner *banner) { return banner && banner->isVisible(); }

    // Types text into the cell of the first row as a user does: a double
    // click opens the grid's editor, Return saves.
    void editCell(int column, const QString &text)
    {
        NativeDataGrid *grid = content()->dataGrid();
        const QRect cell = grid->tableView()->visualRect(grid->model()->index(0, column));
        QTest::mouseClick(grid->tableView()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->tableView()->viewport(), Qt::LeftButton, {}, cell.center());
        // Stops before keys are sent to a null widget. A failed ASSERT leaves just this helper;
        // the calling test carries on with the failure recorded.
        ASSERT_NE(focusedEditor(), nullptr);
        // Selects the old value so that typing replaces it: 10 becomes "abc", not "10abc".
        QTest::keyClick(focusedEditor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focusedEditor(), text);
        QTest::keyClick(focusedEditor(), Qt::Key_Return);
    }

    // t (id, n, s) with one row, opened in full by an account that may
    // change only n.
    void openTableWritableInN(TempDatabase &database, std::optional<ColumnGrantAccount> &account)
    {
        // The table comes first because the account's grant refers to it.
        database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, n INT, s VARCHAR(10));"
                                     "INSERT INTO t VALUES (1, 10, 'a')"));
        // Built inside the caller's optional, so the account lives on after this helper returns
        // and is dropped when the test ends.
        account.emplace(database);
        connectFromScreen(account->connection());
        openTable(database.name(), QStringLiteral("t"));
        // The full page that follows the preview lands before the first edit.
        waitForTask(vm().loadFullPageAfterPreview(*vm().selectedItem(), vm().latestTableContentRequestID(),
                                                     TablePageSizes::read(m_temp.preferences()).full));
    }

    void clickMode(ContentTab mode)
    {
        // If no button carries the mode, nothing is clicked and the wait below fails by timing
        // out.
        for (ModeTabButton *button : scene()->modeTabs()->buttons()) {
            if (button->mode() == mode)
                QTest::mouseClick(button, Qt::LeftButton);
        }
        // shownMode() alone may change before the pane has finished loading, hence the extra
        // settled().
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene()->shownMode() == mode && settled(); }, patience));
    }
};

TEST_F(WorkspaceFeedbackTest, AnEditsErrorGoesWithTheNextEditThatSucceeds)
{
    TempDatabase database;
    std::optional<ColumnGrantAccount> account;
    openTableWritableInN(database, account);

    struct Step {
        int column;
        QString typed;
        QString shownStart;  // empty: no banner
        QString stored;      // n on the server afterwards
    };
    // Columns count from 0, so 1 is n and 2 is s. Refused and accepted edits alternate, so each
    // accepted one has an old error to clear: "abc" leaves n at 10, then 11 is stored; "b" goes to
    // s, which the account may not change, then 12 is stored.
    const QList<Step> steps{
        {1, QStringLiteral("abc"), QStringLiteral("n expects an integer."), QStringLiteral("10")},
        {1, QStringLiteral("11"), QString(), QStringLiteral("11")},
        {2, QStringLiteral("b"), QStringLiteral("MySQL error: UPDATE command denied"), QStringLiteral("11")},
        {1, QStringLiteral("12"), QString(), QStringLiteral("12")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.typed.toStdString());
        editCell(step.column, step.typed);
        if (step.shownStart.isEmpty()) {
            // Asks the server itself, so the edit is known to be stored before the banner is
            // judged. The banner gets its own wait because it may go a moment later.
            ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && database.value(QStringLiteral("SELECT n FROM t")) == step.stored; },
                                        patience));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shows(contentBanner()); }, patience))
                << contentBanner()->row()->text().toStdString();
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && shows(contentBanner()); }, patience));
            EXPECT_TRUE(contentBanner()->row()->text().startsWith(step.shownStart))
                << contentBanner()->row()->text().toStdString();
            contentBanner()->grab().save(WidgetPictures::path(QStringLiteral("edit-error-banner.png")));
        }
        EXPECT_EQ(database.value(QStringLiteral("SELECT n FROM t")), step.stored);
        // s keeps its first value through every step, including the one that tries to write to it.
        EXPECT_EQ(database.value(QStringLiteral("SELECT s FROM t")), QStringLiteral("a"));
    }
}

// The status line says what the last edit did: a refused or failed edit its
// own failure (not the success of the edit before, nor the reload it made),
// gone with its error once dismissed; a change of mode leaves nothing of it.
TEST_F(WorkspaceFeedbackTest, TheStatusLineSaysWhatTheLastEditDid)
{
    TempDatabase database;
    std::optional<ColumnGrantAccount> account;
    openTableWritableInN(database, account);
    // Reads the label afresh on each call, which the polling wait below depends on.
    const auto statusText = [this] { return scene()->statusLine()->label()->text(); };

    // act holds any user action, so edits, a dismissal and a mode change can share one loop; what
    // names the step in a failure message.
    struct Step {
        const char *what;
        std::function<void()> act;
        QString status;
        bool banner;
    };
    // The order matters, as each step starts from what the one before left. The dismissal needs
    // the server's refusal on screen, and the mode change has to carry away the failure of "abc".
    const QList<Step> steps{
        {"an edit that succeeds", [&] { editCell(1, QStringLiteral("11")); }, QStringLiteral("1 row updated"), false},
        {"an edit the server refuses", [&] { editCell(2, QStringLiteral("b")); }, QStringLiteral("Row update failed"), true},
        {"the error dismissed", [&] { QTest::mouseClick(contentBanner()->dismissButton(), Qt::LeftButton); }, QString(), false},
        {"an edit the app refuses", [&] { editCell(1, QStringLiteral("abc")); }, QStringLiteral("Row update failed"), true},
        {"another mode", [&] { clickMode(ContentTab::query); }, QString(), false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && statusText() == step.status; }, patience))
            << statusText().toStdString();
        EXPECT_EQ(shows(contentBanner()), step.banner);
        if (step.banner)
            m_app->window()->grab().save(WidgetPictures::path(QStringLiteral("status-line-edit-failed.png")));
    }
    // n is 11 and s is "a", so of the three edits tried the first alone reached the table.
    EXPECT_EQ(database.value(QStringLiteral("SELECT CONCAT(n, s) FROM t")), QStringLiteral("11a"));
}

TEST_F(WorkspaceFeedbackTest, AnotherModeOpensWithoutTheErrorOfTheModeLeft)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, n INT); INSERT INTO t VALUES (1, 10)"));
    // The ordinary account will do here: "abc" in an integer column is refused by the app, so no
    // missing right is needed to get an error.
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    openTable(database.name(), QStringLiteral("t"));
    waitForTask(vm().loadFullPageAfterPreview(*vm().selectedItem(), vm().latestTableContentRequestID(),
                                                 TablePageSizes::read(m_temp.preferences()).full));
    editCell(1, QStringLiteral("abc"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && shows(contentBanner()); }, patience));

    // Content comes last on purpose: the error arose there, and it must not reappear on the way
    // back.
    for (const ContentTab mode : {ContentTab::query, ContentTab::structure, ContentTab::content}) {
        SCOPED_TRACE(int(mode));
        clickMode(mode);
        // findChildren searches all levels of the pane. The check for an empty list keeps the loop
        // below from passing without having looked at a banner.
        const QList<ErrorMessageBanner *> banners = scene()->paneContent(mode)->findChildren<ErrorMessageBanner *>();
        ASSERT_FALSE(banners.isEmpty());
        for (const ErrorMessageBanner *banner : banners)
            EXPECT_FALSE(shows(banner)) << banner->row()->text().toStdString();
    }
    // The error must be gone from the view model too, not merely hidden by the panes.
    EXPECT_EQ(vm().errorMessage(), std::nullopt);
}

TEST_F(WorkspaceFeedbackTest, ASavedConnectionThatKeptNoPasswordAsksForItBeforeConnecting)
{
    TempDatabase database;
    SavedConnection saved = savedConnectionTo(TestServers::plainMariaDb(), database.name());
    // Set aside before it is cleared below, as the test types it into the prompt later. An empty
    // one would make the later comparisons meaningless.
    const QString password = saved.password;
    ASSERT_FALSE(password.isEmpty());
    // As read back after a restart: the keychain option off, so no password.
    saved.password.clear();
    saved.storesPasswordInKeychain = false;
    m_temp.stores().connections.saveConnection(saved);

    QWidget *screen = scene()->connectionView();
    QWidget *row = nullptr;
    // The single = is intended: the lambda stores the row it finds, and a null result keeps the
    // wait going.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row = screen->findChild<QWidget *>(QStringLiteral("savedConnectionRow")); }, patience));
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(40, row->height() / 2));
    // The editor says where the password is (not) kept.
    const auto *passwordField = screen->findChild<QLineEdit *>(QStringLiteral("passwordField"));
    EXPECT_TRUE(passwordField->text().isEmpty());
    EXPECT_EQ(passwordField->placeholderText(), QStringLiteral("Asked when connecting"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("keychainNote"))->text(), QStringLiteral("Kept only until the app quits"));
    m_app->window()->grab().save(WidgetPictures::path(QStringLiteral("connection-without-password.png")));

    // Searches again on every call, so a sheet that was deleted and one that was just hidden both
    // come back as null.
    const auto prompt = [this] {
        auto *sheet = m_app->window()->findChild<PasswordPromptSheet *>();
        return sheet && sheet->isVisible() ? sheet : nullptr;
    };
    // Opened, it asks before anything is sent; Cancel sends nothing.
    for (const bool connect : {false, true}) {
        // The first pass cancels and the second types the password. Running them in this order
        // also shows that a cancelled prompt does not stop the next one from opening.
        SCOPED_TRACE(connect);
        QTest::mouseDClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(40, row->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompt() != nullptr; }, patience))
            << vm().errorMessage().value_or(QString()).toStdString();
        PasswordPromptSheet *sheet = prompt();
        // With the prompt open, no connection attempt may be under way and no error may be set.
        EXPECT_FALSE(vm().isLoading());
        EXPECT_EQ(vm().errorMessage(), std::nullopt);
        EXPECT_EQ(WidgetPictures::drawingFaults(sheet), QStringList());
        sheet->grab().save(WidgetPictures::path(QStringLiteral("password-prompt.png")));
        if (!connect) {
            QTest::mouseClick(sheet->dismissButton(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return prompt() == nullptr; }, patience));
            EXPECT_FALSE(vm().isConnected());
            EXPECT_FALSE(vm().isLoading());
            continue;
        }
        QTest::keyClicks(sheet->passwordField(), password);
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        // The sidebar has to exist as well: being connected is not enough if the window still
        // shows the connection screen.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar() && vm().isConnected() && !vm().isLoading(); }, patience))
            << vm().errorMessage().value_or(QString()).toStdString();
        EXPECT_EQ(prompt(), nullptr);
    }
    // Kept for the rest of the run, never in the preferences.
    EXPECT_EQ(vm().savedConnections().value(0).password, password);
    // A second store on the same preferences stands in for the next start of the app. It must read
    // back an empty password while the running view model still holds the typed one.
    const SavedConnectionStore afterRestart(m_temp.preferences());
    EXPECT_TRUE(afterRestart.loadSavedConnections().value(0).password.isEmpty());
}

}
