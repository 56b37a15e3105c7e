#pragma once

#include "model/SavedQuery.h"

#include <QWidget>

class ElidedLabel;

// One query of the saved-query list: its name, then its database (when it
// has one) and its SQL on one line. Clicks and the context menu pass through
// to the list.
class SavedQueryRow : public QWidget {
    Q_OBJECT

public:
    explicit SavedQueryRow(const SavedQuery &query, QWidget *parent = nullptr);

    ElidedLabel *name() const { return m_name; }
    // Hidden without a database.
    ElidedLabel *database() const { return m_database; }
    ElidedLabel *sql() const { return m_sql; }

private:
    ElidedLabel *m_name;
    ElidedLabel *m_database;
    ElidedLabel *m_sql;
};
