/*
 * Builds a card as two nested columns: a heading with a title and a wrapping subtitle, and under
 * it an empty content column that the owner fills through content().
 */
#include "views/transfer/TransferCard.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/TransferLabels.h"

#include <QVBoxLayout>

TransferCard::TransferCard(const QString &title, const QString &subtitle, QWidget *parent)
    : RoundedPanel(14, &Appearance::controlBackground, parent)
    , m_content(new QVBoxLayout)
{
    setBorder(&Appearance::separator, 0.45);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(3);
    QLabel *titleLabel = TransferLabels::plain(this, Typography::font(Typography::Style::subheadline, QFont::DemiBold),
                                               &Appearance::primaryLabel);
    titleLabel->setText(title);
    QLabel *subtitleLabel =
        TransferLabels::plain(this, Typography::font(Typography::Style::caption), &Appearance::secondaryLabel);
    subtitleLabel->setText(subtitle);
    subtitleLabel->setWordWrap(true);
    heading->addWidget(titleLabel);
    heading->addWidget(subtitleLabel);

    // The card's own layout already insets everything, so this column adds no margins and lines up
    // with the heading.
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(10);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    layout->addLayout(heading);
    layout->addLayout(m_content);
    // Maximum makes the size hint the upper limit of the height: in a tall column the card stays
    // at its natural height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}
