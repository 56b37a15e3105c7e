#pragma once

#include "model/ColumnInfo.h"
#include "model/QueryResult.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One open row editor over a query result row. The result and row are those
// of the moment the editor opened: the save finds the row in the table by the
// values it had then.
struct QueryResultEditSession {
    QUuid id = QUuid::createUuid();
    // The result the row came from; its sourceItem is the table updated.
    QueryResult result;
    QStringList row;
    QList<bool> nulls;  // which cells of row are SQL NULL
    // The table's editable columns the result shows.
    QList<ColumnInfo> structure;
    QHash<QString, QString> initialValues;
    std::optional<QString> initialScrollField;
};

// One open cell editor over a query result cell, snapshot as above.
struct QueryResultCellEditSession {
    QUuid id = QUuid::createUuid();
    QueryResult result;
    QStringList row;
    QList<bool> nulls;  // which cells of row are SQL NULL
    QList<ColumnInfo> structure;
    ColumnInfo column;
    // The cell's raw value; the empty text for SQL NULL.
    QString initialValue;
};

// The row the read-only inspector shows.
struct QueryInspectorRow {
    QUuid id = QUuid::createUuid();
    QStringList columns;
    QStringList values;
};
