/*
 * Builds the card's fixed frame once, in the constructor: a vertical layout holds the title and,
 * under it, an initially empty inner layout that callers fill through content().
 */
#include "views/structure/TableOptionsCard.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/TransferLabels.h"

#include <QVBoxLayout>

TableOptionsCard::TableOptionsCard(const QString &title, QWidget *parent)
    : RoundedPanel(14, &Appearance::controlBackground, parent)
    , m_content(new QVBoxLayout)
{
    QLabel *titleLabel = TransferLabels::plain(this, Typography::font(Typography::Style::subheadline, QFont::DemiBold),
                                               &Appearance::primaryLabel);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    titleLabel->setText(title);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(titleLabel);
    // The inner layout was created without a parent; adding it here hands it to the card's layout,
    // which then owns it.
    layout->addLayout(m_content);
    // Maximum makes the size hint the tallest the card gets, so spare height in the form is not
    // spread into it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}
