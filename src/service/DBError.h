#pragma once

#include <QException>
#include <QString>

// The service's error: what a caller shows the user is description().
// A QException so that it crosses from the worker thread into a QFuture.
class DBError : public QException
{
public:
    enum class Kind { connectionFailed, queryFailed, notConnected };

    static DBError connectionFailed(const QString &message);
    static DBError queryFailed(const QString &message);
    static DBError notConnected();

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QString description() const;

    const char *what() const noexcept override;
    void raise() const override { throw *this; }
    DBError *clone() const override { return new DBError(*this); }

private:
    DBError(Kind kind, const QString &message);

    Kind m_kind;
    QString m_message;
    QByteArray m_what;
};

// The user-facing text of any error the service raises.
QString errorDescription(const std::exception &error);
