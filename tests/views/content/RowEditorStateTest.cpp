/*
 * Checks the state behind the row editor: how a column's description decides its input,
 * placeholder and scroll target, and how edited texts pass through checking into an asynchronous
 * save. The fixture makes a view model for each test, plugs the save probe in as the submit action
 * and loads the editor before handing it over. A test then edits by column name, submits, and
 * compares what the probe recorded with the texts and messages the editor still holds. Saves are
 * coroutines, so tests that hold one wait on the event loop before judging how it ended.
 */
#include "SaveProbe.h"

#include "viewmodel/ViewModelFixture.h"

#include "support/QtPrinters.h"

#include "model/DateValueText.h"
#include "views/content/RowEditorState.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

using Values = RowEditorState::Values;
using InputKind = RowEditorState::InputKind;

const QString autoIncrement = QStringLiteral("auto_increment");

// Without a validate function a submit goes straight on to the save. The submit action is left
// empty here, for state() to fill in.
RowEditorSetup setupOf(QList<ColumnInfo> structure, Values initialValues = {}, bool newRow = false,
                       std::function<Values(const Values &)> validate = {})
{
    RowEditorSetup setup;
    setup.structure = std::move(structure);
    setup.initialValues = std::move(initialValues);
    setup.newRow = newRow;
    setup.validate = std::move(validate);
    return setup;
}

class RowEditorStateTest : public ViewModelFixture {
protected:
    void SetUp() override { m_vm = newViewModel(); }

    std::unique_ptr<RowEditorState> state(RowEditorSetup setup)
    {
        // Only an empty action is replaced, so a setup that brings its own keeps it.
        if (!setup.onSubmit)
            setup.onSubmit = m_saves.action();
        auto made = std::make_unique<RowEditorState>(*m_vm, std::move(setup));
        // Loading sets the starting texts and clears the tab's error, so anything a test wants to
        // see cleared must be set before it calls state().
        made->load();
        return made;
    }

    std::unique_ptr<AppViewModel> m_vm;
    // All editors made in one test report here, so calls add up across them.
    SaveProbe<Values> m_saves;
};

TEST_F(RowEditorStateTest, ColumnsGetCardsInputsPlaceholdersAndBadgesByTheirDescription)
{
    // Types match in either case and without their size: DATE and datetime(6) both get date
    // inputs. The placeholder is the default as it stands, so the text NULL is shown, while an
    // absent default, as for the varchar column, gives an empty one. The key matches in either
    // case too: "pri" counts as primary, "UNI" does not.
    const struct {
        ColumnInfo column;
        InputKind kind;
        QString placeholder;
        bool primaryKey;
    } cases[] = {
        {columnInfo("d", "DATE"), InputKind::dateOnly, "NULL", false},
        {columnInfo("dt", "datetime(6)", true), InputKind::dateAndTime, "NULL", false},
        {columnInfo("ts", "TIMESTAMP", false, "current_timestamp()"), InputKind::dateAndTime, "current_timestamp()", false},
        {columnInfo("t", "time(3)", false, "00:00:00"), InputKind::timeOnly, "00:00:00", false},
        // Base names decide: an enum member never makes a date or a text.
        {columnInfo("e", "enum('date','text')", false, "date"), InputKind::oneLine, "date", false},
        {columnInfo("y", "year(4)"), InputKind::oneLine, "NULL", false},
        {columnInfo("tt", "tinytext", true), InputKind::multiLine, "NULL", false},
        {columnInfo("x", "TEXT"), InputKind::multiLine, "NULL", false},
        {columnInfo("m", "mediumtext"), InputKind::multiLine, "NULL", false},
        {columnInfo("l", "longtext"), InputKind::multiLine, "NULL", false},
        {columnInfo("j", "json"), InputKind::multiLine, "NULL", false},
        {columnInfo("b", "blob"), InputKind::oneLine, "NULL", false},
        {columnInfo("k", "int(11)", false, "0", "", "pri"), InputKind::oneLine, "0", true},
        {columnInfo("u", "varchar(10)", false, std::nullopt, "", "UNI"), InputKind::oneLine, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column.field.toStdString());
        EXPECT_EQ(RowEditorState::inputKind(c.column), c.kind);
        EXPECT_EQ(RowEditorState::placeholder(c.column), c.placeholder);
        EXPECT_EQ(RowEditorState::isPrimaryKey(c.column), c.primaryKey);
    }

    // The two auto-increment columns differ in the case of their extra text and both drop out,
    // leaving the others in their order.
    const QList<ColumnInfo> structure{columnInfo("id", "int", false, "NULL", "AUTO_INCREMENT"), columnInfo("a", "int"),
                                      columnInfo("b", "int"), columnInfo("seq", "int", false, "NULL", autoIncrement)};
    QStringList names;
    for (const ColumnInfo &column : RowEditorState::editableColumns(structure))
        names.append(column.field);
    EXPECT_EQ(names, (QStringList{"a", "b"}));
}

