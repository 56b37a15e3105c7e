/*
 * Drives the CSV import window for one table, from choosing a file through the column mapping and
 * the preview to the rows in the database. The fixture makes the table and loads its columns into
 * the view model first, since the mapping, the warnings and the summaries are worked out from
 * them. Choosing a file parses it in the background, and importing runs on after the click, so the
 * helpers and tests poll for the end of each. Widgets are found by object name and the mapping is
 * read through its model's roles. A table lock from a second connection holds an import in
 * progress.
 */
#include "viewmodel/ViewModelFixture.h"

#include "support/TempDatabase.h"
#include "support/TestConnection.h"
#include "support/TestFiles.h"
#include "support/WidgetPictures.h"

#include "app/WorkspaceAreas.h"
#include "look/Appearance.h"
#include "views/content/ContentFooterBar.h"
#include "views/content/ContentFooterControls.h"
#include "views/content/TableContentView.h"
#include "views/common/Stepper.h"
#include "views/transfer/CSVMappingDelegate.h"
#include "views/transfer/CSVMappingListModel.h"
#include "views/transfer/CSVPreviewModel.h"
#include "views/transfer/TableCSVImportSheet.h"
#include "views/transfer/TransferCard.h"
#include "views/common/TransferLabels.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <memory>

namespace {

// An import window on a connected view model whose selected table is `t`;
// the file panel answers with a file of a temporary folder.
class TableCSVImportSheetTest : public ViewModelFixture {
protected:
    void SetUp() override
    {
        // The columns are picked for the mapping tests: customer_name is the one a row must
        // supply, email and e_mail both resemble the header E-Mail, and id fills itself in.
        m_database.exec(QStringLiteral("CREATE TABLE t (customer_name VARCHAR(40) NOT NULL, email VARCHAR(40) NULL,"
                                       " e_mail VARCHAR(40) NULL, id INT(11) NOT NULL AUTO_INCREMENT PRIMARY KEY)"));
        m_vm = newViewModel();
        run(m_vm->connect(serverConnection(m_database.name())));
        ASSERT_TRUE(m_vm->isConnected());
        m_vm->setSelectedItem(table());
        // The structure has to be loaded before a window opens, because the columns on offer come
        // from it. The count of 4 below confirms that it arrived.
        run(m_vm->loadTableStructure(table()));
        ASSERT_EQ(m_vm->tableStructure().size(), 4);
    }

    void TearDown() override
    {
        if (m_vm) {
            // An import still running uses the view model, so its end is awaited before anything
            // is destroyed.
            QTRY_VERIFY_WITH_TIMEOUT(!m_vm->isImportingCSV(), 60000);
        }
        // The window goes first because it was built over *m_vm.
        m_sheet.reset();
        m_vm.reset();
    }

    SidebarItem table() const { return SidebarItem{m_database.name(), QStringLiteral("t"), SidebarItem::Kind::table}; }

    // Uses the table `t` from SetUp(). The window is also made active, since the tests send it
    // keyboard shortcuts.
    void openSheet()
    {
        m_sheet = std::make_unique<TableCSVImportSheet>(*m_vm, table());
        m_sheet->setFileChooser([this](QWidget *) { return m_answer; });
        m_sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_sheet.get()));
        m_sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_sheet.get()));
    }

    QString writeFile(const QString &name, const QByteArray &contents) { return writeTestFile(m_folder, name, contents); }

    // Sets the answer, clicks the button and returns once parsing has ended, whether it worked or
    // not. A caller that cares which must look at document() or errorMessage().
    void choose(const QString &path)
    {
        m_answer = path;
        button("fileButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->isParsingFile(), 30000);
    }

    // Gives null for a name the window does not have, and the tests use the pointer at once, so
    // the names here must match the object names set in the window.
    QPushButton *button(const char *name) const { return m_sheet->findChild<QPushButton *>(QString::fromLatin1(name)); }
    // A missing or hidden line gives an empty string, so text left over in a hidden label cannot
    // pass for something the user sees.
    QString statusLine(int i) const
    {
        auto *line = m_sheet->findChild<SymbolTextLine *>(QStringLiteral("statusLine%1").arg(i));
        return line && line->isVisible() ? line->text() : QString();
    }
    QAbstractItemModel *mappingModel() const { return m_sheet->findChild<QListView *>(QStringLiteral("mappingList"))->model(); }

    // Declared first and so destroyed last of these members: the database outlives the window and
    // the view model that work on it.
    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_vm;
    std::unique_ptr<TableCSVImportSheet> m_sheet;
    QTemporaryDir m_folder;
    QString m_answer;
};

