/*
 * Checks that rules entered in the filter sheet select the right rows on a real server. SetUp
 * creates a small table with awkward names and values and selects it in the view model; openSheet
 * then builds a sheet from the model's columns, rules and saved filters. Applying only stores the
 * rules and the join mode in the model, and loadedIDs afterwards loads page 0 with them and
 * returns the first column. So each check runs in the order open, enter, apply, load.
 */
#include "TableFilterSheetFixture.h"

#include "viewmodel/TableFixture.h"

#include "model/ContentTab.h"
#include "support/WidgetPictures.h"
#include "views/content/DateValueInput.h"

namespace {

// The sheet's rules, typed by a user, filtering a real table page: hostile
// column names and values reach the server only as quoted names and
// literals, and select exactly the rows they describe.
class TableFilterSheetServer : public TableFixture {
protected:
    void SetUp() override
    {
        // The base class comes first, because the lines below use its database and view model.
        TableFixture::SetUp();
        // Names and values are escaped twice, for C++ and for SQL. The first column is really i`d,
        // row 1 holds x' OR '1'='1, and row 3 holds back\slash %_ with a single backslash.
        m_database.exec(QStringLiteral(
            "CREATE TABLE h (`i``d` INT PRIMARY KEY, `a&b` VARCHAR(40), `it's` DATE NULL);"
            "INSERT INTO h VALUES (1, 'x'' OR ''1''=''1', '2026-01-02'), (2, 'plain', NULL),"
            " (3, 'back\\\\slash %_', '2026-01-03'), (4, 'x', '2026-01-02')"));
        m_item = table(QStringLiteral("h"));
        // Selecting the table while the structure tab is active fills tableStructure, from which
        // openSheet takes the columns. The tab goes back to content once they are there.
        m_model->storeActiveTab(ContentTab::structure);
        run(m_model->selectSidebarItem(m_item));
        ASSERT_EQ(m_model->tableStructure().size(), 3) << m_model->errorMessage().value_or(QString()).toStdString();
        m_model->storeActiveTab(ContentTab::content);
    }

    // Starts from the rules and join mode the model holds, so a reopened sheet shows what was
    // applied last unless the model's filters are changed in between.
    void openSheet()
    {
        TableFilterSheet::Setup setup;
        setup.table = m_item;
        setup.columns = m_model->tableStructure();
        setup.initialFilters = m_model->tableFilters();
        setup.initialJoinMode = m_model->tableFilterJoinMode();
        setup.savedFilters = m_model->savedFiltersForCurrentTable(m_item);
        setup.onSaveFilter = [this](const QString &name, const QList<TableFilterRule> &rules, TableFilterJoinMode mode) {
            m_model->saveTableFilter(name, m_item, rules, mode);
            // The sheet got its list of saved filters at setup, so the longer list has to be
            // handed to it after a save.
            m_sheet->setSavedFilters(m_model->savedFiltersForCurrentTable(m_item));
        };
        setup.onApply = [this](const QList<TableFilterRule> &rules, TableFilterJoinMode mode) {
            m_model->setTableFilters(rules);
            m_model->setTableFilterJoinMode(mode);
        };
        m_sheet = std::make_unique<TableFilterSheet>(std::move(setup));
        m_sheet->show();
        m_sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_sheet.get()));
    }

    // Loads page 0 under the filters now in the model and returns the first column, which is the
    // id in the tables used here.
    QStringList loadedIDs()
    {
        run(m_model->loadTableContent(m_item, 0, false));
        EXPECT_EQ(m_model->errorMessage(), std::nullopt) << m_model->errorMessage().value_or(QString()).toStdString();
        QStringList ids;
        for (qsizetype row = 0; row < m_model->tableData()->rows.rowCount(); ++row)
            ids.append(m_model->tableData()->rows.cell(row, 0));
        return ids;
    }

    TableFilterRuleCard *card(int index) const { return m_sheet->ruleCards().value(index); }

    SidebarItem m_item;
    std::unique_ptr<TableFilterSheet> m_sheet;
};

