/*
 * Converts a connection to and from its JSON record and hashes it. Reading goes through
 * TolerantReader, which hands back a usable value for each key and remembers in one flag whether
 * some present value was malformed. fromJson therefore fills the whole connection first and asks
 * ok() once at the end, discarding the result if the flag has dropped. Writing uses the same key
 * texts, so a key changed in one direction has to change in the other.
 */
#include "model/SavedConnection.h"

#include "model/StoredJson.h"

namespace {

// Reads the keys of one object tolerantly: absent or null gives the default,
// anything present must have the right form or the whole record fails.
class TolerantReader {
public:
    // Only a reference to the object is kept, so the object must outlive the reader.
    explicit TolerantReader(const QJsonObject &object)
        : m_object(object)
    {
    }

    bool ok() const { return m_ok; }

    QString text(const char *key)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return {};
        return accept(StoredJson::toString(value), QString());
    }

    // A present value that is not a whole number fails the record instead of quietly becoming the
    // fallback.
    qint64 integer(const char *key, qint64 fallback)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return fallback;
        // Only a whole number that fits is accepted; toInteger gives the
        // default for anything else, so two defaults tell them apart.
        const qint64 low = value.toInteger(0);
        // For 22.5 the two calls give 0 and 1, which differ, so it is rejected; 3306 gives 3306
        // both times. A stored 0 also passes, since the second call returns 0 and not its default
        // 1.
        const bool whole = value.isDouble() && low == value.toInteger(1);
        return accept(whole ? std::optional(low) : std::nullopt, fallback);
    }

    bool flag(const char *key)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return false;
        return accept(value.isBool() ? std::optional(value.toBool()) : std::nullopt, false);
    }

    template <typename E>
    E enumeration(const char *key, E fallback)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return fallback;
        return accept(value.isString() ? fromRawValue<E>(value.toString()) : std::nullopt, fallback);
    }

    // A missing id gets a new random one at each read, so reading the same record twice gives two
    // different connections. The null UUID on failure is a filler, as the record is dropped.
    QUuid uuid(const char *key)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return QUuid::createUuid();
        return accept(StoredJson::toUuid(value), QUuid());
    }

private:
    // The value under key, or undefined when it is absent or null.
    QJsonValue present(const char *key) const
    {
        // JSON null is turned into undefined here, so the readers have a single case to test for a
        // missing value.
        const QJsonValue value = m_object.value(QLatin1StringView(key));
        return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
    }

    // m_ok only ever goes from true to false, so a good value read later cannot hide an earlier
    // failure.
    template <typename T>
    T accept(const std::optional<T> &read, const T &fallback)
    {
        if (!read) {
            m_ok = false;
            return fallback;
        }
        return *read;
    }

    const QJsonObject &m_object;
    bool m_ok = true;
};

}

// The password keys are written empty whatever the fields hold; after a reload,
// SavedConnectionStore::reloadConnections fills them again from memory.
QJsonObject SavedConnection::toJson() const
{
    return {
        {QStringLiteral("id"), StoredJson::fromUuid(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("host"), host},
        {QStringLiteral("port"), port},
        {QStringLiteral("user"), user},
        {QStringLiteral("password"), QString()},
        {QStringLiteral("database"), database},
        {QStringLiteral("colorTag"), rawValue(colorTag)},
        {QStringLiteral("group"), group},
        {QStringLiteral("tlsMode"), rawValue(tlsMode)},
        {QStringLiteral("storesPasswordInKeychain"), storesPasswordInKeychain},
        {QStringLiteral("usesSSHTunnel"), usesSSHTunnel},
        {QStringLiteral("sshHost"), sshHost},
        {QStringLiteral("sshPort"), sshPort},
        {QStringLiteral("sshUser"), sshUser},
        {QStringLiteral("sshPassword"), QString()},
        {QStringLiteral("sshIdentityFile"), sshIdentityFile},
        {QStringLiteral("productionSafeguardsEnabled"), productionSafeguardsEnabled},
        {QStringLiteral("productionSafetyRowLimit"), productionSafetyRowLimit},
    };
}

std::optional<SavedConnection> SavedConnection::fromJson(const QJsonValue &value)
{
    // Without this check an array or a string would convert to an empty object and be read as a
    // connection made of defaults.
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    TolerantReader read(object);
    SavedConnection connection;
    connection.id = read.uuid("id");
    connection.name = read.text("name");
    connection.host = read.text("host");
    connection.port = read.integer("port", 3306);
    connection.user = read.text("user");
    // A password found in the record is accepted, and reloadConnections prefers it to the one held
    // in memory.
    connection.password = read.text("password");
    connection.database = read.text("database");
    connection.colorTag = read.enumeration("colorTag", ConnectionColor::blue);
    connection.group = read.text("group");
    connection.tlsMode = read.enumeration("tlsMode", TLSMode::disabled);
    connection.storesPasswordInKeychain = read.flag("storesPasswordInKeychain");
    connection.usesSSHTunnel = read.flag("usesSSHTunnel");
    connection.sshHost = read.text("sshHost");
    connection.sshPort = read.integer("sshPort", 22);
    connection.sshUser = read.text("sshUser");
    connection.sshPassword = read.text("sshPassword");
    connection.sshIdentityFile = read.text("sshIdentityFile");
    connection.productionSafeguardsEnabled = read.flag("productionSafeguardsEnabled");
    // The limit is at least 1: a stored 0 or -5 becomes 1, and a missing key gives 100.
    connection.productionSafetyRowLimit = qMax<qint64>(1, read.integer("productionSafetyRowLimit", 100));
    if (!read.ok())
        return std::nullopt;
    return connection;
}

// Covers the same 19 fields as the defaulted operator==, so equal connections hash alike. The
// first result is the seed of the second call, which joins both halves into one value.
size_t qHash(const SavedConnection &c, size_t seed)
{
    seed = qHashMulti(seed, c.id, c.name, c.host, c.port, c.user, c.password, c.database,
                      rawValue(c.colorTag), c.group, rawValue(c.tlsMode));
    return qHashMulti(seed, c.storesPasswordInKeychain, c.usesSSHTunnel, c.sshHost, c.sshPort,
                      c.sshUser, c.sshPassword, c.sshIdentityFile, c.productionSafeguardsEnabled,
                      c.productionSafetyRowLimit);
}
