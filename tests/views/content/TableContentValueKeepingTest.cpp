/*
 * Checks that editing a row never damages values the editor shows only in part or not as text at
 * all. One test walks a table of date and time values, each stored, opened in the row editor,
 * saved and read back over a second connection. The other does the same for binary and spatial
 * columns and also sends text for them straight to the view model, which must refuse it. Each
 * comparison uses the server's own text or hex, so a fault in how the program displays values
 * cannot hide a changed one.
 */
#include "TableContentFixture.h"

#include "support/WidgetPictures.h"

#include "viewmodel/BinaryValueEditing.h"
#include "views/content/RowEditorCard.h"
#include "views/content/RowEditorSheet.h"
#include "support/TaskWait.h"

#include <QDateTimeEdit>
#include <QLineEdit>

// What the row editor and the grid do with values they cannot show whole:
// every text the server writes for the date and time types, and binary and
// spatial values. Each case is checked by the server's own text or bytes
// before and after a save.
class TableContentValueKeeping : public TableContentFixture {
protected:
    void SetUp() override
    {
        TableContentFixture::SetUp();
        // Each column but the key accepts NULL because each test row fills only the id and one
        // other column. The timestamp spells out NULL DEFAULT NULL since MariaDB may otherwise
        // make such a column NOT NULL and fill in the current time.
        ASSERT_TRUE(admin()->exec(QStringLiteral(
            "CREATE TABLE moments (id INT PRIMARY KEY, note VARCHAR(10) NULL, d DATE NULL, dt DATETIME NULL,"
            " dt6 DATETIME(6) NULL, ts3 TIMESTAMP(3) NULL DEFAULT NULL, t TIME NULL, t6 TIME(6) NULL, y YEAR NULL)")));
        ASSERT_TRUE(admin()->exec(QStringLiteral(
            "CREATE TABLE blobs (id INT PRIMARY KEY, note VARCHAR(10) NULL, b BLOB NULL, vb VARBINARY(16) NULL,"
            " g GEOMETRY NULL)")));
    }

    RowEditorSheet *openEditRow(int row, const QString &column)
    {
        runMenu(row, columnOf(column), QStringLiteral("Edit Row\u2026"));
        // Waits with qWaitFor because the QTRY macros return without a value and cannot be used in
        // a function that returns one. After a timeout the result is null, so callers assert on it
        // before use.
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_view->editRowSheet() != nullptr; }, 10000));
        return static_cast<RowEditorSheet *>(m_view->editRowSheet());
    }

    static void save(RowEditorSheet *sheet)
    {
        // Only clicks. Saving goes on after this returns, so the caller waits for the sheet to
        // close before reading the server.
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    }
};

