/*
 * Drives the sheet that shows the create statement of a table or view, first on hand-made details,
 * then on a view loaded through the model. The tests on hand-made details open a sheet through the
 * fixture's open(), send it clicks and keys, and read back its labels, code text and clipboard.
 * Copying puts the sheet into a timed confirmation, which runs out by itself or ends when the
 * sheet closes. The server test uses the factory function instead: a structure load fills the
 * model's table details, and a later load must reach the sheet that is already open.
 */
#include "views/structure/CreateStatementSheet.h"
#include "views/structure/ReadOnlyCodeView.h"
#include "views/structure/TableOptionsSheet.h"
#include "views/structure/TableOptionsSheetWiring.h"

#include "support/QtPrinters.h"
#include "support/WidgetPictures.h"
#include "viewmodel/TableFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

TableDetails withStatement(const QString &statement)
{
    TableDetails details;
    details.createStatement = statement;
    return details;
}

class CreateStatementSheetTest : public ::testing::Test {
protected:
    // Replaces the sheet of an earlier call, so a test may open several in turn. A failed ASSERT
    // here returns from this helper alone, not from the test that called it.
    void open(const TableDetails &details, const SidebarItem &item)
    {
        m_sheet = std::make_unique<CreateStatementSheet>(details, item);
        m_sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_sheet.get()));
    }
    QString definitionLabel() const
    {
        return m_sheet->findChild<QLabel *>(QStringLiteral("definitionLabel"))->text();
    }

    std::unique_ptr<CreateStatementSheet> m_sheet;
};

const SidebarItem orders{QStringLiteral("shop"), QStringLiteral("orders"), SidebarItem::Kind::table};
const SidebarItem recent{QStringLiteral("shop"), QStringLiteral("recent"), SidebarItem::Kind::view};

TEST_F(CreateStatementSheetTest, TitlesFollowTheKindOfTheItem)
{
    open(withStatement(QStringLiteral("CREATE TABLE `orders` (`id` int)")), orders);
    EXPECT_EQ(m_sheet->titleText(), QStringLiteral("Create Table"));
    EXPECT_EQ(m_sheet->subtitleText(), QStringLiteral("shop.orders"));
    EXPECT_EQ(definitionLabel(), QStringLiteral("Table Definition"));
    EXPECT_EQ(m_sheet->size(), QSize(620, 440));
    EXPECT_EQ(m_sheet->dismissButton()->text(), QStringLiteral("Done"));
    EXPECT_EQ(m_sheet->findChild<QLabel *>(QStringLiteral("readOnlyTag"))->text(), QStringLiteral("Read only"));
    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("create-statement-sheet.png")));
    WidgetPictures::saveDark(m_sheet.get(), WidgetPictures::path(QStringLiteral("create-statement-sheet-dark.png")));

    // The sheet stays open while its content is swapped: the titles follow the item and the code
    // follows the details, so both are set.
    m_sheet->setItem(recent);
    m_sheet->setDetails(withStatement(QStringLiteral("CREATE VIEW `recent` AS select 1")));
    EXPECT_EQ(m_sheet->titleText(), QStringLiteral("Create View"));
    EXPECT_EQ(m_sheet->subtitleText(), QStringLiteral("shop.recent"));
    EXPECT_EQ(definitionLabel(), QStringLiteral("View Definition"));
    EXPECT_EQ(m_sheet->codeView()->text(), QStringLiteral("CREATE VIEW `recent` AS select 1"));
}

TEST_F(CreateStatementSheetTest, CopyPutsTheShownTextOnTheClipboardAndSaysCopiedForAWhile)
{
    // The second round has an empty statement: the sheet shows a placeholder sentence, and Copy
    // hands over that sentence.
    for (const QString &statement : {QStringLiteral("CREATE TABLE `t` (\n  `id` int\n)"), QString()}) {
        SCOPED_TRACE(statement.toStdString());
        open(withStatement(statement), orders);
        const QString shown = statement.isEmpty() ? QStringLiteral("No create statement available.") : statement;
        EXPECT_EQ(m_sheet->codeView()->text(), shown);
        QApplication::clipboard()->clear();
        // Started before the click, so the measured time can't come out shorter than the
        // confirmation itself.
        QElapsedTimer since;
        since.start();
        QTest::mouseClick(m_sheet->copyButton(), Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), shown);
        EXPECT_EQ(m_sheet->copyButton()->text(), QStringLiteral("Copied"));
        // A second copy copies again without prolonging the confirmation.
        QTest::qWait(600);
        QApplication::clipboard()->clear();
        QTest::mouseClick(m_sheet->copyButton(), Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), shown);
        QTRY_COMPARE_WITH_TIMEOUT(m_sheet->copyButton()->text(), QStringLiteral("Copy"), 5000);
        EXPECT_GE(since.elapsed(), CreateStatementSheet::copiedMilliseconds);
        // Had the second click restarted the timer, the label could not have turned back before
        // 600 ms plus a full confirmation had passed.
        EXPECT_LT(since.elapsed(), 600 + CreateStatementSheet::copiedMilliseconds);
        EXPECT_FALSE(m_sheet->didCopy());
    }
}

