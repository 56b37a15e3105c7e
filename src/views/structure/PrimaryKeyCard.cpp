/*
 * Stacks a caption-sized hint and a two-column checklist in the content layout that the base card
 * provides; the card keeps no selection itself and hands out the checklist through its accessor.
 */
#include "views/structure/PrimaryKeyCard.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/structure/ColumnChecklist.h"
#include "views/common/TransferLabels.h"

#include <QVBoxLayout>

PrimaryKeyCard::PrimaryKeyCard(QWidget *parent)
    : TableOptionsCard(QStringLiteral("Primary Key"), parent)
    , m_checklist(new ColumnChecklist(2, this))
{
    QLabel *hint = TransferLabels::plain(this, Typography::font(Typography::Style::caption), &Appearance::secondaryLabel);
    hint->setText(QStringLiteral("Choose one or more columns for the primary key."));
    content()->setSpacing(8);
    content()->addWidget(hint);
    content()->addWidget(m_checklist);
}
