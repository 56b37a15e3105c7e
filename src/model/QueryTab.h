#pragma once

#include "model/QueryResult.h"
#include "model/QuerySafetyMode.h"

#include <QPointF>
#include <QString>
#include <QUuid>

#include <optional>

// One tab of the query editor: its text, last result and view state.
struct QueryTab {
    QUuid id = QUuid::createUuid();
    QString title;
    QString text;
    std::optional<QueryResult> result;  // none before the first run
    qint64 resultPage = 0;
    QPointF resultScrollPosition;
    QuerySafetyMode safetyMode = QuerySafetyMode::automatic();
};
