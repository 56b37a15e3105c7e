#pragma once

#include "model/DatabaseObjectInfo.h"

#include <QList>
#include <QStackedWidget>

#include <optional>

class BusySpinner;
class DatabaseObjectRow;
class QLabel;
class QListWidget;

// The browser's list of the objects of one kind: a busy indicator while the
// list loads, else "No triggers found." when the kind has none, else one
// row per object with single selection.
class DatabaseObjectList : public QStackedWidget {
    Q_OBJECT

public:
    explicit DatabaseObjectList(QWidget *parent = nullptr);

    // Shows the case that applies; the rows are built again only when the
    // objects differ from those shown.
    void showObjects(const QList<DatabaseObjectInfo> &objects, DatabaseObjectInfo::Kind kind, bool loading);
    // Selects the row with id, or none; tells nobody.
    void setSelectedID(const std::optional<QString> &id);

    QListWidget *list() const { return m_list; }
    QLabel *emptyText() const { return m_empty; }
    BusySpinner *busyIndicator() const { return m_spinner; }
    // The row showing the object with id; null when none does.
    DatabaseObjectRow *row(const QString &id) const;
    // The ids of the rows, in order.
    QStringList rowIDs() const;

signals:
    // The user chose a row (the object's id), or cleared the selection.
    void selectionChosen(const std::optional<QString> &id);
    void dropRequested(const DatabaseObjectInfo &object);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuildRows(const QList<DatabaseObjectInfo> &objects);
    void selectionChanged();

    QWidget *m_busyPage;
    BusySpinner *m_spinner;
    QWidget *m_emptyPage;
    QLabel *m_empty;
    QListWidget *m_list;
    QList<DatabaseObjectInfo> m_rows;
    bool m_syncing = false;
};
