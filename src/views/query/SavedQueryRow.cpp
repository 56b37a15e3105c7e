/*
 * Lays out one list entry from a query: the name on top, the database and shortened SQL beneath.
 * The constructor reads everything it needs from the query and keeps only the three labels.
 */
#include "views/query/SavedQueryRow.h"

#include "look/Appearance.h"
#include "views/common/ElidedLabel.h"
#include "look/Typography.h"
#include "views/query/SavedQueryRules.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Makes a label owned by parent. Secondary lines get a copy of the label's palette with a fainter
// text colour.
ElidedLabel *line(const QString &text, const QFont &font, bool secondary, QWidget *parent)
{
    auto *label = new ElidedLabel(text, parent);
    label->setFont(font);
    if (secondary) {
        QPalette colors = label->palette();
        colors.setColor(QPalette::WindowText, Appearance::secondaryLabel(colors));
        label->setPalette(colors);
    }
    return label;
}

}

SavedQueryRow::SavedQueryRow(const SavedQuery &query, QWidget *parent)
    : QWidget(parent)
    , m_name(line(query.name, Typography::font(Typography::Style::subheadline, QFont::Medium), false, this))
    , m_database(line(query.database.value_or(QString()), Typography::monospacedFont(10), true, this))
    , m_sql(line(SavedQueryRules::oneLineSQL(query.sql), Typography::font(Typography::Style::caption), true, this))
{
    // The attribute covers the child labels too, so no part of the row takes the mouse from the
    // list.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name->setObjectName(QStringLiteral("savedQueryRowName"));
    m_database->setObjectName(QStringLiteral("savedQueryRowDatabase"));
    // The layout skips a hidden label, so without a database the SQL starts at the left edge.
    m_database->setVisible(query.database.has_value());
    // Maximum stops the database label from growing past its size hint; the spare width goes to
    // the SQL.
    m_database->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_sql->setObjectName(QStringLiteral("savedQueryRowSQL"));

    auto *meta = new QHBoxLayout;
    meta->setSpacing(6);
    meta->addWidget(m_database);
    meta->addWidget(m_sql, 1);
    auto *layout = new QVBoxLayout(this);
    // The history sheet's rows are inset alike.
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    layout->addWidget(m_name);
    layout->addLayout(meta);
}