// Builds a column description for the summary test. The field name is fixed because the summaries
// do not contain it; null takes the server's words YES or NO, not a flag.
ColumnInfo column(const QString &type, const QString &null, const QString &key, std::optional<QString> defaultValue,
                  const QString &extra)
{
    ColumnInfo info;
    info.field = QStringLiteral("c");
    info.type = type;
    info.null = null;
    info.key = key;
    info.defaultValue = std::move(defaultValue);
    info.extra = extra;
    return info;
}

}

TEST_F(TableCSVImportSheetTest, OpensEmptyWithTheFileButtonAndStepperReady)
{
    openSheet();
    EXPECT_EQ(m_sheet->findChild<QLabel *>(QStringLiteral("fileName"))->text(), QStringLiteral("No file selected"));
    EXPECT_EQ(statusLine(0), QStringLiteral("Choose a CSV file, review the mapping, then import the rows into this table."));
    EXPECT_EQ(button("dismissButton")->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(button("autoMapButton")->isEnabled());
    EXPECT_FALSE(button("importButton")->isEnabled());
    EXPECT_TRUE(button("fileButton")->isEnabled());
    auto *stepper = m_sheet->findChild<Stepper *>(QStringLiteral("batchSize"));
    EXPECT_TRUE(stepper->isEnabled());
    EXPECT_EQ(stepper->valueText(), QStringLiteral("200 rows"));
    // Getting from 200 to 1000 in 40 equal steps takes at least 20 a step. Fifty such steps down
    // from 1000 would reach 0 or less, so ending at 25 shows a lower limit and not just the place
    // where the presses stopped.
    for (int i = 0; i < 40; ++i)
        stepper->increment();
    EXPECT_EQ(m_sheet->options().batchSize, 1000);
    for (int i = 0; i < 50; ++i)
        stepper->decrement();
    EXPECT_EQ(m_sheet->options().batchSize, 25);
    // No mapping: a table with required columns already warns.
    EXPECT_EQ(m_sheet->importWarnings(),
              QStringList{"Required columns without defaults are not mapped: customer_name. MySQL may reject those rows."});
}

TEST_F(TableCSVImportSheetTest, ChosenFileIsMappedByNameAndImported)
{
    openSheet();
    choose(writeFile("people.csv", "Customer Name,E-Mail,ID\nAda,ada@x,1\nBob,bob@x,2\nCy,,3\n"));
    // The keys are column positions in the file, the values names in the table. Case, spaces and
    // hyphens do not stand in the way of a match, and E-Mail goes to email, not to e_mail.
    EXPECT_EQ(m_sheet->mappings(), (QMap<int, QString>{{0, "customer_name"}, {1, "email"}, {2, "id"}}));
    EXPECT_EQ(m_sheet->findChild<QLabel *>(QStringLiteral("fileName"))->text(), QStringLiteral("people.csv"));
    EXPECT_EQ(button("fileButton")->text(), QStringLiteral("Change File\u2026"));
    // The header counts as a parsed line but not as a row: 4 lines give 3 rows.
    EXPECT_EQ(statusLine(0), QStringLiteral("Ready to import 3 rows from 4 parsed CSV lines."));
    EXPECT_EQ(statusLine(1), QStringLiteral("3 columns detected via comma separator"));
    EXPECT_EQ(statusLine(2), QStringLiteral("Abort on Duplicate"));
    ASSERT_TRUE(button("importButton")->isEnabled());

    // Starts the import by its keyboard shortcut; the button itself is clicked further down.
    QTest::keyClick(m_sheet.get(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(m_sheet->latestImportResult().has_value(), 30000);
    // Cy's empty email must have been stored as NULL, which IFNULL turns into a hyphen. An empty
    // string would come out as Cy//3 instead.
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', customer_name, IFNULL(email, '-'), id)"
                                              " ORDER BY id) FROM t")),
              QStringLiteral("Ada/ada@x/1,Bob/bob@x/2,Cy/-/3"));
    EXPECT_EQ(statusLine(0), QStringLiteral("3 inserted"));
    EXPECT_EQ(m_sheet->findChild<QLabel *>(QStringLiteral("statusDetail"))->text(),
              QStringLiteral("Processed 3 rows using abort on duplicate."));
    EXPECT_EQ(button("dismissButton")->text(), QStringLiteral("Done"));
    EXPECT_FALSE(button("importButton")->isEnabled());
    // A single mapping change leaves the result; Auto Map clears it.
    m_sheet->setTarget(2, QString());
    EXPECT_FALSE(button("importButton")->isEnabled());
    // Auto Map also restores the id column unmapped just before. The next import therefore sends
    // the keys 1 to 3 again, which is what makes it fail.
    button("autoMapButton")->click();
    EXPECT_EQ(button("dismissButton")->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(button("importButton")->isEnabled());

    // The same rows again: the key refuses them, the server's reason shows in
    // red, and Import is offered again.
    button("importButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_sheet->errorMessage().has_value(), 30000);
    // All three rows fit into one batch of 200, so the message names the range 1-3 and not the
    // single row that was refused.
    EXPECT_TRUE(m_sheet->errorMessage()->startsWith(QStringLiteral("Import failed near rows 1-3: MySQL error: Duplicate entry")))
        << m_sheet->errorMessage()->toStdString();
    EXPECT_EQ(statusLine(0), *m_sheet->errorMessage());
    EXPECT_FALSE(m_sheet->latestImportResult().has_value());
    EXPECT_EQ(button("dismissButton")->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(button("importButton")->isEnabled());
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("CSV import failed"));

    // Cancelled, the window takes the failure's note off the status line.
    button("dismissButton")->click();
    // The close is polled for, and the status message is read after it, as leaving the window is
    // what clears it.
    QTRY_VERIFY(!m_sheet->isVisible());
    EXPECT_EQ(m_vm->statusMessage(), QString());
}

TEST_F(TableCSVImportSheetTest, DuplicateTargetsAndSkippedColumnsBlockTheImport)
{
    openSheet();
    choose(writeFile("people.csv", "Customer Name,E-Mail,ID\nAda,ada@x,1\n"));
    // A click on a row's target label opens its menu.
    auto *list = m_sheet->findChild<QListView *>(QStringLiteral("mappingList"));
    // The list may lie outside the visible part of the scroll area; it is brought into view so
    // that the click lands on a row on the screen.
    m_sheet->scrollArea()->ensureWidgetVisible(list);
    // The rows are painted by a delegate and have no widgets of their own, so the place to click
    // is computed from the row's rectangle. The click then goes to the viewport, which is where a
    // list view takes its mouse events.
    const QRect label = CSVMappingDelegate::menuRect(list->visualRect(list->model()->index(1, 0)));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, label.center());
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr);
    auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    // Six actions: Skip Column, a separator and the table's four columns.
    EXPECT_EQ(popup->actions().size(), 6);
    popup->close();
    // Asks for the same menu without showing it, so its entries can be read and triggered
    // directly. The caller owns it and deletes it below.
    QMenu *menu = m_sheet->targetMenu(1);
    QStringList items;
    QString checked;
    for (QAction *action : menu->actions()) {
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        if (action->isChecked())
            checked = action->text();
    }
    EXPECT_EQ(items, (QStringList{"Skip Column", "-", "customer_name", "email", "e_mail", "id"}));
    EXPECT_EQ(checked, QStringLiteral("email"));
    // Position 2 is customer_name, after Skip Column at 0 and the separator at 1. The first file
    // column already has that target, so this makes the duplicate.
    menu->actions().at(2)->trigger();
    delete menu;

    const QAbstractItemModel *model = mappingModel();
    // Both rows that share the target are marked, not just the one changed last; the third stays
    // unmarked.
    EXPECT_TRUE(model->index(0, 0).data(CSVMappingListModel::duplicateTargetRole).toBool());
    EXPECT_TRUE(model->index(1, 0).data(CSVMappingListModel::duplicateTargetRole).toBool());
    EXPECT_FALSE(model->index(2, 0).data(CSVMappingListModel::duplicateTargetRole).toBool());
    ASSERT_FALSE(m_sheet->importWarnings().isEmpty());
    EXPECT_EQ(m_sheet->importWarnings().first(),
              QStringLiteral("Each target column can only be mapped once. Duplicate mappings: customer_name."));
    EXPECT_TRUE(m_sheet->findChild<TransferCard *>(QStringLiteral("warningsCard"))->isVisible());
    EXPECT_FALSE(button("importButton")->isEnabled());

    // An empty name means that the column is skipped. With all three skipped there is no duplicate
    // left, yet Import stays off because nothing is mapped.
    for (int source = 0; source < 3; ++source)
        m_sheet->setTarget(source, QString());
    EXPECT_FALSE(button("importButton")->isEnabled());
    EXPECT_EQ(model->index(0, 0).data(CSVMappingListModel::targetNameRole).toString(), QString());
}

