#pragma once

#include <QString>
#include <QStringList>

// Names of one kind that the connected server offers (its collations, its
// usable storage engines), as far as they are known: not yet read, read, or
// not readable.
struct ServerNameList {
    enum class State { unknown, listed, unreadable };

    State state = State::unknown;
    QStringList names;  // in the server's order, when listed

    static ServerNameList listed(QStringList names) { return {State::listed, std::move(names)}; }
    static ServerNameList unreadable() { return {State::unreadable, {}}; }

    // Whether the server listed the name, compared without regard to case.
    bool contains(const QString &name) const { return names.contains(name, Qt::CaseInsensitive); }

    friend bool operator==(const ServerNameList &, const ServerNameList &) = default;
};
