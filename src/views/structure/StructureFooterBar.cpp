/*
 * Lays out the add and delete buttons on the left and the column count and refresh button on the
 * right, over a light tint. The bar connects no signals and makes no decisions: its owner reaches
 * the buttons through the accessors, passes the count to setCount() and switches the buttons with
 * setEnabledButtons().
 */
#include "views/structure/StructureFooterBar.h"

#include "look/Appearance.h"
#include "views/common/IconButton.h"
#include "views/common/TrashButton.h"
#include "look/Typography.h"
#include "views/structure/FooterSymbolButton.h"
#include "views/structure/StructureText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

StructureFooterBar::StructureFooterBar(QWidget *parent)
    : QWidget(parent)
    , m_plus(new FooterSymbolButton(IconFactory::Symbol::plus, Appearance::accent(palette()), 0.1, 0.22, this))
    , m_minus(new FooterSymbolButton(IconFactory::Symbol::minus, TrashButton::destructiveRed(), 0.1, 0.18, this))
    , m_count(new QLabel(this))
    , m_refresh(new IconButton(IconFactory::Symbol::arrowClockwise, this))
{
    // These buttons are made from a symbol without a text, so a screen reader needs the name.
    m_plus->setAccessibleName(QStringLiteral("Add column"));
    m_minus->setAccessibleName(QStringLiteral("Delete column"));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_count->setObjectName(QStringLiteral("structureColumnCount"));
    m_count->setTextFormat(Qt::PlainText);
    QFont font = Typography::systemFont(13, QFont::Medium);
    m_count->setFont(font);
    QPalette secondary = m_count->palette();
    secondary.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
    m_count->setPalette(secondary);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 9, 12, 9);
    layout->setSpacing(8);
    layout->addWidget(m_plus);
    layout->addWidget(m_minus);
    // The stretch takes the spare width and so keeps the two groups at opposite ends.
    layout->addStretch(1);
    layout->addWidget(m_count);
    layout->addWidget(m_refresh);
    // Gives the label a text, "0 columns", before the owner's first call.
    setCount(0);
}

void StructureFooterBar::setCount(qsizetype count)
{
    m_count->setText(StructureText::columnCount(count));
}

// Sets all three at once, so a caller has to pass the wanted state of each button every time, even
// to change one.
void StructureFooterBar::setEnabledButtons(bool plus, bool minus, bool refresh)
{
    m_plus->setEnabled(plus);
    m_minus->setEnabled(minus);
    m_refresh->setEnabled(refresh);
}

void StructureFooterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::tint(palette(), 0.05));
}
