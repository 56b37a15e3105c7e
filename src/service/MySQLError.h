#pragma once

#include <QException>
#include <QString>

// An error reported by the MariaDB client library or by the server through
// it. Its description() is what reaches users, e.g. in QueryResult::error.
class MySQLError : public QException
{
public:
    // code: the server's or client library's error number.
    // mayHaveRun: false when the statement certainly never reached the
    // server, which makes resending it safe.
    MySQLError(unsigned code, const QString &message, bool mayHaveRun = true);

    // The connection was found closed before anything was sent.
    static MySQLError closedBeforeSending();

    unsigned code() const { return m_code; }
    QString message() const { return m_message; }
    bool mayHaveRun() const { return m_mayHaveRun; }
    bool isServerError() const;
    bool isConnectionClosed() const;
    QString description() const;

    const char *what() const noexcept override;
    void raise() const override { throw *this; }
    MySQLError *clone() const override { return new MySQLError(*this); }

private:
    unsigned m_code;
    QString m_message;
    bool m_mayHaveRun;
    QByteArray m_what;
};
