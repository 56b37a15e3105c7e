#pragma once

#include "views/structure/DatabaseObjectEditorMode.h"

#include <QString>

// What the object editor's form holds and the rules that change it: the
// kind, the name and the definition, seeded by the mode; a new kind or
// "Reset Template" writes the template anew. In edit mode only the
// definition changes.
class DatabaseObjectEditorState {
public:
    explicit DatabaseObjectEditorState(DatabaseObjectEditorMode mode);

    const DatabaseObjectEditorMode &mode() const { return m_mode; }
    DatabaseObjectInfo::Kind selectedKind() const { return m_selectedKind; }
    const QString &objectName() const { return m_objectName; }
    const QString &definition() const { return m_definition; }
    // The name as saved: trimmed of whitespace and newlines.
    QString trimmedName() const { return m_objectName.trimmed(); }

    void setObjectName(const QString &name) { m_objectName = name; }
    void setDefinition(const QString &definition) { m_definition = definition; }
    // A new kind (create mode): a blank name, or the previous kind's default
    // one, becomes the new kind's default name; the definition becomes the
    // new kind's template for the name, replacing any edits.
    void changeKind(DatabaseObjectInfo::Kind kind);
    // The template of the kind for the trimmed name (the default name when
    // blank); the name field keeps what it holds.
    void resetTemplate();

    bool canSave() const;
    // "New Trigger", "Edit Procedure".
    QString title() const;
    QString subtitle() const;
    // "Create" or "Save".
    QString saveTitle() const;

private:
    DatabaseObjectEditorMode m_mode;
    DatabaseObjectInfo::Kind m_selectedKind;
    QString m_objectName;
    QString m_definition;
};
