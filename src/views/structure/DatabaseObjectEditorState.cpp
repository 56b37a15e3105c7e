/*
 * Seeds an object's editing form, applies changes of kind and judges whether it can be saved. The
 * mode chooses the seed: an edit starts from the object's own name and definition, a creation from
 * the kind's default name and a template built for it. A change of kind updates the name first and
 * then calls resetTemplate(), which writes the definition from that name.
 */
#include "views/structure/DatabaseObjectEditorState.h"

using ObjectKind = DatabaseObjectInfo::Kind;

DatabaseObjectEditorState::DatabaseObjectEditorState(DatabaseObjectEditorMode mode)
    : m_mode(std::move(mode))
    , m_selectedKind(m_mode.kind())
{
    if (m_mode.isEdit()) {
        m_objectName = m_mode.object()->name;
        m_definition = m_mode.definition();
    } else {
        m_objectName = DatabaseObjectInfo::defaultObjectName(m_selectedKind);
        m_definition = DatabaseObjectInfo::newObjectTemplate(m_selectedKind, m_objectName);
    }
}

void DatabaseObjectEditorState::changeKind(ObjectKind kind)
{
    if (m_mode.isEdit() || kind == m_selectedKind)
        return;
    const ObjectKind previous = m_selectedKind;
    m_selectedKind = kind;
    // The blank test and the comparison use the trimmed name, so spaces around a default name
    // still count as untouched. A name that the user typed survives the change.
    const QString name = trimmedName();
    if (name.isEmpty() || name == DatabaseObjectInfo::defaultObjectName(previous))
        m_objectName = DatabaseObjectInfo::defaultObjectName(kind);
    resetTemplate();
}

void DatabaseObjectEditorState::resetTemplate()
{
    if (m_mode.isEdit())
        return;
    // A blank name gives the kind's default name inside the template.
    m_definition = DatabaseObjectInfo::newObjectTemplate(m_selectedKind, trimmedName());
}

bool DatabaseObjectEditorState::canSave() const
{
    return !trimmedName().isEmpty() && !m_definition.trimmed().isEmpty();
}

QString DatabaseObjectEditorState::title() const
{
    return (m_mode.isEdit() ? QStringLiteral("Edit ") : QStringLiteral("New ")) +
           DatabaseObjectInfo::title(m_selectedKind);
}

QString DatabaseObjectEditorState::subtitle() const
{
    return m_mode.isEdit() ? trimmedName() : QStringLiteral("Create a database object from a starter template.");
}

QString DatabaseObjectEditorState::saveTitle() const
{
    return m_mode.isEdit() ? QStringLiteral("Save") : QStringLiteral("Create");
}
