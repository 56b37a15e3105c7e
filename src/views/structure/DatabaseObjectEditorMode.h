#pragma once

#include "model/DatabaseObjectInfo.h"

#include <QString>

#include <optional>

// What the object editor opens on: a new object of a kind, or an existing
// object with the CREATE text it has now. Its id tells one opening of the
// editor from another ("create-procedure", "edit-trigger:audit").
class DatabaseObjectEditorMode {
public:
    static DatabaseObjectEditorMode create(DatabaseObjectInfo::Kind kind);
    static DatabaseObjectEditorMode edit(DatabaseObjectInfo object, QString definition);

    bool isEdit() const { return m_object.has_value(); }
    // The kind created, or the edited object's kind.
    DatabaseObjectInfo::Kind kind() const;
    // The edited object; none in create mode.
    const std::optional<DatabaseObjectInfo> &object() const { return m_object; }
    // The edited object's definition; empty in create mode.
    const QString &definition() const { return m_definition; }
    QString id() const;

    friend bool operator==(const DatabaseObjectEditorMode &, const DatabaseObjectEditorMode &) = default;

private:
    DatabaseObjectInfo::Kind m_kind = DatabaseObjectInfo::Kind::trigger;
    std::optional<DatabaseObjectInfo> m_object;
    QString m_definition;
};
