#pragma once

#include "model/ColumnInfo.h"
#include "model/IndexInfo.h"

#include <QList>

// The columns that order a table's rows totally: its primary key, else the
// first unique index in identity order whose columns are all NOT NULL and
// none binary-like. None when no index qualifies or a column is unknown.
QList<ColumnInfo> tableOrderKey(const QList<IndexInfo> &indexes, const QList<ColumnInfo> &structure);
