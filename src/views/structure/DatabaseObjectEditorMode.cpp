/*
 * Builds the editor's opening mode through two factories; a filled m_object is what marks an edit.
 */
#include "views/structure/DatabaseObjectEditorMode.h"

DatabaseObjectEditorMode DatabaseObjectEditorMode::create(DatabaseObjectInfo::Kind kind)
{
    DatabaseObjectEditorMode mode;
    mode.m_kind = kind;
    return mode;
}

DatabaseObjectEditorMode DatabaseObjectEditorMode::edit(DatabaseObjectInfo object, QString definition)
{
    DatabaseObjectEditorMode mode;
    // Read before object is moved from on the next line.
    mode.m_kind = object.kind;
    mode.m_object = std::move(object);
    mode.m_definition = std::move(definition);
    return mode;
}

DatabaseObjectInfo::Kind DatabaseObjectEditorMode::kind() const
{
    return m_kind;
}

QString DatabaseObjectEditorMode::id() const
{
    if (m_object)
        return QStringLiteral("edit-") + rawValue(m_object->kind) + QLatin1Char(':') + m_object->name;
    // Without a name, two openings to create the same kind share one id.
    return QStringLiteral("create-") + rawValue(m_kind);
}
