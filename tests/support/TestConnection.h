#pragma once

#include "TestServers.h"

#include <QList>
#include <QStringList>

#include <optional>

struct st_mysql;

// A Connector/C connection for fixtures and checks, independent of the app's
// own database code, so a fault there cannot hide in the test's setup.
// Statements may hold several SQL statements separated by semicolons.
class TestConnection {
public:
    // TLS is required; without a CA path and verification any certificate is
    // taken.
    struct Tls {
        QString caPath;
        bool verifyServerCert = true;
    };

    explicit TestConnection(const TestServer &server, const std::optional<Tls> &tls = std::nullopt);
    ~TestConnection();
    TestConnection(const TestConnection &) = delete;
    TestConnection &operator=(const TestConnection &) = delete;

    bool isOpen() const;
    // The last error of connect or of a statement, with its number.
    QString error() const;

    // Runs the statements and discards any rows; false on the first error.
    bool exec(const QString &sql);
    // Rows of the statement's result, NULL as the text "NULL"; std::nullopt on
    // error.
    std::optional<QList<QStringList>> rows(const QString &sql);
    // The first column of the first row, or an empty string.
    QString value(const QString &sql);
    bool selectDatabase(const QString &name);

private:
    bool drainResults();
    void takeError();

    st_mysql *m_mysql = nullptr;
    bool m_open = false;
    QString m_error;
};
