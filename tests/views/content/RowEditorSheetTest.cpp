/*
 * Exercises a sheet that edits or inserts one table row through a card per column, from opening
 * and scrolling to the values that reach the save. Tests describe the columns and starting values,
 * open the sheet, and act on the inputs inside the cards. The sheet's state holds the texts by
 * column name, and a submission passes them through the optional check to the probe m_saves, which
 * records them. Auto-increment columns get no card. In a wide table the cards appear gradually,
 * while the state has its values from the start.
 */
#include "EditorSheetFixture.h"

#include "support/QtPrinters.h"
#include "support/WidgetPictures.h"

#include "model/DateValueText.h"
#include "views/common/RawTextEdit.h"
#include "views/content/DateValueInput.h"
#include "views/content/RowEditorCard.h"
#include "views/content/RowEditorSheet.h"
#include "views/common/WrappedTextLabel.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>

namespace {

using Values = RowEditorSetup::Values;

// A column carrying this text gets no card, and its value does not take part in the form.
const QString autoIncrement = QStringLiteral("auto_increment");

// Leaves the check and the scroll field for the test to set before open, which supplies the save
// action.
RowEditorSetup setupOf(QList<ColumnInfo> structure, Values initialValues = {}, bool newRow = false)
{
    RowEditorSetup setup;
    setup.title = newRow ? QStringLiteral("Add Row") : QStringLiteral("Edit Row");
    setup.subtitle = newRow ? QStringLiteral("Insert a new record into the selected table.")
                            : QStringLiteral("Update the selected record in the current table.");
    setup.submitLabel = newRow ? QStringLiteral("Insert") : QStringLiteral("Save Changes");
    setup.structure = std::move(structure);
    setup.initialValues = std::move(initialValues);
    setup.newRow = newRow;
    return setup;
}

class RowEditorSheetTest : public EditorSheetFixture<RowEditorSheet, Values> {
protected:
    // Records a failure naming the field if there is no card, but still returns null, so callers
    // must ask for a column that has one.
    RowEditorCard *card(const QString &field) const
    {
        RowEditorCard *found = m_sheet->card(field);
        EXPECT_NE(found, nullptr) << field.toStdString();
        return found;
    }
    QPushButton *submitButton() const { return m_sheet->submitButton(); }
    QScrollBar *scrollBar() const { return m_sheet->form()->verticalScrollBar(); }
    // How far the card's middle lies from the middle of the visible form.
    int offCentre(const QString &field) const
    {
        // Mapping to the viewport takes the scroll position into account. A card whose middle is
        // at y 250 in a viewport 400 high gives 50, and a card above the middle gives a negative
        // number.
        const QWidget *viewport = m_sheet->form()->viewport();
        const RowEditorCard *target = card(field);
        return target->mapTo(viewport, target->rect().center()).y() - viewport->height() / 2;
    }
};

TEST_F(RowEditorSheetTest, TableOfOnlyAutoIncrementColumnsShowsAnEmptyFormThatCannotSubmit)
{
    RowEditorSetup setup = setupOf({columnInfo("id", "int", false, "NULL", autoIncrement)}, {{"id", "5"}}, true);
    // Names a column without a card, and here there is no other card to fall back on, so the form
    // has to stay at 0.
    setup.initialScrollField = QStringLiteral("id");
    open(setup);
    EXPECT_TRUE(m_sheet->cards().isEmpty());
    EXPECT_FALSE(submitButton()->isEnabled());
    submitByKey();
    // Gives a submission that was wrongly let through time to show before the checks.
    QTest::qWait(50);
    EXPECT_TRUE(m_saves.calls().isEmpty());
    EXPECT_TRUE(m_sheet->isVisible());
    EXPECT_EQ(scrollBar()->value(), 0);
}

TEST_F(RowEditorSheetTest, ScrollRunCentresTheTargetCard)
{
    QList<ColumnInfo> structure;
    for (int i = 0; i < 30; ++i) {
        // Places middleSeq between c14 and c15, so the next column with a card is c15.
        if (i == 15)
            structure.append(columnInfo("middleSeq", "int", false, "NULL", autoIncrement));
        structure.append(columnInfo(QStringLiteral("c%1").arg(i), "int"));
    }
    structure.prepend(columnInfo("firstSeq", "int", false, "NULL", autoIncrement));
    structure.append(columnInfo("lastSeq", "int", false, "NULL", autoIncrement));
    // A column without a card leads to the next card, as middleSeq does to c15, or to the last
    // card if none follows, as lastSeq does to c29. An unknown name leaves the form at its start,
    // where c0 is.
    const struct {
        const char *name;
        std::optional<QString> field;
        QString target;
    } cases[] = {
        {"an editable column", "c12", "c12"},
        {"auto-increment inside", "middleSeq", "c15"},
        {"auto-increment last", "lastSeq", "c29"},
        {"auto-increment first", "firstSeq", "c0"},
        {"unknown name", "nope", "c0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RowEditorSetup setup = setupOf(structure);
        setup.initialScrollField = c.field;
        open(setup);
        // Centred where the form can scroll that far, else at its end.
        const bool atEnd = c.target == "c29";
        const bool atStart = c.target == "c0";
        if (atEnd) {
            QTRY_COMPARE(scrollBar()->value(), scrollBar()->maximum());
        } else if (atStart) {
            QTRY_COMPARE(scrollBar()->value(), 0);
        } else {
            // One pixel of slack covers the rounding when odd heights are halved.
            QTRY_VERIFY(std::abs(offCentre(c.target)) <= 1);
        }
        // The later attempts keep it there.
        QTest::qWait(1100);
        if (!atEnd && !atStart) {
            EXPECT_LE(std::abs(offCentre(c.target)), 1);
        }
        m_sheet->reject();
    }
    // Without a field nothing scrolls.
    open(setupOf(structure));
    QTest::qWait(300);
    EXPECT_EQ(scrollBar()->value(), 0);
    // Shows that the form could have scrolled; without this, a value of 0 would prove nothing.
    EXPECT_GT(scrollBar()->maximum(), 0);
}

TEST_F(RowEditorSheetTest, AddRowStartsAtDefaultsAndEditRowShowsNullEmpty)
{
    const QList<ColumnInfo> structure{columnInfo("id", "int", false, "NULL", autoIncrement),
                                      columnInfo("count", "int", false, "0"), columnInfo("name", "varchar(20)"),
                                      columnInfo("note", "varchar(20)", true)};
    open(setupOf(structure, {}, true));
    // Four columns give three cards, because id is auto-increment.
    EXPECT_EQ(m_sheet->cards().size(), 3);
    EXPECT_EQ(card("count")->lineEdit()->text(), "0");
    EXPECT_EQ(card("name")->lineEdit()->text(), "NULL");
    EXPECT_EQ(card("note")->lineEdit()->text(), "NULL");
    // Erased, the default shows as the placeholder.
    card("count")->lineEdit()->selectAll();
    type(card("count")->lineEdit(), QString());
    // The key goes to the focused widget, where it erases the whole selection.
    press(Qt::Key_Backspace);
    EXPECT_EQ(card("count")->lineEdit()->text(), "");
    EXPECT_EQ(card("count")->lineEdit()->placeholderText(), "0");
    // The state holds the empty text itself. The default "0" is only displayed as a placeholder
    // and is not put back as the value.
    EXPECT_EQ(m_sheet->state().text("count"), "");
    m_sheet->reject();

    // Values and NULL flags follow the order of these names. The fourth flag marks note as NULL,
    // so its field starts empty, with "NULL" only as placeholder.
    const QStringList columns{"id", "count", "name", "note"};
    const Values start =
        AppViewModel::initialRowValues({"3", "4", "Ann", "NULL"}, {false, false, false, true}, columns, structure);
    open(setupOf(structure, start));
    EXPECT_EQ(card("note")->lineEdit()->text(), "");
    EXPECT_EQ(card("note")->lineEdit()->placeholderText(), "NULL");
    EXPECT_EQ(card("name")->lineEdit()->text(), "Ann");
    EXPECT_EQ(card("name")->lineEdit()->placeholderText(), "NULL");
    m_sheet->reject();
    // The text "NULL" starts as that text, never as the NULL placeholder.
    open(setupOf(structure, AppViewModel::initialRowValues({"3", "4", "NULL", "NULL"}, {}, columns, structure)));
    EXPECT_EQ(card("name")->lineEdit()->text(), "NULL");
    EXPECT_EQ(card("note")->lineEdit()->text(), "NULL");
}

TEST_F(RowEditorSheetTest, DateButtonsWriteTheirPatternsAndClearEmptiesNullableColumns)
{
    const QList<ColumnInfo> structure{columnInfo("d", "date", true), columnInfo("dt", "datetime"),
                                      columnInfo("t", "time(3)", true), columnInfo("req", "date")};
    open(setupOf(structure, {{"d", "2024-03-05"}, {"dt", "2024-03-05 14:07:09"}, {"t", "14:07:09"}, {"req", "2024-01-01"}}));
    // req is not nullable, so it offers no way to clear it.
    EXPECT_EQ(card("req")->clearButton(), nullptr);
    EXPECT_EQ(card("d")->nowButton()->text(), "Today");
    EXPECT_EQ(card("dt")->nowButton()->text(), "Today");
    EXPECT_EQ(card("t")->nowButton()->text(), "Now");
    EXPECT_EQ(card("d")->picker()->displayFormat(), "yyyy-MM-dd");
    EXPECT_EQ(card("dt")->picker()->displayFormat(), "yyyy-MM-dd HH:mm");
    EXPECT_EQ(card("t")->picker()->displayFormat(), "HH:mm");
    EXPECT_TRUE(card("d")->picker()->calendarPopup());
    EXPECT_FALSE(card("t")->picker()->calendarPopup());
    // The picker shows minutes only; the seconds of the starting text, 09, are left out of its
    // display.
    EXPECT_EQ(card("dt")->picker()->text(), "2024-03-05 14:07");

    QTest::mouseClick(card("d")->clearButton(), Qt::LeftButton);
    EXPECT_EQ(m_sheet->state().text("d"), "");
    // NULL shows as NULL, never as a date the clock gave.
    EXPECT_FALSE(card("d")->dateInput()->showsPicker());
    EXPECT_EQ(card("d")->dateInput()->field()->text(), "");
    EXPECT_EQ(card("d")->dateInput()->field()->placeholderText(), "NULL");

    // The bounds are a second wider on each side, so a click that falls close to a change of
    // second still lies between them.
    const QDateTime before = currentWallClockReading().addSecs(-1);
    for (const QString field : {"d", "dt", "t"})
        QTest::mouseClick(card(field)->nowButton(), Qt::LeftButton);
    const QDateTime after = currentWallClockReading().addSecs(1);
    // Compares texts instead of dates. The formats are zero-padded with the largest unit first, so
    // readings of the same day sort as text in the order of time.
    const auto within = [&](const QString &field, const QString &format) {
        const QString text = m_sheet->state().text(field);
        const QString low = before.toString(format);
        const QString high = after.toString(format);
        EXPECT_TRUE(text >= low && text <= high) << field.toStdString() << ": " << text.toStdString();
    };
    within("d", "yyyy-MM-dd");
    // The written text must carry the seconds that the picker hides: "2024-03-05 14:07" would sort
    // before a lower bound of "2024-03-05 14:07:08" and fail.
    within("dt", "yyyy-MM-dd HH:mm:ss");
    within("t", "HH:mm:ss");
    // Now that the value is a date again, the picker replaces the text field that clearing had
    // brought up.
    EXPECT_TRUE(card("d")->dateInput()->showsPicker());
}

TEST_F(RowEditorSheetTest, FailingCheckShowsMessagesAndTypingRemovesOnlyItsOwn)
{
    const QList<ColumnInfo> structure{columnInfo("a", "int"), columnInfo("b", "int"), columnInfo("d", "date")};
    // Each value fails for its column: "x" and "y" are not integers, and 2023 is not a leap year,
    // so it has no February 29.
    RowEditorSetup setup = setupOf(structure, {{"a", "x"}, {"b", "y"}, {"d", "2023-02-29"}});
    setup.validate = [&structure](const Values &values) { return AppViewModel::validateEditedRow(values, structure); };
    open(setup);
    card("a")->lineEdit()->setFocus();
    submitByKey();
    // The check runs before the save, and its messages stop the submission before the probe is
    // called.
    EXPECT_TRUE(m_saves.calls().isEmpty());
    for (const QString field : {"a", "b"}) {
        EXPECT_TRUE(card(field)->messageLabel()->isVisibleTo(m_sheet.get()));
        EXPECT_EQ(card(field)->messageLabel()->text(), field + " expects an integer.");
    }
    EXPECT_EQ(card("d")->messageLabel()->text(), "d: 2023-02-29 is not a valid date.");

    // Makes the text "x1", which is still no integer. The message therefore goes because the field
    // was edited, not because a new check passed.
    type(card("a")->lineEdit(), "1");
    EXPECT_FALSE(card("a")->messageLabel()->isVisibleTo(m_sheet.get()));
    EXPECT_TRUE(card("b")->messageLabel()->isVisibleTo(m_sheet.get()));
    // A value written by the button counts as an edit just as typing does, so it removes the
    // message too.
    QTest::mouseClick(card("d")->nowButton(), Qt::LeftButton);
    EXPECT_FALSE(card("d")->messageLabel()->isVisibleTo(m_sheet.get()));
    EXPECT_TRUE(card("b")->messageLabel()->isVisibleTo(m_sheet.get()));
    // Nothing typed is lost.
    EXPECT_EQ(card("a")->lineEdit()->text(), "x1");
    EXPECT_EQ(card("b")->lineEdit()->text(), "y");
}

TEST_F(RowEditorSheetTest, OneSubmissionAtATimeAndSuccessCloses)
{
    open(setupOf({columnInfo("s", "varchar(9)", true)}, {{"s", "v"}}));
    m_saves.hold();
    card("s")->lineEdit()->setFocus();
    submitByKey();
    // Arrives while the first save is held and must be dropped, which the single recorded call
    // below confirms.
    submitByKey();
    EXPECT_FALSE(submitButton()->isEnabled());
    EXPECT_TRUE(m_sheet->cancelButton()->isEnabled());
    EXPECT_EQ(m_saves.calls().size(), 1);
    m_saves.release(false);
    QTRY_VERIFY(submitButton()->isEnabled());
    EXPECT_TRUE(m_sheet->isVisible());

    QTest::mouseClick(submitButton(), Qt::LeftButton);
    QTRY_VERIFY(!m_sheet->isVisible());
    EXPECT_EQ(m_sheet->result(), QDialog::Accepted);
    // Two equal entries: the failed save and the retry by click. The outer parentheses keep the
    // commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(m_saves.calls(), (QList<Values>{{{"s", "v"}}, {{"s", "v"}}}));
}

TEST_F(RowEditorSheetTest, BannerFollowsTheTabErrorAndReopeningClearsIt)
{
    open(setupOf({columnInfo("s", "varchar(9)", true)}));
    EXPECT_FALSE(bannerShown());
    // The markup and the entity must come out of the banner as the same characters, neither
    // interpreted nor escaped.
    m_vm->setErrorMessage(QStringLiteral("Duplicate entry 'x' for key 'PRIMARY' <b>&amp;</b>"));
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(m_sheet->banner()->message(), "Duplicate entry 'x' for key 'PRIMARY' <b>&amp;</b>");
    m_vm->setErrorMessage(std::nullopt);
    EXPECT_FALSE(bannerShown());

    // A failed save leaves the caller's message up, the values as typed.
    m_saves.setAnswer(false);
    type(card("s")->lineEdit(), "abc");
    m_vm->setErrorMessage(QStringLiteral("Insert failed"));
    submitByKey();
    QTRY_VERIFY(submitButton()->isEnabled());
    EXPECT_TRUE(bannerShown());
    // The column has no starting value, so its field began with the text "NULL", and typing was
    // added after it.
    EXPECT_EQ(card("s")->lineEdit()->text(), "NULLabc");
    m_sheet->reject();
    reopen();
    EXPECT_FALSE(bannerShown());
    // Opening clears the view model's error as well; hiding only the banner would leave the old
    // message behind it.
    EXPECT_EQ(m_vm->errorMessage(), std::nullopt);
    EXPECT_EQ(card("s")->lineEdit()->text(), "NULL");
}

TEST_F(RowEditorSheetTest, TextsReachTheSaveExactlyAsGivenOrTyped)
{
    // A QLineEdit holds 32,767 characters by default, so this value would be cut short if the card
    // kept that limit.
    const QString longValue = QString(40'000, u'v');
    // Mixes \r\n, a lone \r, a no-break space and U+2028, so a conversion to one kind of line
    // break or space would show in the saved text.
    const QString multiLine = QStringLiteral("one\r\ntwo\rthree\u00A0four\u2028five\r\nsix");
    // A line break inside a value that is edited in a one-line field; it must survive both an
    // untouched save and an edit.
    const QString brokenLine = QStringLiteral("a\nb");
    const QList<ColumnInfo> structure{columnInfo("long", "varchar(50000)"), columnInfo("body", "mediumtext"),
                                      columnInfo("line", "varchar(9)"),
                                      columnInfo("blob", "blob", true)};
    const Values start{{"long", longValue}, {"body", multiLine}, {"line", brokenLine}, {"blob", "<BLOB 12 bytes>"}};
    open(setupOf(structure, start));
    EXPECT_EQ(card("long")->lineEdit()->text(), longValue);
    submitByKey();
    ASSERT_EQ(m_saves.calls().size(), 1);
    // Nothing was edited, so the whole map has to come back equal, including the blob's text.
    EXPECT_EQ(m_saves.calls()[0], start);

    reopen();
    card("long")->lineEdit()->end(false);
    type(card("long")->lineEdit(), "!");
    RawTextEdit *body = card("body")->textEdit();
    body->setFocus();
    QTextCursor cursor(body->document());
    // Position 1 is after the "o", so typing "x" turns "one" into "oxne".
    cursor.setPosition(1);
    body->setTextCursor(cursor);
    type(body, "x");
    // Each line break counts as one position in the document: "oxne" and its break take 5, "two"
    // and its break 4, and "th" 2, which makes 11. Return therefore splits "three" into "th" and
    // "ree".
    cursor.setPosition(11);
    body->setTextCursor(cursor);
    press(Qt::Key_Return);
    card("line")->lineEdit()->end(false);
    type(card("line")->lineEdit(), "c");
    submitByKey();
    QTRY_COMPARE(m_saves.calls().size(), 2);
    EXPECT_EQ(m_saves.calls()[1].value("long"), longValue + "!");
    // The new break is saved as \r\n, while the lone \r before it and the U+2028 after it stay as
    // they were.
    EXPECT_EQ(m_saves.calls()[1].value("body"), QStringLiteral("oxne\r\ntwo\rth\r\nree\u00A0four\u2028five\r\nsix"));
    EXPECT_EQ(m_saves.calls()[1].value("line"), QStringLiteral("a\nbc"));
    EXPECT_EQ(m_saves.calls()[1].value("blob"), "<BLOB 12 bytes>");
}

TEST_F(RowEditorSheetTest, TextsNoPickerShowsStandAsTextAndStayAsTheyWere)
{
    // QDate has no month or day 0, and QTime runs only from 00:00 to just before 24:00, so the
    // zero date, 838:59:59 and -01:00:00 cannot be put in a picker.
    const QList<ColumnInfo> structure{columnInfo("zero", "date"), columnInfo("fraction", "datetime(6)"),
                                      columnInfo("long", "time"), columnInfo("negative", "time"),
                                      columnInfo("empty", "datetime", true), columnInfo("old", "date")};
    const Values start{{"zero", "0000-00-00"}, {"fraction", "2024-03-05 14:07:09.123456"}, {"long", "838:59:59"},
                       {"negative", "-01:00:00"}, {"empty", ""}, {"old", "1000-01-01"}};
    open(setupOf(structure, start));
    for (const QString field : {"zero", "long", "negative", "empty"}) {
        EXPECT_FALSE(card(field)->dateInput()->showsPicker()) << field.toStdString();
        EXPECT_EQ(card(field)->dateInput()->field()->text(), start.value(field)) << field.toStdString();
    }
    EXPECT_EQ(card("fraction")->picker()->text(), "2024-03-05 14:07");
    // QDateTimeEdit starts with a minimum date in 1752, so showing the year 1000 needs a lower
    // minimum on the card's picker.
    EXPECT_EQ(card("old")->picker()->text(), "1000-01-01");
    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("row-editor-date-texts.png")));
    // Passing through every input writes nothing either.
    for (RowEditorCard *each : m_sheet->cards()) {
        DateValueInput *input = each->dateInput();
        if (input->showsPicker())
            input->picker()->setFocus();
        else
            input->field()->setFocus();
        // Leaving by Tab ends the editing of the input, a moment at which a picker or field could
        // write back a reformatted text.
        press(Qt::Key_Tab);
    }
    EXPECT_EQ(m_sheet->state().values(), start);
    submitByKey();
    ASSERT_EQ(m_saves.calls().size(), 1);
    EXPECT_EQ(m_saves.calls()[0], start);

    // A pick writes the picked reading with the seconds and the fraction it
    // does not show; a typed text stays in its field as typed.
    reopen();
    QDateTimeEdit *picker = card("old")->picker();
    picker->setFocus();
    // Up steps only the current section, so the day goes from 01 to 02 while month and year stay.
    picker->setCurrentSection(QDateTimeEdit::DaySection);
    press(Qt::Key_Up);
    EXPECT_EQ(m_sheet->state().text("old"), "1000-01-02");
    picker = card("fraction")->picker();
    picker->setFocus();
    picker->setCurrentSection(QDateTimeEdit::MinuteSection);
    press(Qt::Key_Up);
    // QTime keeps only milliseconds, so the last three digits of .123456 cannot come from the
    // picker's reading and have to be carried over from the starting text.
    EXPECT_EQ(m_sheet->state().text("fraction"), "2024-03-05 14:08:09.123456");
    QLineEdit *typed = card("zero")->dateInput()->field();
    typed->selectAll();
    type(typed, "2024-05-06");
    EXPECT_EQ(m_sheet->state().text("zero"), "2024-05-06");
    // The typed text is a date a picker could hold, yet the field must not be swapped for a picker
    // while the user is typing in it.
    EXPECT_FALSE(card("zero")->dateInput()->showsPicker());
    EXPECT_EQ(typed->text(), "2024-05-06");
}

// Add Row: times of a day or more, negative times and zero dates are typed
// in the field beside the picker's place, and neither the pickers of the
// other cards, nor passing through, nor the field's own echo reformat them;
// they go exactly as typed. A reading a picker can hold is typed the same way
// and also stays as typed.
TEST_F(RowEditorSheetTest, NewRowKeepsTypedTimesAndDatesNoPickerHolds)
{
    const Values typed{{"long", "838:59:59"},
                       {"hundred", "100:00:00.5"},
                       {"negative", "-838:59:59"},
                       {"small", "-00:00:01"},
                       {"zero", "0000-00-00"},
                       {"zeroStamp", "0000-00-00 00:00:00"},
                       {"plain", "09:05:03"}};
    // Only picked has a date as its default, so it alone opens with a picker. The others start at
    // "NULL" and therefore show their text fields.
    const QList<ColumnInfo> structure{columnInfo("long", "time", true),         columnInfo("hundred", "time(1)", true),
                                      columnInfo("negative", "time", true),     columnInfo("small", "time", true),
                                      columnInfo("zero", "date", true),         columnInfo("zeroStamp", "datetime", true),
                                      columnInfo("plain", "time", true),        columnInfo("picked", "date", false, "2024-01-01")};
    open(setupOf(structure, {}, true));
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_FALSE(card(it.key())->dateInput()->showsPicker());
        QLineEdit *field = card(it.key())->dateInput()->field();
        field->setFocus();
        // Selects the starting text so that the typed one replaces it instead of being added to
        // it.
        field->selectAll();
        type(field, it.value());
        EXPECT_EQ(field->text(), it.value());
        EXPECT_FALSE(card(it.key())->dateInput()->showsPicker());
    }
    // Another card's picker moves; every typed text stays.
    QDateTimeEdit *picker = card("picked")->picker();
    picker->setFocus();
    picker->setCurrentSection(QDateTimeEdit::DaySection);
    press(Qt::Key_Up);
    EXPECT_EQ(m_sheet->state().text("picked"), "2024-01-02");
    for (RowEditorCard *each : m_sheet->cards()) {
        DateValueInput *input = each->dateInput();
        (input->showsPicker() ? static_cast<QWidget *>(input->picker()) : input->field())->setFocus();
        press(Qt::Key_Tab);
    }
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        EXPECT_EQ(card(it.key())->dateInput()->field()->text(), it.value()) << it.key().toStdString();
    submitByKey();
    ASSERT_EQ(m_saves.calls().size(), 1);
    // The save must hold the typed texts and the one picked date and nothing else, eight columns
    // in all.
    Values expected = typed;
    expected.insert("picked", "2024-01-02");
    EXPECT_EQ(m_saves.calls()[0], expected);
}

