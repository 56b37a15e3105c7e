#pragma once

#include <QString>

// A private 0700 folder of this process for what the client tools it starts
// reach (the login guard's socket, the tools' plugin link), inside one 0700
// folder of the user's ("sqlvexel" in the user's runtime folder). Each is
// locked for as long as its process lives, so one left by a process that
// was killed is found by the next one made and removed. Removed with the
// object.
class RuntimeFolder {
public:
    // kind begins its name: "tool", "auth".
    explicit RuntimeFolder(const QString &kind);
    ~RuntimeFolder();
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

    // False when it could not be made (path() is then empty); failure()
    // then names the folder and the reason, to follow a colon.
    bool isValid() const { return !m_path.isEmpty(); }
    QString failure() const { return m_failure; }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return m_path + u'/' + name; }

private:
    QString m_path;
    QString m_failure;
    int m_lock = -1;
};