TEST_F(TableCSVImportSheetTest, UnreadableFilesShowTheReadersMessage)
{
    openSheet();
    // A good file comes first, so the failure after it has a document and a mapping to clear away.
    choose(writeFile("good.csv", "Customer Name\nAda\n"));
    ASSERT_TRUE(m_sheet->document().has_value());
    // Scrolled to the end on purpose: the jump back to the top, where the error shows, can then be
    // seen below.
    m_sheet->scrollArea()->verticalScrollBar()->setValue(m_sheet->scrollArea()->verticalScrollBar()->maximum());
    // Windows-1252: "café" with an é byte that is no UTF-8, and odd length.
    choose(writeFile("latin.csv", "name\ncaf\xe9\n"));
    ASSERT_TRUE(m_sheet->errorMessage().has_value());
    EXPECT_TRUE(m_sheet->errorMessage()->startsWith(QStringLiteral("The selected file could not be decoded as text.")))
        << m_sheet->errorMessage()->toStdString();
    EXPECT_EQ(statusLine(0), *m_sheet->errorMessage());
    auto *line = m_sheet->findChild<SymbolTextLine *>(QStringLiteral("statusLine0"));
    EXPECT_EQ(line->color(), Appearance::destructive(m_sheet->palette()));
    // Nothing of the good file may remain, or its rows could be imported under the new file's
    // name.
    EXPECT_FALSE(m_sheet->document().has_value());
    EXPECT_TRUE(m_sheet->mappings().isEmpty());
    EXPECT_EQ(m_sheet->findChild<QLabel *>(QStringLiteral("fileName"))->text(), QStringLiteral("latin.csv"));
    // Polled, as the scrolling need not have happened by the time parsing ends.
    QTRY_COMPARE_WITH_TIMEOUT(m_sheet->scrollArea()->verticalScrollBar()->value(), 0, 5000);

    // A folder is no file to read: the reader's reason, in red.
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("folder.csv")));
    choose(m_folder.filePath(QStringLiteral("folder.csv")));
    EXPECT_EQ(m_sheet->errorMessage(), QStringLiteral("Could not read folder.csv: it is not a regular file."));
    EXPECT_EQ(statusLine(0), *m_sheet->errorMessage());

    // Rows blank under every delimiter (a row of commas alone is text to the others).
    choose(writeFile("blank.csv", "a,b\n\n   \n"));
    // Three lines were parsed: the header, an empty one and one of spaces. Neither of the last two
    // counts as a row, so there is nothing to import.
    EXPECT_EQ(statusLine(0), QStringLiteral("Ready to import 0 rows from 3 parsed CSV lines."));
    EXPECT_FALSE(button("importButton")->isEnabled());
    choose(writeFile("one.csv", "a,b\n1,2\n"));
    // One row is announced in the singular.
    EXPECT_EQ(statusLine(0), QStringLiteral("Ready to import 1 row from 2 parsed CSV lines."));
}

