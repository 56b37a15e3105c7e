/*
 * Tests the editor sheet for triggers, events, procedures and functions at two levels. The first
 * fixture opens the editor alone and hands it a save callback that records its arguments and
 * answers true or false, so form rules can be checked without a statement being sent. The second
 * reaches the editor through the browser sheet: a save goes through the view model to the server,
 * a success closes the editor and refreshes the browser, and a failure leaves the editor open with
 * an error banner. Server results arrive later, so those tests poll for the editor to vanish or
 * the model to go idle before they check anything.
 */
#include "DatabaseObjectsFixture.h"

#include "support/WidgetPictures.h"

#include "views/common/ErrorRow.h"
#include "views/common/RawTextEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>

namespace {

using Kind = DatabaseObjectInfo::Kind;
using Mode = DatabaseObjectEditorMode;

// Wraps a fixed value in a task that finishes without waiting for anything, so the editor gets its
// answer at once.
QCoro::Task<bool> answer(bool value)
{
    co_return value;
}

// The editor over the window, alone; saves are recorded and answered.
class DatabaseObjectEditorSheetTest : public DatabaseObjectsFixture {
protected:
    // The editor was built on the fixture's model and window, so it goes before the base class
    // takes those down. Deleting is harmless when the editor is already gone, because the QPointer
    // is null by then.
    void TearDown() override
    {
        delete m_editor;
        DatabaseObjectsFixture::TearDown();
    }

    // Opens the editor with a save callback that notes the arguments and returns the chosen
    // answer: true lets the editor close, false keeps it open. It overwrites m_editor, so a test
    // that opens a second editor deletes the first one itself. EXPECT is used because ASSERT can't
    // be used in a function that returns a value.
    DatabaseObjectEditorSheet *openEditor(const Mode &mode, bool answerWith = true)
    {
        m_editor = new DatabaseObjectEditorSheet(
            *m_model, mode,
            [this, answerWith](Kind kind, QString name, QString definition) {
                m_saves.append({kind, name, definition});
                return answer(answerWith);
            },
            &m_window);
        m_editor->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_editor));
        return m_editor;
    }
    void chooseType(const QString &title)
    {
        QComboBox *picker = m_editor->typePicker();
        const int index = picker->findText(title);
        ASSERT_GE(index, 0);
        picker->setCurrentIndex(index);
        // Setting the index from code doesn't emit activated, which Qt keeps for a choice made by
        // the user, so it is emitted by hand.
        emit picker->activated(index);
    }
    // Clears the field with a key press, puts the name in as one piece, then emits textEdited with
    // the final text, the signal that stands for an edit by the user.
    void typeName(const QString &name)
    {
        m_editor->nameField()->selectAll();
        QTest::keyClick(m_editor->nameField(), Qt::Key_Backspace);
        m_editor->nameField()->insert(name);
        emit m_editor->nameField()->textEdited(m_editor->nameField()->text());
    }
    // Inserting over a full selection replaces the old text, and an empty string simply removes
    // it, which the empty-definition case relies on.
    void typeDefinition(const QString &text)
    {
        m_editor->definitionEditor()->selectAll();
        m_editor->definitionEditor()->insertPlainText(text);
    }
    QString shownDefinition() const { return m_editor->definitionEditor()->rawText(); }

    struct Save {
        Kind kind;
        QString name;
        QString definition;
    };
    // Turns null when the sheet is deleted, whoever deletes it.
    QPointer<DatabaseObjectEditorSheet> m_editor;
    QList<Save> m_saves;
};