TEST_F(RowEditorStateTest, ScrollTargetFollowsTheNamedColumnOrItsNearestEditableNeighbour)
{
    const ColumnInfo id = columnInfo("id", "int", false, "NULL", autoIncrement);
    const ColumnInfo seq = columnInfo("seq", "int", false, "NULL", autoIncrement);
    const ColumnInfo a = columnInfo("a", "int");
    const ColumnInfo b = columnInfo("b", "int");
    // For seq in a, id, seq, b the target is b, one step away, not a, two steps away. With seq at
    // the end nothing follows it, so the target is the column before. An unknown name, which
    // includes one in the wrong case, falls back to the first editable column, and a table without
    // editable columns has no target.
    const struct {
        const char *name;
        QList<ColumnInfo> structure;
        std::optional<QString> field;
        std::optional<QString> target;
    } cases[] = {
        {"no field", {id, a, b}, std::nullopt, std::nullopt},
        {"an editable column", {id, a, b}, "b", "b"},
        {"auto-increment first", {id, a, b}, "id", "a"},
        {"auto-increment last", {a, b, seq}, "seq", "b"},
        {"auto-increment between", {a, id, seq, b}, "seq", "b"},
        {"unknown name", {id, a, b}, "nope", "a"},
        {"case matters", {id, a, b}, "B", "a"},
        {"all auto-increment", {id, seq}, "id", std::nullopt},
        {"all auto-increment, unknown name", {id, seq}, "x", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RowEditorState::scrollTarget(c.structure, c.field), c.target);
    }
}

TEST_F(RowEditorStateTest, LoadingClearsTheTabErrorAndStartsFromGivenTextsThenDefaults)
{
    m_vm->setErrorMessage(QStringLiteral("An earlier failure"));
    // The given text wins over the default for v, the absent default of w becomes an empty text,
    // and the text given for id is dropped because an auto-increment column is not edited.
    const auto editor = state(setupOf({columnInfo("id", "int", false, "NULL", autoIncrement),
                                       columnInfo("n", "int", false, "0"), columnInfo("s", "varchar(5)"),
                                       columnInfo("v", "varchar(5)", true), columnInfo("w", "varchar(5)", false, std::nullopt)},
                                      {{"v", "given"}, {"id", "7"}}));
    EXPECT_EQ(m_vm->errorMessage(), std::nullopt);
    EXPECT_EQ(editor->values(), (Values{{"n", "0"}, {"s", "NULL"}, {"v", "given"}, {"w", ""}}));
}

TEST_F(RowEditorStateTest, UserChangesStoreTextsAndRemoveOnlyTheirOwnMessage)
{
    const ColumnInfo date = columnInfo("d", "date", true);
    const ColumnInfo dateTime = columnInfo("dt", "datetime");
    const ColumnInfo time = columnInfo("t", "time");
    // Complains about every value it gets, so each edit below can be seen to remove one message
    // and leave the rest.
    const auto everyValueWrong = [](const Values &values) {
        Values messages;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            messages.insert(it.key(), it.key() + QStringLiteral(" is wrong."));
        return messages;
    };
    // Qt's date type has no year 0 and its time type ends at 23 hours, so the first and last of
    // these texts would be lost if loading converted them and wrote them back.
    const auto editor = state(setupOf({date, dateTime, time, columnInfo("n", "int")},
                                      {{"d", "0000-00-00"}, {"dt", "2024-03-05 14:07"}, {"t", "838:59:59"}}, false,
                                      everyValueWrong));
    // Showing writes nothing.
    EXPECT_EQ(editor->text("d"), "0000-00-00");
    EXPECT_EQ(editor->text("t"), "838:59:59");

    editor->submit();
    EXPECT_EQ(editor->validationErrors().size(), 4);
    editor->setText("n", "5");
    editor->clear(date);
    editor->setToNow(time);
    // Setting a text, clearing and setting to now each take away the message of their own column:
    // four less three leaves the one for dt.
    EXPECT_EQ(editor->validationErrors(), (Values{{"dt", "dt is wrong."}}));
    EXPECT_EQ(editor->text("n"), "5");
    // Clearing stores an empty text, not NULL, even though the column allows NULL.
    EXPECT_EQ(editor->text("d"), "");
    // The clock moves on during the test, so only the shape is compared: no fraction and no date.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(editor->text("t")).hasMatch()) << editor->text("t").toStdString();
    editor->setText("dt", "1000-01-01 23:59:58");
    EXPECT_EQ(editor->text("dt"), "1000-01-01 23:59:58");
    EXPECT_TRUE(editor->validationErrors().isEmpty());
    editor->setToNow(date);
    EXPECT_EQ(editor->text("d"), currentWallClockReading().date().toString(Qt::ISODate));
}