TEST_F(RowEditorSheetTest, PlainReturnAndEscapeNeitherSubmitNorCloseButTheCloseButtonCancels)
{
    open(setupOf({columnInfo("s", "varchar(9)", true), columnInfo("d", "date", true)}, {{"s", "a"}}));
    // Covers both a plain field and the text field of a date input. QDialog by itself closes on
    // Escape and presses its default button on Return or Enter, so these keys must not have that
    // effect from either input.
    for (QWidget *target : {static_cast<QWidget *>(card("s")->lineEdit()), static_cast<QWidget *>(card("d")->dateInput()->field())}) {
        target->setFocus();
        press(Qt::Key_Return);
        press(Qt::Key_Enter, Qt::KeypadModifier);
        press(Qt::Key_Escape);
    }
    QTest::qWait(50);
    EXPECT_TRUE(m_sheet->isVisible());
    EXPECT_TRUE(m_saves.calls().isEmpty());

    cancelByKey();
    // The button's shortcut presses it visibly, a moment later.
    QTRY_VERIFY(!m_sheet->isVisible());
    EXPECT_EQ(m_sheet->result(), QDialog::Rejected);

    reopen();
    m_saves.hold();
    submitByKey();
    ASSERT_TRUE(m_saves.isWaiting());
    // Closing the window counts as a cancel even while a save is pending. It hides the sheet at
    // once, so no wait is needed, unlike with the shortcut.
    m_sheet->close();
    EXPECT_FALSE(m_sheet->isVisible());
    m_saves.release(true);
    QTRY_VERIFY(!m_saves.isWaiting());
    // The successful answer has been given by now; the wait leaves time for it to act, and the
    // result must still be Rejected.
    QTest::qWait(20);
    EXPECT_EQ(m_sheet->result(), QDialog::Rejected);

    // Gone altogether while saving: the save ends without a crash.
    reopen();
    m_saves.hold();
    submitByKey();
    ASSERT_TRUE(m_saves.isWaiting());
    m_sheet.reset();
    m_saves.release(true);
    QTRY_VERIFY(!m_saves.isWaiting());
}