TEST_F(DatabaseObjectEditorSheetTest, ANewTriggerOpensOnItsTemplate)
{
    openEditor(Mode::create(Kind::trigger));
    EXPECT_EQ(m_editor->titleText(), "New Trigger");
    EXPECT_EQ(m_editor->subtitleText(), "Create a database object from a starter template.");
    EXPECT_EQ(m_editor->primaryButton()->text(), "Create");
    EXPECT_EQ(m_editor->dismissButton()->text(), "Cancel");
    EXPECT_EQ(m_editor->typePicker()->currentText(), "Trigger");
    EXPECT_EQ(m_editor->typePicker()->width(), 160);
    EXPECT_EQ(m_editor->nameField()->text(), "trg_new_object");
    EXPECT_EQ(m_editor->nameField()->placeholderText(), "object_name");
    // The expected text comes from the template function itself, so this checks that the editor
    // uses it with the right kind and name, not what the template says.
    EXPECT_EQ(shownDefinition(), DatabaseObjectInfo::newObjectTemplate(Kind::trigger, "trg_new_object"));
    ASSERT_NE(m_editor->resetTemplateButton(), nullptr);
    EXPECT_TRUE(m_editor->primaryButton()->isEnabled());
    EXPECT_EQ(m_editor->size(), DatabaseObjectEditorSheet::plainSize);
    EXPECT_GE(m_editor->definitionEditor()->height(), 300);
    EXPECT_EQ(m_editor->definitionEditor()->font().pixelSize(), 12);
    EXPECT_FALSE(m_editor->showsBanner());
    m_editor->grab().save(WidgetPictures::path(QStringLiteral("objects-editor-light.png")));
    WidgetPictures::saveDark(m_editor, WidgetPictures::path(QStringLiteral("objects-editor-dark.png")));
}