TEST_F(TableFilterSheetServer, TypedRulesSelectExactlyTheirRowsInEverySQLMode)
{
    struct Case {
        QString column;
        QString op;
        QString value;  // typed, unless empty
        QStringList ids;
    };
    // Each value is meant as one literal. For example, i`d greater than "2) OR (1=1" is compared
    // as the number 2 the text begins with and gives rows 3 and 4; as SQL it would give all four.
    // "Starts With" x finds row 4 and also row 1, whose value begins with x.
    const QList<Case> cases = {
        {QStringLiteral("a&b"), QStringLiteral("Equals"), QStringLiteral("x' OR '1'='1"), {"1"}},
        {QStringLiteral("a&b"), QStringLiteral("Equals"), QStringLiteral("back\\slash %_"), {"3"}},
        {QStringLiteral("a&b"), QStringLiteral("Contains"), QStringLiteral("' OR"), {"1"}},
        {QStringLiteral("a&b"), QStringLiteral("Starts With"), QStringLiteral("x"), {"1", "4"}},
        {QStringLiteral("i`d"), QStringLiteral("Greater Than"), QStringLiteral("2) OR (1=1"), {"3", "4"}},
        {QStringLiteral("it's"), QStringLiteral("Is Null"), QString(), {"2"}},
    };
    // Under NO_BACKSLASH_ESCAPES the server takes a backslash as an ordinary character, so a
    // literal written for the default mode would mean something else there. DEFAULT is a keyword
    // and stands without quotes, while the mode name is a string and brings its own.
    for (const char *mode : {"DEFAULT", "'NO_BACKSLASH_ESCAPES'"}) {
        const QueryResult set =
            m_model->db().executeQuery(QStringLiteral("SET SESSION sql_mode = ") + QLatin1String(mode)).result();
        ASSERT_FALSE(set.error.has_value());
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(mode) + " / " + c.column.toStdString() + " " + c.op.toStdString());
            // Drops the rules of the case before, so that the sheet opens with its starter rule
            // and card 0 is that one.
            m_model->setTableFilters({});
            openSheet();
            TableFilterRuleCard *rule = card(0);
            ASSERT_NE(rule, nullptr);
            // The column goes first: its type decides which operators are offered, and changing it
            // can replace the operator.
            SheetDriving::choose(rule->columnMenu(), c.column);
            SheetDriving::choose(rule->operatorMenu(), c.op);
            // "Is Null" takes no value and its value field is hidden, so nothing is typed for it.
            if (!c.value.isEmpty())
                SheetDriving::type(rule->valueInput()->field(), c.value);
            SheetDriving::click(m_sheet->applyButton());
            EXPECT_EQ(loadedIDs(), c.ids);
            m_sheet.reset();
        }
    }
}

TEST_F(TableFilterSheetServer, AnyModeAndAPickedDateFilterTheServersRows)
{
    openSheet();
    SheetDriving::choose(card(0)->columnMenu(), QStringLiteral("it's"));
    // An empty value stands as text; "Now" brings the picker.
    SheetDriving::click(card(0)->valueInput()->nowButton());
    QDateTimeEdit *picker = card(0)->valueInput()->picker();
    ASSERT_NE(picker, nullptr);
    // Typed into the picker section by section, as a user would: 2026-01-02.
    picker->setFocus();
    const QList<std::pair<QDateTimeEdit::Section, QString>> sections = {
        {QDateTimeEdit::YearSection, QStringLiteral("2026")},
        {QDateTimeEdit::MonthSection, QStringLiteral("01")},
        {QDateTimeEdit::DaySection, QStringLiteral("02")}};
    for (const auto &[section, digits] : sections) {
        // The digits replace the selected section, so no part of the current date that "Now"
        // brought is left over.
        picker->setSelectedSection(section);
        QTest::keyClicks(picker, digits);
    }
    // The column is a DATE, so the value written to the rule has no time part.
    EXPECT_EQ(m_sheet->state().rules()[0].value, QStringLiteral("2026-01-02"));
    SheetDriving::click(m_sheet->addRuleButton());
    SheetDriving::choose(card(1)->columnMenu(), QStringLiteral("a&b"));
    SheetDriving::choose(card(1)->operatorMenu(), QStringLiteral("Equals"));
    SheetDriving::type(card(1)->valueInput()->field(), QStringLiteral("plain"));
    // Segment 1 is "Match Any", which joins the two rules by OR.
    SheetDriving::click(m_sheet->joinModeControl()->segment(1));

    // Saved through the view model and listed again in the open sheet.
    SheetDriving::type(m_sheet->savedFiltersCard()->nameField(), QStringLiteral("dates or plain"));
    SheetDriving::click(m_sheet->savedFiltersCard()->saveNewButton());
    // The row is there because onSaveFilter gave the sheet the model's new list.
    ASSERT_EQ(m_sheet->savedFiltersCard()->rows().size(), 1);
    EXPECT_EQ(m_sheet->savedFiltersCard()->rows()[0]->summaryLabel()->text(), QStringLiteral("2 rules · Match Any"));

    SheetDriving::click(m_sheet->applyButton());
    // The date 2026-01-02 stands in rows 1 and 4, and "plain" in row 2. Row 3 has the next day and
    // other text, so it is the one left out.
    EXPECT_EQ(loadedIDs(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));
}