namespace {

// One stored value: how the row editor shows it, and the server's text
// after a save. A picker case is nudged one step on the section named; a
// text case is left alone while another column is saved.
struct StoredMoment {
    const char *column;
    const char *literal;  // as inserted, under an empty sql_mode
    const char *stored;   // the server's text of it
    QDateTimeEdit::Section nudged;  // NoSection: shown as text
    // Only the sign counts: a positive number presses Up once, anything else Down once. A 2 would
    // still move a single step.
    int steps;
    const char *shown;    // the picker's text, or the field's
    const char *after;    // the server's text after the save
};

// The place in this list gives the row its id, starting at 1, so an entry added in the middle
// shifts the ids below it, including the two picked for pictures. Picker cases hide something: dt
// shows 23:59 for 23:59:59, and one minute down must store 23:58:59 with its seconds kept. Text
// cases are values a QDateTimeEdit cannot hold, such as month or day zero, year 0, negative times
// and times from 24:00:00 up.
const StoredMoment storedMoments[] = {
    {"d", "'2024-12-31'", "2024-12-31", QDateTimeEdit::DaySection, -1, "2024-12-31", "2024-12-30"},
    {"dt", "'2024-12-31 23:59:59'", "2024-12-31 23:59:59", QDateTimeEdit::MinuteSection, -1, "2024-12-31 23:59",
     "2024-12-31 23:58:59"},
    {"dt6", "'2024-12-31 23:59:59.5'", "2024-12-31 23:59:59.500000", QDateTimeEdit::DaySection, -1,
     "2024-12-31 23:59", "2024-12-30 23:59:59.500000"},
    {"dt6", "'0001-01-01 00:00:00.000001'", "0001-01-01 00:00:00.000001", QDateTimeEdit::MinuteSection, 1,
     "0001-01-01 00:00", "0001-01-01 00:01:00.000001"},
    {"ts3", "'2024-02-29 12:00:00.125'", "2024-02-29 12:00:00.125", QDateTimeEdit::DaySection, -1, "2024-02-29 12:00",
     "2024-02-28 12:00:00.125"},
    {"t", "'23:59:59'", "23:59:59", QDateTimeEdit::MinuteSection, -1, "23:59", "23:58:59"},
    {"t6", "'00:00:00.000001'", "00:00:00.000001", QDateTimeEdit::MinuteSection, 1, "00:00", "00:01:00.000001"},
    {"d", "'0000-00-00'", "0000-00-00", QDateTimeEdit::NoSection, 0, "0000-00-00", "0000-00-00"},
    {"d", "'2024-00-15'", "2024-00-15", QDateTimeEdit::NoSection, 0, "2024-00-15", "2024-00-15"},
    {"d", "'0000-01-01'", "0000-01-01", QDateTimeEdit::NoSection, 0, "0000-01-01", "0000-01-01"},
    {"dt", "'0000-00-00 00:00:00'", "0000-00-00 00:00:00", QDateTimeEdit::NoSection, 0, "0000-00-00 00:00:00",
     "0000-00-00 00:00:00"},
    {"dt6", "'2024-05-00 10:00:00.25'", "2024-05-00 10:00:00.250000", QDateTimeEdit::NoSection, 0,
     "2024-05-00 10:00:00.250000", "2024-05-00 10:00:00.250000"},
    {"ts3", "'0000-00-00 00:00:00'", "0000-00-00 00:00:00.000", QDateTimeEdit::NoSection, 0,
     "0000-00-00 00:00:00.000", "0000-00-00 00:00:00.000"},
    {"t", "'-12:00:00'", "-12:00:00", QDateTimeEdit::NoSection, 0, "-12:00:00", "-12:00:00"},
    {"t", "'838:59:59'", "838:59:59", QDateTimeEdit::NoSection, 0, "838:59:59", "838:59:59"},
    {"t6", "'-838:59:59'", "-838:59:59.000000", QDateTimeEdit::NoSection, 0, "-838:59:59.000000",
     "-838:59:59.000000"},
    {"t6", "'24:00:00.5'", "24:00:00.500000", QDateTimeEdit::NoSection, 0, "24:00:00.500000", "24:00:00.500000"},
    {"t6", "'-00:00:00.5'", "-00:00:00.500000", QDateTimeEdit::NoSection, 0, "-00:00:00.500000", "-00:00:00.500000"},
    // SQL NULL shows as NULL: an empty field with "NULL" in grey.
    {"dt6", "NULL", "NULL", QDateTimeEdit::NoSection, 0, "", "NULL"},
};

}