TEST_F(DatabaseObjectEditorSheetTest, KindSwitchesAndResetFollowTheName)
{
    // A default name follows the type: trg_new_object becomes proc_new_object. A name typed by the
    // user, such as archive, stays and goes into the new template, while an emptied field gets the
    // default again. In each case the hand-edited definition gives way to the template.
    const struct {
        const char *name;  // null: untouched
        const char *nameAfter;
        const char *templateName;
    } cases[] = {
        {nullptr, "proc_new_object", "proc_new_object"},
        {"archive", "archive", "archive"},
        {"", "proc_new_object", "proc_new_object"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(untouched)");
        openEditor(Mode::create(Kind::trigger));
        if (c.name)
            typeName(c.name);
        typeDefinition("edited by hand");
        chooseType("Procedure");
        EXPECT_EQ(m_editor->titleText(), "New Procedure");
        EXPECT_EQ(m_editor->nameField()->text(), c.nameAfter);
        EXPECT_EQ(shownDefinition(), DatabaseObjectInfo::newObjectTemplate(Kind::procedure, c.templateName));
        // Removed before the next round, as openEditor would otherwise lose track of a sheet still
        // open over the window.
        delete m_editor;
    }

    // Reset with a blank name: the default name in the text, the field blank,
    // nothing to save.
    openEditor(Mode::create(Kind::event));
    typeName("  ");
    typeDefinition("CREATE EVENT x ON SCHEDULE EVERY 1 DAY DO SELECT 1");
    QTest::mouseClick(m_editor->resetTemplateButton(), Qt::LeftButton);
    EXPECT_EQ(shownDefinition(), DatabaseObjectInfo::newObjectTemplate(Kind::event, "evt_new_object"));
    EXPECT_EQ(m_editor->nameField()->text(), "  ");
    EXPECT_FALSE(m_editor->primaryButton()->isEnabled());
}

TEST_F(DatabaseObjectEditorSheetTest, SaveNeedsANameAndADefinition)
{
    openEditor(Mode::create(Kind::procedure));
    // Whitespace alone counts as empty for both fields, so " " as a name and " \n\t\n" as a
    // definition disable the button. "\n p" passes because a name is left after trimming.
    const struct {
        const char *name;
        const char *definition;
        bool enabled;
    } cases[] = {
        {"p", "CREATE PROCEDURE p() SELECT 1", true}, {" ", "CREATE PROCEDURE p() SELECT 1", false},
        {"p", "", false},                             {"p", " \n\t\n", false},
        {"\n p", "x", true},
    };
    for (const auto &c : cases) {
        typeName(c.name);
        typeDefinition(c.definition);
        EXPECT_EQ(m_editor->primaryButton()->isEnabled(), c.enabled) << c.name << "|" << c.definition;
        // Pressing the disabled button must do nothing, which the empty save list after the loop
        // confirms. The enabled cases are not pressed, since that would record a save and close
        // the editor.
        if (!c.enabled)
            QTest::mouseClick(m_editor->primaryButton(), Qt::LeftButton);
    }
    EXPECT_TRUE(m_saves.isEmpty());

    // The name trimmed, the definition as typed; a true answer closes.
    typeName("  spaced\n");
    typeDefinition("\n\nCREATE PROCEDURE spaced() SELECT 1;\n\n");
    QTest::mouseClick(m_editor->primaryButton(), Qt::LeftButton);
    ASSERT_EQ(m_saves.size(), 1);
    EXPECT_EQ(m_saves[0].kind, Kind::procedure);
    EXPECT_EQ(m_saves[0].name, "spaced");
    EXPECT_EQ(m_saves[0].definition, "\n\nCREATE PROCEDURE spaced() SELECT 1;\n\n");
    QTRY_VERIFY(!m_editor->isVisible());
}

TEST_F(DatabaseObjectEditorSheetTest, EditModeKeepsTypeAndName)
{
    openEditor(Mode::edit(DatabaseObjectInfo{Kind::function, "totals", std::nullopt, std::nullopt},
                          "CREATE FUNCTION totals() RETURNS INT RETURN 1"));
    EXPECT_EQ(m_editor->titleText(), "Edit Function");
    EXPECT_EQ(m_editor->subtitleText(), "totals");
    EXPECT_EQ(m_editor->primaryButton()->text(), "Save");
    EXPECT_FALSE(m_editor->typePicker()->isEnabled());
    EXPECT_FALSE(m_editor->nameField()->isEnabled());
    // In edit mode the reset button is not made at all, rather than hidden, so code using this
    // accessor has to expect null.
    EXPECT_EQ(m_editor->resetTemplateButton(), nullptr);
    EXPECT_EQ(m_editor->findChild<QPushButton *>("resetTemplateButton"), nullptr);
    EXPECT_EQ(shownDefinition(), "CREATE FUNCTION totals() RETURNS INT RETURN 1");

    // Opened on an empty definition: nothing to save until one is typed.
    delete m_editor;
    openEditor(Mode::edit(DatabaseObjectInfo{Kind::procedure, "p", std::nullopt, std::nullopt}, QString()));
    EXPECT_FALSE(m_editor->primaryButton()->isEnabled());
    // Real key presses, so this also shows that typing alone updates the button.
    QTest::keyClicks(m_editor->definitionEditor(), "CREATE PROCEDURE p() SELECT 1");
    EXPECT_TRUE(m_editor->primaryButton()->isEnabled());
}

TEST_F(DatabaseObjectEditorSheetTest, ErrorsShowAboveTheFormAndOpeningClearsThem)
{
    // A message set before opening must not turn up in the new editor: opening clears it in the
    // model, not just in the banner.
    m_model->setErrorMessage(QStringLiteral("left over from before"));
    openEditor(Mode::create(Kind::procedure), false);
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    EXPECT_FALSE(m_editor->showsBanner());

    QTest::mouseClick(m_editor->primaryButton(), Qt::LeftButton);
    QString message;
    for (int line = 1; line <= 9; ++line)
        message += QStringLiteral("line %1 of a long server message\n").arg(line);
    // The callback only answers false and never touches the model, so the test sets the error
    // itself, as a failing save would.
    m_model->setErrorMessage(message);
    EXPECT_TRUE(m_editor->showsBanner());
    EXPECT_EQ(m_editor->size(), DatabaseObjectEditorSheet::sizeWithError);
    // At most three line breaks means at most four of the nine lines are shown, while text() still
    // returns the whole message.
    EXPECT_LE(m_editor->errorRow()->shownText().count(u'\n'), 3);
    EXPECT_EQ(m_editor->errorRow()->text(), message);
    // A false answer leaves the editor open with its fields.
    EXPECT_TRUE(m_editor->isVisible());
    EXPECT_EQ(m_editor->nameField()->text(), "proc_new_object");
    m_editor->grab().save(WidgetPictures::path(QStringLiteral("objects-editor-error-light.png")));
    WidgetPictures::saveDark(m_editor, WidgetPictures::path(QStringLiteral("objects-editor-error-dark.png")));
    m_model->setErrorMessage(std::nullopt);
    // The sheet shrinks back as soon as the model's error is cleared, without being reopened.
    EXPECT_EQ(m_editor->size(), DatabaseObjectEditorSheet::plainSize);
}

TEST_F(DatabaseObjectEditorSheetTest, CtrlEscapeCancelsButEscapeDoesNot)
{
    openEditor(Mode::create(Kind::function));
    QTest::keyClick(m_editor, Qt::Key_Escape);
    EXPECT_TRUE(m_editor->isVisible());
    QTest::keyClick(m_editor, Qt::Key_Escape, Qt::ControlModifier);
    QTRY_VERIFY(!m_editor->isVisible());
    EXPECT_TRUE(m_saves.isEmpty());
}

// Through the browser and the view model, on the real server.
class DatabaseObjectEditorThroughBrowser : public DatabaseObjectsFixture {
protected:
    // Asks the browser anew on each call, and the result is null once the editor has closed.
    // Polling for null is how the tests below notice a successful save.
    DatabaseObjectEditorSheet *editor() const { return m_sheet->editor(); }
    void pressSave()
    {
        // Stops only this helper when there is no editor; the calling test goes on.
        ASSERT_NE(editor(), nullptr);
        QTest::mouseClick(editor()->primaryButton(), Qt::LeftButton);
    }
    void setDefinition(const QString &text)
    {
        editor()->definitionEditor()->selectAll();
        editor()->definitionEditor()->insertPlainText(text);
    }
    // The SQL a CALL or SELECT of the fixture database returns.
    QString callResult(const QString &sql)
    {
        // Gives the first column of the first row. The marker for an empty result keeps first()
        // from being called on an empty list.
        const QList<QStringList> rows = m_database.rows(sql);
        return rows.isEmpty() ? QStringLiteral("(no rows)") : rows.first().first();
    }
};

TEST_F(DatabaseObjectEditorThroughBrowser, EachKindIsCreatedFromItsTemplateListedAndDropped)
{
    presentWired();
    // The first three templates are saved untouched. The trigger's names a placeholder table,
    // which is swapped for the orders table created below, because a trigger needs an existing
    // table.
    const struct {
        Kind kind;
        const char *type;
        const char *name;
        const char *fromText;  // changed in the template before saving; null: as it stands
        const char *toText;
    } cases[] = {
        {Kind::procedure, "Procedure", "proc_new_object", nullptr, nullptr},
        {Kind::function, "Function", "fn_new_object", nullptr, nullptr},
        {Kind::event, "Event", "evt_new_object", nullptr, nullptr},
        {Kind::trigger, "Trigger", "trg_new_object", "`your_table`", "`orders`"},
    };
    m_database.exec("CREATE TABLE orders (id INT PRIMARY KEY, created_at DATETIME NULL)");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // Listed on another kind: the picker follows the new object.
        chooseKind(c.kind == Kind::trigger ? Kind::event : Kind::trigger);
        QTest::mouseClick(m_sheet->newButton(), Qt::LeftButton);
        ASSERT_NE(editor(), nullptr);
        QComboBox *picker = editor()->typePicker();
        // As in chooseType, the index is set first and the user's signal emitted after it.
        picker->setCurrentIndex(picker->findText(c.type));
        emit picker->activated(picker->currentIndex());
        if (c.fromText)
            setDefinition(editor()->definitionEditor()->rawText().replace(c.fromText, c.toText));
        pressSave();
        // The editor closing shows that the save succeeded; the browser's reload may still be
        // running, hence the wait for idle before the list and code are checked.
        QTRY_VERIFY_WITH_TIMEOUT(editor() == nullptr, 20000);
        waitIdle();
        EXPECT_EQ(m_model->errorMessage(), std::nullopt);
        EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Created ") + rawValue(c.kind) + u' ' + c.name);
        EXPECT_EQ(m_sheet->selectedKind(), c.kind);
        // The picker's index is compared with the enum's number, so its entries must stay in the
        // order of the enum.
        EXPECT_EQ(m_sheet->kindPicker()->currentIndex(), int(c.kind));
        EXPECT_EQ(selectedID(), rawValue(c.kind) + u':' + c.name);
        EXPECT_TRUE(shownCode().contains(c.name)) << shownCode().toStdString();
    }
    // The templates run as they stand.
    EXPECT_EQ(callResult("SELECT fn_new_object()"), "1");
    m_database.exec("CALL proc_new_object()");
    // The insert leaves created_at out, so a value found there has to come from the trigger.
    m_database.exec("INSERT INTO orders (id) VALUES (1)");
    EXPECT_NE(callResult("SELECT created_at FROM orders"), "NULL");

    // And drop through the confirmation.
    for (const auto &c : cases) {
        // The row has to be listed before its trash button can be reached, so the browser is first
        // switched to the object's kind.
        chooseKind(c.kind);
        const QString id = rawValue(c.kind) + u':' + c.name;
        QTest::mouseClick(m_sheet->objectList()->row(id)->trashButton(), Qt::LeftButton);
        ASSERT_NE(m_sheet->dropConfirmation(), nullptr);
        for (QPushButton *button : m_sheet->dropConfirmation()->findChildren<QPushButton *>())
            if (button->text() == "Delete")
                QTest::mouseClick(button, Qt::LeftButton);
        // A confirmed drop runs on the server, so the row's disappearance is awaited rather than
        // checked at once.
        QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->objectList()->rowIDs().contains(id), 20000);
        waitIdle();
    }
    EXPECT_TRUE(m_sheet->objects().isEmpty());
}

