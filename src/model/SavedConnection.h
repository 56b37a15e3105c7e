#pragma once

#include "model/RawValue.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// A server connection as the user saved it. The passwords live in memory
// only: the stored form always carries them empty (the keychain keeps them
// when storesPasswordInKeychain is set).
struct SavedConnection {
    enum class ConnectionColor { blue, green, orange, red, purple, gray };
    enum class TLSMode { disabled, preferred, required };

    QUuid id = QUuid::createUuid();
    QString name;
    QString host;
    qint64 port = 3306;
    QString user;
    QString password;
    QString database;  // empty: none
    ConnectionColor colorTag = ConnectionColor::blue;
    QString group;  // empty: ungrouped
    TLSMode tlsMode = TLSMode::disabled;
    bool storesPasswordInKeychain = false;
    bool usesSSHTunnel = false;
    QString sshHost;
    qint64 sshPort = 22;
    QString sshUser;
    QString sshPassword;
    QString sshIdentityFile;  // empty: none
    bool productionSafeguardsEnabled = false;
    qint64 productionSafetyRowLimit = 100;

    friend bool operator==(const SavedConnection &, const SavedConnection &) = default;

    // All 19 keys, named as the fields; both passwords written as "".
    QJsonObject toJson() const;
    // Tolerant: an absent or null key takes its default (a missing "id" a
    // fresh one). A present value of the wrong type, a malformed UUID or an
    // unknown enumeration text makes the record unreadable (none).
    static std::optional<SavedConnection> fromJson(const QJsonValue &value);
};

template <>
struct RawValueTable<SavedConnection::ConnectionColor> {
    using C = SavedConnection::ConnectionColor;
    static constexpr std::pair<C, const char *> values[] = {
        {C::blue, "blue"},     {C::green, "green"},   {C::orange, "orange"},
        {C::red, "red"},       {C::purple, "purple"}, {C::gray, "gray"},
    };
};

template <>
struct RawValueTable<SavedConnection::TLSMode> {
    using M = SavedConnection::TLSMode;
    static constexpr std::pair<M, const char *> values[] = {
        {M::disabled, "disabled"}, {M::preferred, "preferred"}, {M::required, "required"},
    };
};

size_t qHash(const SavedConnection &connection, size_t seed = 0);