TEST_F(TableContentValueKeeping, DateAndTimeCardsShowEveryServerTextAndKeepWhatThePickerHides)
{
    const auto connection = admin();
    // %1 is the column and %2 the id. IFNULL turns SQL NULL into the word NULL, so that case can
    // be compared as text like the others.
    const QString quotedValue = QStringLiteral("SELECT IFNULL(%1, 'NULL') FROM moments WHERE id = %2");
    int id = 0;
    for (const StoredMoment &c : storedMoments) {
        ++id;
        // The mode is emptied on this connection because the one set in the fixture belongs to
        // another session. Without it the server might refuse or change zero dates. All 19 rows
        // are stored before the table is opened and fit on one page of 100.
        ASSERT_TRUE(connection->exec(QStringLiteral("SET SESSION sql_mode = ''; INSERT INTO moments (id, %1) VALUES (%2, %3)")
                                         .arg(QLatin1String(c.column))
                                         .arg(id)
                                         .arg(QLatin1String(c.literal))));
    }
    open(table("moments"));
    id = 0;
    for (const StoredMoment &c : storedMoments) {
        ++id;
        const QString column = QLatin1String(c.column);
        SCOPED_TRACE(column.toStdString() + " = " + c.literal);
        const QString read = quotedValue.arg(column).arg(id);
        // Confirms what was stored before the editor touches it, so a failure here points at the
        // insert and not at the save.
        ASSERT_EQ(connection->value(read), QLatin1String(c.stored));
        // Ids start at 1 and grid rows at 0. This relies on the page listing the rows in key
        // order, also after each save.
        const int row = id - 1;
        RowEditorSheet *sheet = openEditRow(row, column);
        ASSERT_NE(sheet, nullptr);
        RowEditorCard *card = sheet->card(column);
        ASSERT_NE(card, nullptr);
        QDateTimeEdit *picker = card->picker();
        auto *field = card->findChild<QLineEdit *>(QStringLiteral("dateField"));
        const bool picked = c.nudged != QDateTimeEdit::NoSection;
        // The picker exists in each case and is merely hidden when the value is shown as text,
        // while the field may be missing when the picker is used. isVisibleTo(card) asks whether
        // the widget is hidden within its card, whether or not the sheet itself is on screen.
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->isVisibleTo(card), picked);
        ASSERT_EQ(field != nullptr && field->isVisibleTo(card), !picked);
        if (picked) {
            EXPECT_EQ(picker->text(), QLatin1String(c.shown));
            picker->setFocus();
            // The arrow key steps the current section, so the section is set after the focus. For
            // row 3, Day and Down turn 2024-12-31 23:59:59.500000 into 2024-12-30 with the same
            // time, although the picker shows neither seconds nor fraction.
            picker->setCurrentSection(c.nudged);
            QTest::keyClick(picker, c.steps > 0 ? Qt::Key_Up : Qt::Key_Down);
        } else {
            EXPECT_EQ(field->text(), QLatin1String(c.shown));
            // The placeholder is set for each text case, but Qt paints it only while the field is
            // empty, which among these cases is SQL NULL alone.
            EXPECT_EQ(field->placeholderText(), QStringLiteral("NULL"));
            // The moment itself is left alone and a note such as "n8" is typed, so there is
            // something to save and a trace that the save took place.
            QTest::keyClicks(sheet->card(QStringLiteral("note"))->lineEdit(), QStringLiteral("n%1").arg(id));
        }
        // Row 3 is a dt6 value in the picker and row 13 a zero timestamp shown as text, so there
        // is one picture of each kind.
        if (id == 3 || id == 13)
            sheet->grab().save(WidgetPictures::path(QStringLiteral("row-editor-moment-%1.png").arg(id)));
        save(sheet);
        // The sheet has to be gone before the next round. Otherwise openEditRow would find the old
        // one at once and hand it back for the wrong row.
        QTRY_VERIFY_WITH_TIMEOUT(m_view->editRowSheet() == nullptr, 10000);
        EXPECT_FALSE(m_vm->errorMessage().has_value()) << m_vm->errorMessage().value_or(QString()).toStdString();
        EXPECT_EQ(connection->value(read), QLatin1String(c.after));
        if (!picked) {
            // An unchanged moment alone would also fit a save that did nothing. The note shows
            // that the row really was written.
            EXPECT_EQ(connection->value(QStringLiteral("SELECT note FROM moments WHERE id = %1").arg(id)),
                      QStringLiteral("n%1").arg(id));
        }
    }
}

