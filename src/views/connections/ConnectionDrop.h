#pragma once

#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

// What a drop on the saved-connection list does. Drags carry plain text: a
// connection row offers its id, a group header "group:" and the group name.
// Any other text (from another program, say) is accepted and does nothing.
struct ConnectionDrop {
    // The drop-target key of the Ungrouped section and of ungrouped rows.
    static QString ungroupedKey();

    // Put the dragged group right before the target group.
    struct MoveGroup {
        QString dragged;
        QString target;
        friend bool operator==(const MoveGroup &, const MoveGroup &) = default;
    };
    // Put the connection into the group (none: out of every group).
    struct MoveConnection {
        QUuid id;
        std::optional<QString> group;
        friend bool operator==(const MoveConnection &, const MoveConnection &) = default;
    };
    using Action = std::variant<std::monostate, MoveGroup, MoveConnection>;

    // The payload of a dragged connection row: its id in upper case, without braces.
    static QString connectionPayload(const QUuid &id);
    // The payload of a dragged group header.
    static QString groupPayload(const QString &name);

    // A group onto the Ungrouped section does nothing; a connection payload
    // must be a UUID in the standard 36-character form (either case, no braces).
    static Action plan(const QString &payload, const std::optional<QString> &targetGroup);

    // A UUID text in the standard form only.
    static std::optional<QUuid> parseUuid(const QString &text);
};