TEST_F(DatabaseObjectEditorThroughBrowser, AFailedReplaceKeepsTheProcedureAndTheEditor)
{
    // The objects are added before the browser is presented, so its first load already lists them.
    addFixtureObjects();
    presentWired();
    chooseKind(Kind::procedure);
    clickRow("procedure:twin");
    waitIdle();
    // Kept to check that the editor opens on exactly this text and that the pane still shows it
    // after the failure.
    const QString before = shownCode();
    QTest::mouseClick(m_sheet->definitionPane()->editButton(), Qt::LeftButton);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->state().mode().id(), "edit-procedure:twin");
    EXPECT_EQ(editor()->definitionEditor()->rawText(), before);

    // SELEC is misspelt on purpose, so the server refuses the statement with a syntax error.
    setDefinition("CREATE PROCEDURE twin() SELEC 'broken'");
    pressSave();
    QTRY_VERIFY_WITH_TIMEOUT(m_model->errorMessage().has_value() && !m_model->isLoading(), 20000);
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->size(), DatabaseObjectEditorSheet::sizeWithError);
    EXPECT_TRUE(editor()->showsBanner());
    EXPECT_TRUE(editor()->errorRow()->text().contains("syntax")) << editor()->errorRow()->text().toStdString();
    EXPECT_TRUE(editor()->errorRow()->text().endsWith("was not changed.")) << editor()->errorRow()->text().toStdString();
    EXPECT_EQ(m_model->statusMessage(), "Update failed");
    // The body is read from the database and the procedure then called, so its survival is checked
    // apart from what the model reports.
    EXPECT_EQ(routineBody("twin"), "SELECT 'procedure twin' AS what");
    m_database.exec("CALL twin()");
    // The browser is as it was.
    EXPECT_EQ(selectedID(), "procedure:twin");
    EXPECT_EQ(shownCode(), before);

    // A second statement after the first: the server's error.
    setDefinition("CREATE PROCEDURE twin() SELECT 1; SELECT 2");
    pressSave();
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->isLoading() && m_model->statusMessage() == "Update failed", 20000);
    EXPECT_NE(editor(), nullptr);
    EXPECT_EQ(routineBody("twin"), "SELECT 'procedure twin' AS what");

    // A good definition, with a definer clause and a trailing semicolon.
    setDefinition("CREATE DEFINER=`root`@`localhost` PROCEDURE twin()\nSELECT 'replaced' AS what;");
    pressSave();
    QTRY_VERIFY_WITH_TIMEOUT(editor() == nullptr, 20000);
    waitIdle();
    EXPECT_EQ(m_model->statusMessage(), "Updated procedure twin");
    // Only the start is compared, which leaves open whether the server keeps the trailing
    // semicolon in the body.
    EXPECT_TRUE(routineBody("twin").startsWith("SELECT 'replaced' AS what")) << routineBody("twin").toStdString();
    EXPECT_EQ(selectedID(), "procedure:twin");
    // The pane shows the new text, not the one loaded before the edit.
    EXPECT_TRUE(shownCode().contains("'replaced'")) << shownCode().toStdString();
}

