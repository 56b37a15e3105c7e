/*
 * Lays out a bar as three groups and paints its background. The outer groups share the free width
 * with equal stretch, which holds the centre plate in the middle as long as neither needs more
 * than its share. Callers fill the groups from left to right through the add methods, and the
 * plate appears with its first control.
 */
#include "views/content/ContentFooterBar.h"

#include "look/Appearance.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// The centre group's plate: a rounded rectangle in the control background.
class CentrePlate : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(plate, Appearance::controlBackground(palette()));
    }
};

}

// Members are initialised in the order the class declares them: m_centre has to stay ahead of
// m_centreLayout, which is installed on it.
ContentFooterBar::ContentFooterBar(Placement placement, QWidget *parent)
    : QWidget(parent)
    , m_placement(placement)
    , m_leading(new QHBoxLayout)
    , m_centre(new CentrePlate(this))
    , m_centreLayout(new QHBoxLayout(m_centre))
    , m_trailing(new QHBoxLayout)
{
    setObjectName(QStringLiteral("contentFooterBar"));
    m_leading->setSpacing(8);
    m_leading->setContentsMargins(0, 0, 0, 0);
    m_leading->addStretch(1);
    m_centre->setObjectName(QStringLiteral("footerCentreGroup"));
    m_centreLayout->setSpacing(10);
    m_centreLayout->setContentsMargins(10, 6, 10, 6);
    // An empty plate would show as a stray blot.
    m_centre->hide();
    m_trailing->setSpacing(10);
    m_trailing->setContentsMargins(0, 0, 0, 0);
    // This stretch stays first, so controls appended after it are pushed to the right edge.
    m_trailing->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    // The divider along the top edge takes the first pixel under a grid.
    layout->setContentsMargins(12, placement == Placement::underGrid ? 10 : 9, 12, 9);
    layout->setSpacing(8);
    layout->addLayout(m_leading, 1);
    layout->addWidget(m_centre, 0, Qt::AlignVCenter);
    layout->addLayout(m_trailing, 1);
}

// With two controls in the group the count is 3, stretch included, so a third goes in at index 2.
void ContentFooterBar::addLeading(QWidget *control)
{
    // Before the closing stretch, so the group keeps to the leading edge.
    m_leading->insertWidget(m_leading->count() - 1, control, 0, Qt::AlignVCenter);
}

void ContentFooterBar::addCentre(QWidget *control)
{
    m_centreLayout->addWidget(control, 0, Qt::AlignVCenter);
    m_centre->show();
}

void ContentFooterBar::addTrailing(QWidget *control)
{
    m_trailing->addWidget(control, 0, Qt::AlignVCenter);
}

void ContentFooterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The order matters: the tint goes over the background, and the divider comes last so that
    // neither fill covers it.
    painter.fillRect(rect(), Appearance::windowBackground(palette()));
    painter.fillRect(rect(), Appearance::tint(palette(), 0.03));
    if (m_placement == Placement::underGrid)
        painter.fillRect(QRect(0, 0, width(), 1), Appearance::separator(palette()));
}
