#pragma once

#include "TestConnection.h"

// A database with a unique name (vx_test_<random>) on a real test server,
// created as the test user and dropped again when the object goes. Setup
// faults throw std::runtime_error, which fails the test that hit them.
class TempDatabase {
public:
    explicit TempDatabase(const TestServer &server = TestServers::plainMariaDb());
    ~TempDatabase();
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;

    QString name() const;
    // Runs fixture SQL (several statements allowed) inside the database.
    void exec(const QString &sql);
    // Reads back what is stored, bypassing the code under test.
    QList<QStringList> rows(const QString &sql);
    QString value(const QString &sql);

private:
    TestServer m_server;
    TestConnection m_connection;
    QString m_name;
};