// An account that may not name another definer saves another account's
// procedure only after it was told that it becomes the definer: Cancel
// keeps the editor and the procedure, Save goes ahead.
TEST_F(DatabaseObjectEditorThroughBrowser, ASaveThatWouldChangeTheDefinerAsksFirst)
{
    addFixtureObjects();
    std::unique_ptr<AppViewModel> saver = otherAccount(QStringLiteral("ALL PRIVILEGES"),
                                                       QStringLiteral("GRANT SELECT ON mysql.proc TO '%1'@'%'"));
    const QString account = m_account;
    // The sheet goes before the view model it holds.
    const auto closeSheet = qScopeGuard([this] { delete m_sheet; });
    present(makeDatabaseObjectsSheet(*saver, &m_window));
    chooseKind(Kind::procedure);
    clickRow("procedure:twin");
    waitIdle();
    // Reads the definer through the fixture's own connection, not the model under test. The
    // routine type belongs in the query because MySQL lets a function and a procedure share a
    // name.
    const auto definer = [this] {
        return m_database.value("SELECT DEFINER FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE()"
                                " AND ROUTINE_NAME = 'twin' AND ROUTINE_TYPE = 'PROCEDURE'");
    };
    const QString owner = definer();
    // The test means nothing if the saving account already owns the procedure, as the save would
    // then change no definer.
    ASSERT_NE(owner, account + "@%");
    QTest::mouseClick(m_sheet->definitionPane()->editButton(), Qt::LeftButton);
    ASSERT_NE(editor(), nullptr);
    // Looks the dialog up afresh each time, since it comes and goes with every save; a closed
    // editor also gives null.
    const auto question = [this] {
        return editor() ? editor()->findChild<AlertDialog *>(QStringLiteral("definerChangeConfirmation")) : nullptr;
    };
    const auto press = [](AlertDialog *alert, const QString &title) {
        for (QPushButton *button : alert->findChildren<QPushButton *>()) {
            if (button->text() == title)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    };

    // The definition is saved unedited, so the definer is the only thing this save could change.
    pressSave();
    QTRY_VERIFY_WITH_TIMEOUT(question() != nullptr && question()->isVisible(), 20000);
    const QString message = question()->message();
    EXPECT_TRUE(message.contains(account + "@%")) << message.toStdString();
    EXPECT_TRUE(message.contains("procedure twin")) << message.toStdString();
    question()->grab().save(WidgetPictures::path(QStringLiteral("definer-change-question.png")));
    press(question(), "Cancel");
    QTRY_COMPARE(question(), nullptr);
    EXPECT_NE(editor(), nullptr);
    EXPECT_EQ(saver->errorMessage(), std::nullopt);
    // Cancel has to leave both definer and body alone and report no error, since declining is not
    // a failure.
    EXPECT_EQ(definer(), owner);
    EXPECT_EQ(routineBody("twin"), "SELECT 'procedure twin' AS what");

    pressSave();
    QTRY_VERIFY_WITH_TIMEOUT(question() != nullptr && question()->isVisible(), 20000);
    press(question(), "Save");
    QTRY_VERIFY_WITH_TIMEOUT(editor() == nullptr, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!saver->isLoading() && !m_sheet->isLoadingObjects(), 20000);
    EXPECT_EQ(saver->statusMessage(), "Updated procedure twin");
    // After Save the account is the definer, written as name, "@" and the host "%", while the body
    // is still the old one.
    EXPECT_EQ(definer(), account + "@%");
    EXPECT_EQ(routineBody("twin"), "SELECT 'procedure twin' AS what");
}

TEST_F(DatabaseObjectEditorThroughBrowser, ASecondCreatePressDuringASaveSendsOneStatement)
{
    presentWired();
    QTest::mouseClick(m_sheet->newButton(), Qt::LeftButton);
    ASSERT_NE(editor(), nullptr);
    QComboBox *picker = editor()->typePicker();
    picker->setCurrentIndex(picker->findText("Procedure"));
    emit picker->activated(picker->currentIndex());
    // Emptied so that the count at the end covers just the statements sent from here on.
    m_log.clear();
    // The first press's statement is held on the worker until both presses
    // have been made.
    m_log.holdNext(QStringLiteral("CREATE PROCEDURE `proc_new_object`"));
    pressSave();
    // Once the log holds the statement, the first save is surely under way, so the second press
    // falls in the middle of it.
    QTRY_VERIFY_WITH_TIMEOUT(m_log.isHolding(), 20000);
    EXPECT_TRUE(editor()->isSaving());
    pressSave();
    m_log.release();
    QTRY_VERIFY_WITH_TIMEOUT(editor() == nullptr, 20000);
    waitIdle();
    // The name may also occur inside other logged statements, so only those that begin with CREATE
    // are counted.
    const QStringList creates = m_log.containing(QStringLiteral("CREATE PROCEDURE `proc_new_object`"))
                                    .filter(QRegularExpression(QStringLiteral("^CREATE")));
    EXPECT_EQ(creates.size(), 1) << m_log.statements().join('\n').toStdString();
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    EXPECT_EQ(m_model->statusMessage(), "Created procedure proc_new_object");
}

TEST_F(DatabaseObjectEditorThroughBrowser, AMegabyteDefinitionTravelsWhole)
{
    // Each line has 61 characters, because the number is padded to six digits, so 16394 lines
    // bring the body to 1000034 characters. The numbers make every line different, so a lost or
    // repeated stretch would break the comparison.
    QString body;
    for (int line = 0; body.size() < 1000 * 1000; ++line)
        body += QStringLiteral("-- filler line %1 of a long stored procedure, kept whole\n").arg(line, 6, 10, QChar(u'0'));
    m_database.exec(QStringLiteral("CREATE PROCEDURE big()\nBEGIN\n") + body + QStringLiteral("SELECT 'big' AS what;\nEND"));
    presentWired();
    chooseKind(Kind::procedure);
    // Choosing the kind is enough to select the procedure, without clicking its row.
    ASSERT_EQ(selectedID(), "procedure:big");
    const QString definition = m_sheet->definitionText();
    EXPECT_TRUE(definition.contains(body)) << definition.size();
    EXPECT_EQ(shownCode(), definition);
    QTest::mouseClick(m_sheet->definitionPane()->copyButton(), Qt::LeftButton);
    EXPECT_EQ(m_pasteboard, definition);

    QTest::mouseClick(m_sheet->definitionPane()->editButton(), Qt::LeftButton);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->definitionEditor()->rawText(), definition);
    // Works on a copy, because replace changes the string it is called on and the loaded
    // definition is const.
    setDefinition(QString(definition).replace("'big'", "'bigger'"));
    pressSave();
    QTRY_VERIFY_WITH_TIMEOUT(editor() == nullptr, 30000);
    waitIdle();
    EXPECT_EQ(m_model->statusMessage(), "Updated procedure big");
    // The filler is looked for in the body read from the database, so the whole text has to
    // survive the way there and back, not just the display.
    EXPECT_TRUE(routineBody("big").contains(body));
    EXPECT_TRUE(routineBody("big").contains("'bigger'"));
}

}