TEST_F(TableFilterSheetServer, AnExactMomentWithAFractionIsMatchedTypedOrNudged)
{
    // The three rows differ only in seconds or fraction. Row 2 would be found if the fraction were
    // lost, and row 3 if the seconds were, so row 1 alone means that the whole moment was
    // compared.
    m_database.exec(QStringLiteral(
        "CREATE TABLE m (id INT PRIMARY KEY, at DATETIME(6) NULL);"
        "INSERT INTO m VALUES (1, '2024-12-31 23:59:59.5'), (2, '2024-12-31 23:59:59'), (3, '2024-12-31 23:59:00.5')"));
    // The same steps as in SetUp, now for the new table, so that openSheet gets its columns.
    m_item = table(QStringLiteral("m"));
    m_model->storeActiveTab(ContentTab::structure);
    run(m_model->selectSidebarItem(m_item));
    m_model->storeActiveTab(ContentTab::content);
    openSheet();
    SheetDriving::choose(card(0)->columnMenu(), QStringLiteral("at"));
    SheetDriving::choose(card(0)->operatorMenu(), QStringLiteral("Equals"));
    QLineEdit *typed = card(0)->valueInput()->dateInput()->field();
    // The rule is still empty, so the date input shows its text field and not the picker.
    ASSERT_TRUE(typed->isVisibleTo(m_sheet.get()));
    SheetDriving::type(typed, QStringLiteral("2024-12-31 23:59:59.5"));
    SheetDriving::click(m_sheet->applyButton());
    EXPECT_EQ(loadedIDs(), QStringList{QStringLiteral("1")});

    // The server's own text shows in the picker, and a nudge there and back
    // keeps its fraction.
    m_model->setTableFilters({filterRule(QStringLiteral("at"), TableFilterOperator::equals,
                                         QStringLiteral("2024-12-31 23:59:59.500000"))});
    openSheet();
    QDateTimeEdit *picker = card(0)->valueInput()->picker();
    ASSERT_TRUE(picker->isVisibleTo(m_sheet.get()));
    // The picker shows minutes at the finest. The seconds and the fraction are kept by the input
    // and not by the visible text.
    EXPECT_EQ(picker->text(), QStringLiteral("2024-12-31 23:59"));
    picker->setFocus();
    picker->setCurrentSection(QDateTimeEdit::MinuteSection);
    QTest::keyClick(picker, Qt::Key_Down);
    // One minute down turns 23:59 into 23:58, while the hidden :59.500000 stays as it was.
    EXPECT_EQ(m_sheet->state().rules()[0].value, QStringLiteral("2024-12-31 23:58:59.500000"));
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(m_sheet->state().rules()[0].value, QStringLiteral("2024-12-31 23:59:59.500000"));
    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("filter-fraction.png")));
    SheetDriving::click(m_sheet->applyButton());
    // The stored .5 and the written .500000 are the same moment in a DATETIME(6) column.
    EXPECT_EQ(loadedIDs(), QStringList{QStringLiteral("1")});
}

} // namespace