TEST_F(CreateStatementSheetTest, ClosingEndsTheConfirmation)
{
    open(withStatement(QStringLiteral("CREATE TABLE t (id int)")), orders);
    QTest::mouseClick(m_sheet->copyButton(), Qt::LeftButton);
    ASSERT_TRUE(m_sheet->didCopy());
    m_sheet->codeView()->setFocus();
    QTest::keyClick(m_sheet->codeView(), Qt::Key_Escape);
    EXPECT_TRUE(m_sheet->isVisible());
    // With Ctrl held the same key closes the sheet, although the code view has the focus.
    QTest::keyClick(m_sheet->codeView(), Qt::Key_Escape, Qt::ControlModifier);
    QTRY_VERIFY(!m_sheet->isVisible());
    EXPECT_FALSE(m_sheet->didCopy());
    EXPECT_EQ(m_sheet->copyButton()->text(), QStringLiteral("Copy"));
}

TEST_F(CreateStatementSheetTest, ABigStatementWithLongLinesScrollsBothWays)
{
    QString statement = QStringLiteral("CREATE TABLE `wide` (\n");
    // Grows the text to at least 204800 characters. The size before each append serves as the
    // column number, so names differ: the header has 22 characters, which makes the first column
    // c22. The 300 x's make each of these lines wider than the sheet.
    while (statement.size() < 200 * 1024)
        statement += QStringLiteral("  `c%1` varchar(255) NOT NULL DEFAULT '%2',\n").arg(statement.size()).arg(QString(300, u'x'));
    statement += QStringLiteral("  `id` int\n)");
    open(withStatement(statement), orders);
    ReadOnlyCodeView *code = m_sheet->codeView();
    // Lets pending layout work run before the scroll ranges are read.
    QApplication::processEvents();
    EXPECT_EQ(code->text(), statement);
    EXPECT_GT(code->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(code->verticalScrollBar()->maximum(), 0);
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("typed"));
    EXPECT_EQ(code->text(), statement);
}

class CreateStatementServer : public TableFixture {};

TEST_F(CreateStatementServer, AViewShowsTheStatementTheStructureLoadFetched)
{
    // Before the test selects an item the factory returns null, so a caller has to check the
    // result.
    EXPECT_EQ(makeCreateStatementSheet(*m_model, nullptr), nullptr);
    // The structure tab is stored before the selection, so that selecting the view also loads the
    // details checked below.
    m_model->storeActiveTab(ContentTab::structure);
    run(m_model->selectSidebarItem(view(QStringLiteral("v"))));
    ASSERT_TRUE(m_model->tableDetails().has_value());
    EXPECT_EQ(makeTableOptionsSheet(*m_model, nullptr), nullptr);
    // Made without a parent, so the unique_ptr is the sole owner.
    const std::unique_ptr<CreateStatementSheet> sheet(makeCreateStatementSheet(*m_model, nullptr));
    ASSERT_NE(sheet, nullptr);
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Create View"));
    EXPECT_EQ(sheet->subtitleText(), m_database.name() + QStringLiteral(".v"));
    EXPECT_TRUE(sheet->codeView()->text().startsWith(QStringLiteral("CREATE"))) << sheet->codeView()->text().toStdString();
    EXPECT_TRUE(sheet->codeView()->text().contains(QStringLiteral("VIEW `v`")));
    QTest::mouseClick(sheet->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), m_model->tableDetails()->createStatement);

    // A reload of the same view shows its new statement.
    m_database.exec(QStringLiteral("CREATE OR REPLACE VIEW v AS SELECT id FROM t"));
    // Nothing is called on the sheet here; it has to pick up the new details from the model by
    // itself.
    run(m_model->loadTableStructure(view(QStringLiteral("v"))));
    EXPECT_EQ(sheet->codeView()->text(), m_model->tableDetails()->createStatement);
    EXPECT_FALSE(sheet->codeView()->text().contains(QStringLiteral("note")));
}
}