TEST_F(RowEditorSheetTest, NamesAndTypesShowAsTyped)
{
    // Names with an ampersand, markup, quotes, right-to-left letters and an entity. They also
    // serve as keys for finding the cards, so they have to match unchanged there too.
    const QStringList names{"a&b", "<b>bold</b>", "it's `q` \"x\"", "שלום עולם", "&amp;"};
    QList<ColumnInfo> structure;
    for (const QString &name : names)
        structure.append(columnInfo(name, "enum('<i>','&')", true, "NULL", "", name == "a&b" ? "PRI" : ""));
    RowEditorSetup setup = setupOf(structure);
    setup.title = QStringLiteral("Edit <b>row</b> & more");
    setup.submitLabel = QStringLiteral("Save & Close");
    open(setup);
    // Qt reads a single "&" in a button's text as the mark of a shortcut letter, so it is doubled
    // here and the user sees "Save & Close".
    EXPECT_EQ(submitButton()->text(), "Save && Close");
    EXPECT_EQ(m_sheet->findChild<WrappedTextLabel *>("sheetTitle")->text(), setup.title);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(card(name)->findChild<WrappedTextLabel *>("columnName")->text(), name);
        EXPECT_EQ(card(name)->findChild<WrappedTextLabel *>("columnType")->text(), "enum('<i>','&')");
        EXPECT_EQ(card(name)->lineEdit()->placeholderText(), "NULL");
    }
    // Collects the text of every label in the card, so the badges are found whatever their order.
    // "PK" comes from the column's key "PRI".
    const QList<QLabel *> badges = card("a&b")->findChildren<QLabel *>();
    QStringList texts;
    for (const QLabel *badge : badges)
        texts.append(badge->text());
    EXPECT_TRUE(texts.contains("nullable"));
    EXPECT_TRUE(texts.contains("PK"));
}

