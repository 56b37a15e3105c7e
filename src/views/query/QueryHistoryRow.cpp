/*
 * Builds a history list row in one pass from an entry and a moment, stacking the summary over a
 * line of badge and age. Nothing here updates a row afterwards, so a changed entry or a newer age
 * needs a new row.
 */
#include "views/query/QueryHistoryRow.h"

#include "look/Appearance.h"
#include "views/common/RelativeAgeText.h"
#include "look/Typography.h"
#include "views/common/CapsuleBadge.h"
#include "views/common/SheetLabels.h"
#include "views/common/WrappedTextLabel.h"
#include "views/query/QueryHistoryRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QueryHistoryRow::QueryHistoryRow(const QueryHistoryEntry &entry, const QDateTime &now, QWidget *parent)
    : QWidget(parent)
    , m_summary(new WrappedTextLabel(this))
    , m_database(new CapsuleBadge(6, 2, 0.1, this))
    , m_age(SheetLabels::caption(relativeAgeText(entry.ranAt, now, RelativeAgeStyle::shortUnits), this))
{
    // The attribute covers the child labels as well, so no part of the row takes a press away from
    // the list below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_summary->setObjectName(QStringLiteral("historySummary"));
    m_summary->setFont(Typography::monospacedFont(12, QFont::Medium));
    m_summary->setMaxLines(2);
    m_summary->setText(QueryHistoryRules::summary(entry.sql));
    m_database->setObjectName(QStringLiteral("historyDatabase"));
    m_database->setFont(Typography::font(Typography::Style::caption));
    m_database->setColorRole(&Appearance::accent);
    m_database->setText(entry.database.value_or(QString()));
    // A hidden badge takes no room in the layout, so the age then moves to the left edge.
    m_database->setVisible(QueryHistoryRules::hasDatabaseBadge(entry));
    m_age->setObjectName(QStringLiteral("historyAge"));

    auto *meta = new QHBoxLayout;
    meta->setSpacing(8);
    meta->addWidget(m_database);
    meta->addWidget(m_age);
    meta->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    layout->addWidget(m_summary);
    layout->addLayout(meta);
}