TEST_F(TableCSVImportSheetTest, RunningImportCannotBeClosedOrChanged)
{
    openSheet();
    choose(writeFile("people.csv", "Customer Name,E-Mail\nAda,ada@x\nBob,bob@x\n"));
    TestConnection admin(TestServers::plainMariaDb());
    ASSERT_TRUE(admin.selectDatabase(m_database.name()));
    // The write lock makes the import's work on the table wait, so the window stays in its running
    // state until UNLOCK TABLES.
    ASSERT_TRUE(admin.exec(QStringLiteral("LOCK TABLES t WRITE"))) << admin.error().toStdString();
    button("importButton")->click();
    // Waits for the first stage to be reported, so that the checks below meet an import that has
    // started and is held by the lock.
    QTRY_VERIFY_WITH_TIMEOUT(m_vm->csvImportProgress().has_value() && m_vm->csvImportProgress()->detail
                                 == QStringLiteral("Preparing CSV import\u2026"),
                             30000);

    QTest::keyClick(m_sheet.get(), Qt::Key_Escape, Qt::ControlModifier);
    QTest::keyClick(m_sheet.get(), Qt::Key_Escape);
    m_sheet->close();
    // Gives a shortcut's delayed click time to arrive; without the wait a window about to close
    // could still look open.
    QTest::qWait(50);
    EXPECT_TRUE(m_sheet->isVisible());
    for (const char *name : {"fileButton", "autoMapButton", "dismissButton", "importButton"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    // Goes over every check box in the window, so one added later has to be disabled during an
    // import too.
    for (QCheckBox *box : m_sheet->findChildren<QCheckBox *>())
        EXPECT_FALSE(box->isEnabled()) << box->text().toStdString();
    EXPECT_FALSE(m_sheet->findChild<QComboBox *>(QStringLiteral("duplicateRows"))->isEnabled());
    EXPECT_FALSE(m_sheet->findChild<Stepper *>(QStringLiteral("batchSize"))->isEnabled());
    EXPECT_FALSE(m_sheet->findChild<QListView *>(QStringLiteral("mappingList"))->isEnabled());
    EXPECT_TRUE(m_sheet->findChild<QProgressBar *>(QStringLiteral("importProgress"))->isVisible());

    ASSERT_TRUE(admin.exec(QStringLiteral("UNLOCK TABLES")));
    QTRY_VERIFY_WITH_TIMEOUT(m_sheet->latestImportResult().has_value(), 30000);
    EXPECT_EQ(statusLine(0), QStringLiteral("2 inserted"));
    // The shortcut that did nothing during the import closes the window once the result is in.
    QTest::keyClick(m_sheet.get(), Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_FALSE(m_sheet->isVisible());
}

TEST_F(TableCSVImportSheetTest, SampleSummaryAndPreviewHeaderFollowTheTable)
{
    // Each case pairs a column with its summary. The text NULL as a default counts as no default,
    // so that NOT NULL column is still Required; the key is recognised in lower case (uni); an
    // ordinary index (MUL) is not mentioned; and an auto-increment key is not called Required.
    const struct {
        ColumnInfo column;
        const char *summary;
    } summaries[] = {
        {column("int(11)", "NO", "PRI", std::nullopt, "auto_increment"), "INT(11) \u2022 Primary Key \u2022 Auto Increment"},
        {column("varchar(20)", "NO", "", "NULL", ""), "VARCHAR(20) \u2022 Required"},
        {column("varchar(20)", "NO", "", std::nullopt, ""), "VARCHAR(20) \u2022 Required"},
        {column("varchar(20)", "NO", "uni", "x", ""), "VARCHAR(20) \u2022 Unique \u2022 Has Default"},
        {column("text", "YES", "MUL", "NULL", ""), "TEXT \u2022 Nullable"},
    };
    for (const auto &c : summaries)
        EXPECT_EQ(CSVMappingListModel::targetColumnSummary(c.column), QString::fromUtf8(c.summary));

    // The extra column is there to be dropped further down. The structure is loaded again so that
    // the window knows about it.
    m_database.exec(QStringLiteral("ALTER TABLE t ADD COLUMN note TEXT"));
    run(m_vm->loadTableStructure(table()));
    openSheet();
    // The file has ten rows after the header, two more than the preview shows. The first has
    // blanks for a name and lacks its fifth field, which sets up the samples checked below.
    choose(writeFile("rows.csv", "Customer Name,E-Mail,<b>odd</b>,id,extra\n   ,a@x,1,2\n"
                                 "Bo,b@x,3,4,5\n1\n2\n3\n4\n5\n6\n7\n8\n"));
    const QAbstractItemModel *model = mappingModel();
    // Samples come from the first row after the header: extra has the value 5 in the second row
    // and still shows no sample. The header in <b> tags stays plain text, matches no column and is
    // skipped.
    const struct {
        int source;
        const char *name;
        const char *sample;
        const char *summary;
        const char *header;
    } rows[] = {
        {0, "Customer Name", "No sample value", "VARCHAR(40) \u2022 Required", "Customer Name\ncustomer_name \u2022 VARCHAR(40)"},
        {1, "E-Mail", "a@x", "VARCHAR(40) \u2022 Nullable", "E-Mail\nemail \u2022 VARCHAR(40)"},
        {2, "<b>odd</b>", "1", "", "<b>odd</b>\nSkipped"},
        {3, "id", "2", "INT(11) \u2022 Primary Key \u2022 Auto Increment", "id\nid \u2022 INT(11)"},
        {4, "extra", "No sample value", "", "extra\nSkipped"},
    };
    auto *preview = m_sheet->findChild<QTableView *>(QStringLiteral("preview"));
    for (const auto &r : rows) {
        const QModelIndex index = model->index(r.source, 0);
        EXPECT_EQ(index.data(CSVMappingListModel::sourceNameRole).toString(), QString::fromUtf8(r.name));
        EXPECT_EQ(index.data(CSVMappingListModel::sampleValueRole).toString(), QString::fromUtf8(r.sample));
        EXPECT_EQ(index.data(CSVMappingListModel::targetSummaryRole).toString(), QString::fromUtf8(r.summary));
        EXPECT_EQ(preview->model()->headerData(r.source, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8(r.header));
    }
    // Eight rows at most; short rows show blanks as a space, values unchanged.
    EXPECT_EQ(preview->model()->rowCount(), 8);
    // The three spaces are real content of the file and come back unchanged. Column 4 is missing
    // from this row, so it gets a single space in a paler colour as a placeholder.
    EXPECT_EQ(preview->model()->index(0, 0).data().toString(), QStringLiteral("   "));
    EXPECT_EQ(preview->model()->index(0, 4).data().toString(), QStringLiteral(" "));
    EXPECT_EQ(preview->model()->index(0, 4).data(Qt::ForegroundRole).value<QColor>(),
              Appearance::tertiaryLabel(m_sheet->palette()));

    // A mapped name the table lost: named on its menu, no check mark, no summary, "Skipped".
    m_sheet->setTarget(4, QStringLiteral("note"));
    EXPECT_EQ(model->index(4, 0).data(CSVMappingListModel::targetSummaryRole).toString(), QStringLiteral("TEXT \u2022 Nullable"));
    // The column disappears on the server while the file is still mapped to it. Loading the
    // structure again is what tells the open window.
    m_database.exec(QStringLiteral("ALTER TABLE t DROP COLUMN note"));
    run(m_vm->loadTableStructure(table()));
    // The mapping keeps the lost name instead of silently dropping it, while the summary and the
    // preview header treat the column as skipped.
    EXPECT_EQ(m_sheet->mappings().value(4), QStringLiteral("note"));
    EXPECT_EQ(model->index(4, 0).data(CSVMappingListModel::targetNameRole).toString(), QStringLiteral("note"));
    EXPECT_EQ(model->index(4, 0).data(CSVMappingListModel::targetSummaryRole).toString(), QString());
    EXPECT_EQ(preview->model()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("extra\nSkipped"));
    // The menu lists the columns the table has now, so the lost name has no entry of its own to be
    // checked.
    QMenu *menu = m_sheet->targetMenu(4);
    for (QAction *action : menu->actions())
        EXPECT_FALSE(action->isChecked()) << action->text().toStdString();
    delete menu;

    // Pictures for a person to look at, light and dark.
    const QString shot = qEnvironmentVariable("SQLVEXEL_SCREENSHOT");
    // Runs just when the variable is set; its value is the beginning of each picture's file name.
    if (!shot.isEmpty()) {
        QScrollBar *bar = m_sheet->scrollArea()->verticalScrollBar();
        // A scroll bar limits the value to its maximum, so 100000 means the very end. The file
        // name still carries the number from this list.
        for (const int position : {0, 450, 100000}) {
            bar->setValue(position);
            QTest::qWait(100);
            const QString name = shot + QString::number(position);
            m_sheet->grab().save(name + QStringLiteral("-light.png"));
            WidgetPictures::saveDark(m_sheet.get(), name + QStringLiteral("-dark.png"));
        }
    }

    // The header switch re-maps from the new first row.
    m_sheet->findChild<QCheckBox *>(QStringLiteral("firstRowIsHeader"))->click();
    EXPECT_FALSE(m_sheet->options().firstRowIsHeader);
    // With the switch off, the former header line is data, so its first cell becomes the sample.
    // Column 0 keeps its target.
    EXPECT_EQ(model->index(0, 0).data(CSVMappingListModel::sampleValueRole).toString(), QStringLiteral("Customer Name"));
    EXPECT_EQ(m_sheet->mappings().value(0), QStringLiteral("customer_name"));
}

TEST_F(TableCSVImportSheetTest, ContentModeImportControlOpensTheSheet)
{
    // The unique_ptr owns the widget; view below is the same object under its own type and must
    // not be deleted.
    const std::unique_ptr<QWidget> shown(WorkspaceAreas::standard().tableContentView(*m_vm, nullptr));
    auto *view = qobject_cast<TableContentView *>(shown.get());
    ASSERT_NE(view, nullptr);
    view->resize(900, 500);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    // The view is filled in steps: the table is selected, then its rows and its columns are
    // loaded. Import is expected to be enabled once loading has ended.
    run(m_vm->selectSidebarItem(table()));
    run(m_vm->loadTableContent(table(), 0, false));
    run(m_vm->loadTableStructure(table()));
    QTRY_VERIFY(!m_vm->isLoading());
    // An empty name matches any name, so this finds a direct child of the footer by type alone.
    auto *controls = view->footerBar()->findChild<ContentFooterControls *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(controls->importButton()->isEnabled());
    controls->importButton()->click();
    QTRY_VERIFY(view->csvImportSheet() != nullptr);
    auto *sheet = qobject_cast<TableCSVImportSheet *>(view->csvImportSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->size(), QSize(920, 690));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // Its close button closes it and lets the control open a fresh one.
    sheet->close();
    // The view must let go of its pointer after the close. This is polled because it need not
    // happen within close() itself.
    QTRY_VERIFY(view->csvImportSheet() == nullptr);
    controls->importButton()->click();
    QTRY_VERIFY(view->csvImportSheet() != nullptr);
}

TEST_F(TableCSVImportSheetTest, TableNamesAndHeadersShowAsTyped)
{
    // No such table is made on the server; the window is built to show the name and is never asked
    // to import.
    const SidebarItem odd{m_database.name(), QStringLiteral("<b>t&amp;</b>"), SidebarItem::Kind::table};
    TableCSVImportSheet sheet(*m_vm, odd);
    // Reads a label as rich text would show it. A name put in unescaped would lose its tags and
    // have &amp; turned into a bare ampersand, so the comparison with the typed name would fail.
    const auto shownText = [&sheet](const char *name) {
        QTextDocument document;
        document.setHtml(sheet.findChild<QLabel *>(QString::fromLatin1(name))->text());
        return document.toPlainText();
    };
    EXPECT_EQ(shownText("sheetSubtitle"),
              QStringLiteral("Map a CSV file into ") + m_database.name()
                  + QStringLiteral(".<b>t&amp;</b> and import it in batches."));
    EXPECT_EQ(shownText("footerNote"), QStringLiteral("Target table: ") + m_database.name() + QStringLiteral(".<b>t&amp;</b>"));
}

TEST_F(TableCSVImportSheetTest, TenThousandColumnsStayAModelAndAView)
{
    openSheet();
    // Counted before the file is chosen, to compare with the number after 10,000 columns have been
    // loaded.
    const int widgetsBefore = int(m_sheet->findChildren<QWidget *>().size());
    QByteArray header, values;
    for (int i = 0; i < 10000; ++i) {
        // Builds c0,c1,… as the header and 0,1,… as the row, with a comma before each item but the
        // first. The last column is c9999 with the value 9999.
        header += (i ? "," : "") + QByteArray("c") + QByteArray::number(i);
        values += (i ? "," : "") + QByteArray::number(i);
    }
    choose(writeFile("wide.csv", header + '\n' + values + '\n'));
    ASSERT_TRUE(m_sheet->document().has_value());
    EXPECT_EQ(mappingModel()->rowCount(), 10000);
    EXPECT_EQ(m_sheet->findChild<QTableView *>(QStringLiteral("preview"))->model()->columnCount(), 10000);
    EXPECT_EQ(mappingModel()->index(9999, 0).data(CSVMappingListModel::sampleValueRole).toString(),
              QStringLiteral("9999"));
    // Rows are painted, not built: the sheet holds about as many widgets as before.
    EXPECT_LT(m_sheet->findChildren<QWidget *>().size(), widgetsBefore + 20);
    // Scrolling the sheet to the end paints the last rows.
    QScrollBar *bar = m_sheet->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // Rendering into a picture forces the painting now; the picture itself is not kept.
    m_sheet->grab();
}

TEST_F(TableCSVImportSheetTest, ResultNamesTheServersFirstWarning)
{
    // A session that turns bad values into warnings, on the view model's own connection.
    const DatabaseService::RowHandler ignore = [](const ResultRow &) {};
    // A session setting applies to one connection, so it goes through the view model's own
    // service, the one the import uses. It must be finished before the import starts.
    m_vm->db().runSimpleQuery(QStringLiteral("SET SESSION sql_mode = ''"), std::nullopt, ignore).waitForFinished();
    openSheet();
    // The first name has 50 characters for a VARCHAR(40) column, the second fits. That gives two
    // rows inserted and one warning.
    choose(writeFile("long.csv", "Customer Name\n" + QByteArray("x").repeated(50) + "\nBo\n"));
    QTest::keyClick(m_sheet.get(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(m_sheet->latestImportResult().has_value(), 30000);
    EXPECT_EQ(statusLine(0), QStringLiteral("2 inserted \u2022 1 warning"));
    EXPECT_EQ(statusLine(1), QStringLiteral("Rows 1-2: Data truncated for column 'customer_name' at row 1"));
    // A warning has its own colour, so it is not mistaken for a failure.
    EXPECT_EQ(m_sheet->findChild<SymbolTextLine *>(QStringLiteral("statusLine1"))->color(),
              QColor::fromRgbF(0.58, 0.33, 0.06));
    // The shortened row was stored along with the other one.
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("2"));
}