TEST_F(RowEditorSheetTest, WideTableOpensWithTheFirstCardsAndBuildsTheRestBetweenEvents)
{
    QList<ColumnInfo> structure;
    // Even columns are text and odd ones dates. Only the even ones get a starting value below, so
    // c298 starts as "v298" and c299 has none.
    for (int i = 0; i < 300; ++i)
        structure.append(columnInfo(QStringLiteral("c%1").arg(i), i % 2 ? "date" : "varchar(9)", true));
    Values start;
    Values expected;
    for (int i = 0; i < 300; ++i) {
        const QString field = QStringLiteral("c%1").arg(i);
        if (i % 2 == 0)
            start.insert(field, QStringLiteral("v%1").arg(i));
        // An unreadable date text (here the default's "NULL") stays as it was.
        expected.insert(field, i % 2 == 0 ? start.value(field) : QStringLiteral("NULL"));
    }
    RowEditorSetup setup = setupOf(structure, start);
    setup.initialScrollField = QStringLiteral("c250");
    open(setup);
    // Opening waits for the window to become active and so already runs events. More than the
    // first cards may exist by now, which is why only the full number is ruled out.
    EXPECT_LT(m_sheet->cards().size(), 300);
    // Saving needs no card: the values are there from the start.
    EXPECT_EQ(m_sheet->state().text("c298"), "v298");
    // The minute is an upper limit, not a fixed wait: the test goes on as soon as the last card is
    // built.
    QTRY_VERIFY_WITH_TIMEOUT(m_sheet->isComplete(), 60000);
    EXPECT_EQ(card("c298")->lineEdit()->text(), "v298");
    EXPECT_TRUE(card("c298")->isVisibleTo(m_sheet.get()));
    // The target card is centred once it exists.
    QTRY_VERIFY(std::abs(offCentre("c250")) <= 1);
    submitByKey();
    QTRY_COMPARE(m_saves.calls().size(), 1);
    // Compares all 300 values, so building the cards, scrolling and submitting must not have
    // changed a single one.
    EXPECT_EQ(m_saves.calls()[0], expected);
}

} // namespace