TEST_F(TableContentValueKeeping, BinaryAndSpatialCellsShowOneFormAndAreNeverWrittenFromText)
{
    const auto connection = admin();
    ASSERT_TRUE(connection->exec(QStringLiteral(
        "INSERT INTO blobs VALUES (1, NULL, X'000102', X'616263', ST_GeomFromText('POINT(1 2)')),"
        " (2, NULL, X'FF', X'00FF', NULL)")));
    // Puts each row into one string. CONCAT_WS skips NULL arguments, so the second row, without a
    // geometry, reads FF|00FF|NULL. The note goes through IFNULL, or an empty note would vanish
    // from the string as well.
    const QString bytesRead = QStringLiteral("SELECT CONCAT_WS('|', HEX(b), HEX(vb), HEX(g), IFNULL(note, 'NULL')) "
                                             "FROM blobs ORDER BY id");
    const std::optional<QList<QStringList>> before = connection->rows(bytesRead);
    ASSERT_TRUE(before.has_value());

    // The first visit shows what every later one shows.
    const auto shownPage = [this] {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_vm->isLoading() && m_vm->tableData().has_value(); }, 10000));
        QList<QStringList> rows;
        // The wait above can time out with no page. The empty list returned then makes the size
        // check fail instead of the optional being read without a value.
        if (!m_vm->tableData())
            return rows;
        for (qsizetype row = 0; row < m_vm->tableData()->rows.rowCount(); ++row)
            rows.append(m_vm->tableData()->rows.row(row));
        return rows;
    };
    // Only selects the table and does not use open(), which would also ask for the structure. The
    // page seen this way must match the one after a full open(), so the cell texts may not depend
    // on what an earlier visit left behind.
    run(m_vm->selectSidebarItem(table("blobs")));
    const QList<QStringList> firstVisit = shownPage();
    open(table("items"));
    open(table("blobs"));
    EXPECT_EQ(shownPage(), firstVisit);
    ASSERT_EQ(firstVisit.size(), 2);
    EXPECT_EQ(firstVisit[0][columnOf("b")], QStringLiteral("<BLOB 3 bytes>"));
    // The 16 is the length declared for the column and the 3 the bytes stored, X'616263'.
    EXPECT_EQ(firstVisit[0][columnOf("vb")], QStringLiteral("<VARBINARY(16) 3 bytes>"));
    // MariaDB keeps a geometry as a 4-byte SRID followed by its WKB form. For a point that is 1
    // byte for the byte order, 4 for the type and two 8-byte coordinates: 4 + 21 = 25.
    EXPECT_EQ(firstVisit[0][columnOf("g")], QStringLiteral("<GEOMETRY 25 bytes>"));

    // No inline editor opens on bytes: the reason shows instead.
    for (const QString &column : {QStringLiteral("b"), QStringLiteral("vb"), QStringLiteral("g")}) {
        SCOPED_TRACE(column.toStdString());
        doubleClick(0, columnOf(column));
        // The cast gives null both when nothing has the focus and when another kind of widget has
        // it, so this fails only if a line editor opened.
        EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr);
        ASSERT_NE(m_view->editUnavailableAlert(), nullptr);
        EXPECT_EQ(state().editUnavailableMessage(), std::optional<QString>(bytesNotEditedAsText()));
        if (column == QLatin1String("b"))
            m_view->editUnavailableAlert()->grab().save(WidgetPictures::path(QStringLiteral("bytes-not-edited.png")));
        // Closed in each round so that the next column's alert is a new one and not this one left
        // open.
        m_view->editUnavailableAlert()->reject();
    }

    // Edit Row offers no card for them; saving another column leaves them.
    RowEditorSheet *sheet = openEditRow(0, QStringLiteral("b"));
    ASSERT_NE(sheet, nullptr);
    // A null card is the expected result: with no card there is no text for these columns that a
    // save could write back.
    for (const char *column : {"b", "vb", "g"})
        EXPECT_EQ(sheet->card(QLatin1String(column)), nullptr) << column;
    QTest::keyClicks(sheet->card(QStringLiteral("note"))->lineEdit(), QStringLiteral("kept"));
    save(sheet);
    QTRY_VERIFY_WITH_TIMEOUT(m_view->editRowSheet() == nullptr, 10000);

    // Whatever reaches the view model with a text for them is refused.
    const QStringList shown = m_vm->tableData()->rows.row(1);
    // Calls the view model directly, past the grid that opens no editor. The text sent is the
    // placeholder with an x added, "<VARBINARY(16) 2 bytes>x", which must never be stored in place
    // of the bytes 00FF.
    const bool edited = waitForTask(m_vm->editCell(1, columnOf("vb"), shown[columnOf("vb")] + u'x', shown,
                                                      m_vm->tableData()->columns, m_vm->tableData()->rows.nullFlags(1)));
    EXPECT_FALSE(edited);
    EXPECT_EQ(m_vm->errorMessage(), std::optional<QString>(bytesNotEditedAsText()));
    const QList<bool> shownNulls = m_vm->tableData()->rows.nullFlags(1);
    QHash<QString, QString> values =
        AppViewModel::initialRowValues(shown, shownNulls, m_vm->tableData()->columns, m_vm->tableStructure());
    // The map starts from the row's initial values and b is the only one altered, so the refusal
    // can only come from the text given for b.
    values[QStringLiteral("b")] = QStringLiteral("text");
    EXPECT_FALSE(waitForTask(m_vm->updateRow(values, shown, shownNulls, m_vm->tableData()->columns, 0)));
    EXPECT_EQ(m_vm->errorMessage(), std::optional<QString>(bytesNotEditedAsText()));

    QList<QStringList> expected = *before;
    // The one difference allowed is the note typed into the first row, the only NULL in its
    // string. The bytes of both rows, and the second row's note, must be as they were before the
    // save and the two refused writes.
    expected[0][0].replace(QStringLiteral("|NULL"), QStringLiteral("|kept"));
    EXPECT_EQ(connection->rows(bytesRead), std::optional(expected));
}
