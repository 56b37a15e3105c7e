/*
 * Creates a randomly named database on a test server, gives tests direct SQL access to it and
 * drops it at the end. One connection, with that database selected, serves the setup, the fixture
 * SQL and the read-backs. Errors are thrown, except in the destructor, which reports them to
 * GoogleTest.
 */
#include "TempDatabase.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <stdexcept>

static QString uniqueName()
{
    const quint64 random = QRandomGenerator::global()->generate64();
    // Sixteen hex digits padded with zeros, so the name has a fixed length: 255 gives
    // vx_test_00000000000000ff.
    return QStringLiteral("vx_test_%1").arg(random, 16, 16, QLatin1Char('0'));
}

[[noreturn]] static void fail(const QString &what, const QString &error)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(what, error).toStdString());
}

TempDatabase::TempDatabase(const TestServer &server)
    : m_server(server)
    , m_connection(server)
    , m_name(uniqueName())
{
    if (!m_connection.isOpen())
        fail(QStringLiteral("cannot connect to %1:%2").arg(server.host).arg(server.port), m_connection.error());
    if (!m_connection.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_name)))
        fail(QStringLiteral("cannot create database %1").arg(m_name), m_connection.error());
    if (!m_connection.selectDatabase(m_name))
        fail(QStringLiteral("cannot use database %1").arg(m_name), m_connection.error());
}

TempDatabase::~TempDatabase()
{
    // IF EXISTS lets a test drop the database itself.
    const QString drop = QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name);
    if (m_connection.exec(drop))
        return;
    // The test may have killed or broken the fixture's own connection.
    TestConnection fresh(m_server);
    // Recorded as a test failure because an exception leaving a destructor would end the whole
    // program.
    if (!fresh.exec(drop))
        ADD_FAILURE() << "cannot drop database " << m_name.toStdString() << ": " << fresh.error().toStdString();
}

QString TempDatabase::name() const
{
    return m_name;
}

void TempDatabase::exec(const QString &sql)
{
    if (!m_connection.exec(sql))
        fail(QStringLiteral("fixture SQL failed (%1)").arg(sql), m_connection.error());
}

QList<QStringList> TempDatabase::rows(const QString &sql)
{
    auto result = m_connection.rows(sql);
    // Only a failed query throws; one that finds nothing gives an empty list.
    if (!result)
        fail(QStringLiteral("query failed (%1)").arg(sql), m_connection.error());
    return *result;
}

QString TempDatabase::value(const QString &sql)
{
    const QList<QStringList> result = rows(sql);
    // The first cell of the first row, or a null string when there is no row.
    return result.isEmpty() || result.first().isEmpty() ? QString() : result.first().first();
}