// The map the check and the save receive, for a new row and an existing one.
TEST_F(RowEditorStateTest, NewRowHandsOverOnlyChangedColumnsAndNotNullColumnsWithoutDefault)
{
    // In a new row the server can fill literal, expression and stamp from their defaults, and
    // nullable may be left out. required has neither way out, so it is handed over untouched, with
    // the text NULL.
    const QList<ColumnInfo> structure{
        columnInfo("id", "int", false, "NULL", autoIncrement),
        columnInfo("literal", "int", false, "5"),
        columnInfo("expression", "char(36)", false, "uuid()"),
        columnInfo("stamp", "datetime(6)", false, "current_timestamp(6)"),
        columnInfo("nullable", "varchar(9)", true),
        columnInfo("required", "varchar(9)"),
        columnInfo("generated", "int", false, "NULL", "STORED GENERATED"),
        columnInfo("changed", "varchar(9)", true, "x"),
        columnInfo("changedBack", "varchar(9)", true, "y"),
        columnInfo("blob", "blob", true),
    };
    const Values initial{{"blob", "<BLOB 12 bytes>"}};
    // changedBack goes from y to other and back to y. A new row leaves it out, so a change is
    // judged by the final text against the starting one, not by whether the field was touched.
    const auto edit = [&](RowEditorState &editor) {
        editor.setText("changed", "typed");
        editor.setText("changedBack", "other");
        editor.setText("changedBack", "y");
    };
    for (const bool newRow : {true, false}) {
        SCOPED_TRACE(newRow ? "new row" : "existing row");
        const auto editor = state(setupOf(structure, initial, newRow));
        edit(*editor);
        // The generated column has no card and no value either way.
        const Values expected = newRow ? Values{{"required", "NULL"}, {"changed", "typed"}}
                                       : Values{{"literal", "5"},     {"expression", "uuid()"},
                                                {"stamp", "current_timestamp(6)"},
                                                {"nullable", "NULL"}, {"required", "NULL"},
                                                {"changed", "typed"}, {"changedBack", "y"},
                                                {"blob", "<BLOB 12 bytes>"}};
        EXPECT_EQ(editor->submittedValues(), expected);
        editor->submit();
        // Stops the test here if nothing was saved, as last() must not be called on an empty list.
        ASSERT_FALSE(m_saves.calls().isEmpty());
        EXPECT_EQ(m_saves.calls().last(), expected);
    }
    // A placeholder typed over goes as typed.
    const auto editor = state(setupOf(structure, initial, true));
    editor->setText("blob", "abc");
    EXPECT_EQ(editor->submittedValues(), (Values{{"required", "NULL"}, {"blob", "abc"}}));
}

TEST_F(RowEditorStateTest, SubmitChecksFirstAndRunsOneSaveAtATime)
{
    const QList<ColumnInfo> structure{columnInfo("n", "int")};
    // The check captures structure by reference, so structure has to be declared before the editor
    // and outlive it.
    const auto editor = state(setupOf(structure, {}, false, [&](const Values &values) {
        return AppViewModel::validateEditedRow(values, structure);
    }));
    QSignalSpy submitted(editor.get(), &RowEditorState::submitted);

    // The column starts with the text NULL but does not allow it, so the check yields a message
    // and the save is never reached.
    editor->submit();
    EXPECT_EQ(editor->validationErrors(), (Values{{"n", "n does not allow NULL."}}));
    EXPECT_TRUE(m_saves.calls().isEmpty());

    editor->setText("n", "12");
    // Holding must come before the submit, or the probe would answer at once and there would be no
    // running save to observe.
    m_saves.hold();
    editor->submit();
    EXPECT_TRUE(editor->isSubmitting());
    EXPECT_FALSE(editor->canSubmit());
    // A submit during a running save is dropped, not queued: the count stays at one.
    editor->submit();
    EXPECT_EQ(m_saves.calls().size(), 1);
    // A failed save ends the submitting state but sends no signal and keeps the typed text for
    // another try.
    m_saves.release(false);
    QTRY_VERIFY(!editor->isSubmitting());
    EXPECT_TRUE(submitted.isEmpty());
    EXPECT_EQ(editor->text("n"), "12");

    // The release also ended the hold, so this save answers true at once and brings the calls to
    // two.
    editor->submit();
    QTRY_COMPARE(submitted.size(), 1);
    EXPECT_EQ(m_saves.calls().size(), 2);
}

TEST_F(RowEditorStateTest, SaveEndingAfterCancelOrDestructionChangesNothing)
{
    auto editor = state(setupOf({columnInfo("s", "varchar(4)", true)}));
    QSignalSpy submitted(editor.get(), &RowEditorState::submitted);
    m_saves.hold();
    editor->submit();
    // Dismissing does not stop the save. It still ends the submitting state, but its success is no
    // longer announced.
    editor->dismiss();
    m_saves.release(true);
    QTRY_VERIFY(!editor->isSubmitting());
    EXPECT_TRUE(submitted.isEmpty());

    m_saves.hold();
    // Loading again lets the dismissed editor submit once more, as the waiting save shows.
    editor->load();
    editor->submit();
    ASSERT_TRUE(m_saves.isWaiting());
    editor.reset();
    m_saves.release(true);
    // The probe stops waiting only when the suspended action runs on, so this shows the save
    // finishing with its editor gone.
    QTRY_VERIFY(!m_saves.isWaiting());
}

} // namespace
