/*
 * Shows a list of indexes as a count, an add button and one row widget per index. setIndexes is
 * the single way in: it compares the new list with the stored one and, on a difference, rebuilds
 * all rows. Requests travel the other way, as the add button's click and each row's drop request
 * are re-emitted as the card's own signals, and the card changes no data itself.
 */
#include "views/structure/UniqueConstraintsCard.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/SheetFrame.h"
#include "views/structure/TableOptionRules.h"
#include "views/structure/UniqueConstraintRow.h"
#include "views/common/TransferLabels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UniqueConstraintsCard::UniqueConstraintsCard(QWidget *parent)
    : TableOptionsCard(QStringLiteral("Unique Constraints"), parent)
    , m_count(TransferLabels::plain(this, Typography::font(Typography::Style::caption), &Appearance::secondaryLabel))
    , m_add(SheetFrame::textButton(QStringLiteral("Add Unique"), this))
    , m_empty(TransferLabels::plain(this, Typography::font(Typography::Style::caption), &Appearance::secondaryLabel))
    , m_list(new QVBoxLayout)
{
    m_count->setObjectName(QStringLiteral("uniqueCount"));
    // The small control size.
    m_add->setFont(Typography::font(Typography::Style::subheadline));
    m_empty->setText(QStringLiteral("No unique constraints defined."));
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);

    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->addWidget(m_count);
    heading->addStretch(1);
    heading->addWidget(m_add);
    content()->setSpacing(10);
    content()->addLayout(heading);
    content()->addWidget(m_empty);
    content()->addLayout(m_list);
    QObject::connect(m_add, &QPushButton::clicked, this, &UniqueConstraintsCard::addRequested);
    // Comes last because it writes to the count, the note and the list set up above.
    setIndexes({});
}

void UniqueConstraintsCard::setIndexes(const QList<IndexInfo> &indexes)
{
    // An unchanged list keeps its row widgets. m_built lets the constructor's call through: the
    // empty list it passes equals the initial m_indexes, and without the flag the count text would
    // stay unset.
    if (m_built && indexes == m_indexes)
        return;
    m_built = true;
    m_indexes = indexes;
    m_count->setText(TableOptionRules::uniqueConstraintCountText(indexes.size()));
    m_empty->setVisible(indexes.isEmpty());
    // Later: a row's own click may be what led here.
    for (UniqueConstraintRow *row : std::as_const(m_rows)) {
        // Deletion waits for the event loop, so the old row is still in the layout when the new
        // ones are added. Hidden widgets take no space there, which keeps old and new from showing
        // together.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (const IndexInfo &index : indexes) {
        auto *row = new UniqueConstraintRow(index, this);
        QObject::connect(row, &UniqueConstraintRow::dropRequested, this, &UniqueConstraintsCard::dropRequested);
        m_list->addWidget(row);
        m_rows.append(row);
    }
}

QString UniqueConstraintsCard::countText() const
{
    return m_count->text();
}
