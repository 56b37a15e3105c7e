/*
 * Checks the state behind the object editor as plain values, without a widget or a server. A mode
 * made by create or edit seeds a fresh state; the tests then apply setters, a kind switch or a
 * template reset and compare what the getters report. Expected starter texts come from
 * newObjectTemplate itself, so the tests pin down which kind and name reach the template, not its
 * wording.
 */
#include "views/structure/DatabaseObjectEditorState.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

using Kind = DatabaseObjectInfo::Kind;
using Mode = DatabaseObjectEditorMode;

// The two optional details stay unset: the checks here read nothing but the kind and the name.
DatabaseObjectInfo object(Kind kind, const QString &name)
{
    return DatabaseObjectInfo{kind, name, std::nullopt, std::nullopt};
}

}

TEST(DatabaseObjectEditorState, ModeIDsNameTheKindAndTheEditedObject)
{
    // An edit id ends in the raw name after a colon, without quoting or escaping: a`b c gives
    // edit-procedure:a`b c.
    const struct {
        Mode mode;
        const char *id;
    } cases[] = {
        {Mode::create(Kind::trigger), "create-trigger"},
        {Mode::create(Kind::procedure), "create-procedure"},
        {Mode::create(Kind::function), "create-function"},
        {Mode::create(Kind::event), "create-event"},
        {Mode::edit(object(Kind::trigger, "audit"), "CREATE TRIGGER audit ..."), "edit-trigger:audit"},
        {Mode::edit(object(Kind::procedure, "a`b c"), ""), "edit-procedure:a`b c"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.mode.id(), c.id);
    // A procedure and a function of one name are two openings.
    EXPECT_NE(Mode::edit(object(Kind::procedure, "p"), "").id(), Mode::edit(object(Kind::function, "p"), "").id());
}

TEST(DatabaseObjectEditorState, OpensOnTheModesValues)
{
    // In create mode the values follow from the kind alone: trigger gives the name trg_new_object,
    // and that same name goes into the template.
    const DatabaseObjectEditorState created(Mode::create(Kind::trigger));
    EXPECT_EQ(created.selectedKind(), Kind::trigger);
    EXPECT_EQ(created.objectName(), "trg_new_object");
    EXPECT_EQ(created.definition(), DatabaseObjectInfo::newObjectTemplate(Kind::trigger, "trg_new_object"));
    EXPECT_EQ(created.title(), "New Trigger");
    EXPECT_EQ(created.subtitle(), "Create a database object from a starter template.");
    EXPECT_EQ(created.saveTitle(), "Create");

    // In edit mode the passed text is kept word for word, and the object's name takes the place of
    // the subtitle's hint.
    const DatabaseObjectEditorState edited(Mode::edit(object(Kind::procedure, "p"), "CREATE PROCEDURE p() SELECT 1"));
    EXPECT_EQ(edited.selectedKind(), Kind::procedure);
    EXPECT_EQ(edited.objectName(), "p");
    EXPECT_EQ(edited.definition(), "CREATE PROCEDURE p() SELECT 1");
    EXPECT_EQ(edited.title(), "Edit Procedure");
    EXPECT_EQ(edited.subtitle(), "p");
    EXPECT_EQ(edited.saveTitle(), "Save");
}

TEST(DatabaseObjectEditorState, AKindSwitchFollowsTheName)
{
    // A switch compares the trimmed name with the old kind's default. If it matches or is blank,
    // the new kind's default replaces it. Otherwise the field keeps its text, spaces included,
    // while the template gets the trimmed form: "  archive_rows " stays as typed but yields a
    // template for archive_rows.
    const struct {
        const char *name;  // typed before the switch; null: untouched
        const char *nameAfter;
        const char *nameInTemplate;
    } cases[] = {
        {nullptr, "proc_new_object", "proc_new_object"},
        {"trg_new_object", "proc_new_object", "proc_new_object"},
        {"  trg_new_object \n", "proc_new_object", "proc_new_object"},
        {"archive_rows", "archive_rows", "archive_rows"},
        {"  archive_rows ", "  archive_rows ", "archive_rows"},
        {"", "proc_new_object", "proc_new_object"},
        {"  \n", "proc_new_object", "proc_new_object"},
        // Another kind's default name is a name like any other.
        {"fn_new_object", "fn_new_object", "fn_new_object"},
    };
    for (const auto &c : cases) {
        DatabaseObjectEditorState state(Mode::create(Kind::trigger));
        // Null skips the setter, so the first case runs on the name the constructor chose.
        if (c.name)
            state.setObjectName(c.name);
        // Text typed by hand does not survive the switch; the new kind's template replaces it.
        state.setDefinition("edited by hand");
        state.changeKind(Kind::procedure);
        EXPECT_EQ(state.selectedKind(), Kind::procedure);
        EXPECT_EQ(state.objectName(), c.nameAfter) << (c.name ? c.name : "(untouched)");
        EXPECT_EQ(state.definition(), DatabaseObjectInfo::newObjectTemplate(Kind::procedure, c.nameInTemplate));
        EXPECT_EQ(state.title(), "New Procedure");
    }
}

TEST(DatabaseObjectEditorState, EditModeKeepsItsKindAndName)
{
    DatabaseObjectEditorState state(Mode::edit(object(Kind::event, "nightly"), "CREATE EVENT nightly ..."));
    // Neither call may have an effect in edit mode: a template here would overwrite the definition
    // of an existing object.
    state.changeKind(Kind::trigger);
    state.resetTemplate();
    EXPECT_EQ(state.selectedKind(), Kind::event);
    EXPECT_EQ(state.objectName(), "nightly");
    EXPECT_EQ(state.definition(), "CREATE EVENT nightly ...");
}

TEST(DatabaseObjectEditorState, ResetTemplateWithABlankNameLeavesTheNameBlank)
{
    DatabaseObjectEditorState state(Mode::create(Kind::function));
    state.setObjectName("   ");
    state.setDefinition("CREATE FUNCTION f() RETURNS INT RETURN 2");
    state.resetTemplate();
    // The template falls back to the default name, but the field is not filled in, so saving stays
    // blocked although there is a definition.
    EXPECT_EQ(state.definition(), DatabaseObjectInfo::newObjectTemplate(Kind::function, "fn_new_object"));
    EXPECT_EQ(state.objectName(), "   ");
    EXPECT_FALSE(state.canSave());

    state.setObjectName(" totals ");
    state.resetTemplate();
    EXPECT_EQ(state.definition(), DatabaseObjectInfo::newObjectTemplate(Kind::function, "totals"));
    EXPECT_EQ(state.trimmedName(), "totals");
}

TEST(DatabaseObjectEditorState, CanSaveOnlyWithANameAndADefinition)
{
    // Both texts count as missing when only whitespace is left in them. Nothing checks the SQL:
    // the definition "x" is enough.
    const struct {
        const char *name;
        const char *definition;
        bool canSave;
    } cases[] = {
        {"p", "CREATE PROCEDURE p() SELECT 1", true},
        {"", "CREATE PROCEDURE p() SELECT 1", false},
        {" \t\n", "CREATE PROCEDURE p() SELECT 1", false},
        {"p", "", false},
        {"p", "  \n\n\t ", false},
        {"p", "\n\nCREATE PROCEDURE p() SELECT 1;\n\n", true},
        {" p ", "x", true},
    };
    for (const auto &c : cases) {
        DatabaseObjectEditorState state(Mode::create(Kind::procedure));
        state.setObjectName(c.name);
        state.setDefinition(c.definition);
        EXPECT_EQ(state.canSave(), c.canSave) << c.name << " | " << c.definition;
    }
}
