#pragma once

#include "model/QueryHistoryEntry.h"

#include <QDateTime>
#include <QWidget>

class CapsuleBadge;
class QLabel;
class WrappedTextLabel;

// One entry of the history list: its summary on at most two lines, then its
// database badge (when it has a database) and how long ago it ran, worked
// out at `now`. Clicks and the context menu pass through to the list.
class QueryHistoryRow : public QWidget {
    Q_OBJECT

public:
    QueryHistoryRow(const QueryHistoryEntry &entry, const QDateTime &now, QWidget *parent = nullptr);

    WrappedTextLabel *summary() const { return m_summary; }
    // Hidden without a database.
    CapsuleBadge *databaseBadge() const { return m_database; }
    QLabel *age() const { return m_age; }

private:
    WrappedTextLabel *m_summary;
    CapsuleBadge *m_database;
    QLabel *m_age;
};
