/*
 * Lays out one list row, with the name above an optional second line and the trash button at the
 * right. The texts let mouse events through to what lies behind them, while the button keeps its
 * own clicks and passes them on as dropRequested(). That signal carries no object; the list that
 * builds the row adds it.
 */
#include "views/structure/DatabaseObjectRow.h"

#include "look/Appearance.h"
#include "views/common/ElidedLabel.h"
#include "views/common/TrashButton.h"
#include "look/Typography.h"
#include "views/common/WrappedTextLabel.h"
#include "views/structure/DatabaseObjectBrowserRules.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DatabaseObjectRow::DatabaseObjectRow(const DatabaseObjectInfo &object, QWidget *parent)
    : QWidget(parent)
    , m_name(new ElidedLabel(object.name, this))
    , m_subtitle(new WrappedTextLabel(this))
    , m_trash(new TrashButton(this))
{
    m_name->setObjectName(QStringLiteral("objectRowName"));
    m_name->setFont(Typography::monospacedFont(12, QFont::DemiBold));
    // Tool tips that look like HTML are rendered as rich text, so a name containing something like
    // <b> is escaped to show literally.
    m_name->setToolTip(object.name.toHtmlEscaped());
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);

    const std::optional<QString> secondLine = DatabaseObjectBrowserRules::rowSecondLine(object);
    m_subtitle->setObjectName(QStringLiteral("objectRowSubtitle"));
    m_subtitle->setFont(Typography::font(Typography::Style::caption));
    m_subtitle->setColorRole(&Appearance::secondaryLabel);
    // The timing alone is one word; a table or status may take two lines.
    const bool fromDetail = object.detail && !object.detail->isEmpty();
    m_subtitle->setMaxLines(fromDetail ? 2 : 0);
    m_subtitle->setText(secondLine.value_or(QString()));
    // A hidden label takes no room in the layout, so a row without a second line is shorter.
    m_subtitle->setVisible(secondLine.has_value());
    m_subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_trash->setObjectName(QStringLiteral("objectRowTrash"));
    m_trash->setToolTip(QStringLiteral("Delete"));

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->addWidget(m_name);
    texts->addWidget(m_subtitle);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(10);
    layout->addLayout(texts, 1);
    layout->addWidget(m_trash, 0, Qt::AlignVCenter);

    QObject::connect(m_trash, &TrashButton::clicked, this, &DatabaseObjectRow::dropRequested);
}
