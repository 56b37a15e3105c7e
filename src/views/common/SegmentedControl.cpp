/*
 * Lays out one checkable button per label and paints the bar behind them. A label's position in
 * the list is also its id in the button group, so the same number serves for reading, setting and
 * reporting the choice. The group holds that choice: a click passes through it and leaves as
 * segmentClicked, while setCurrentIndex changes it silently. Nothing is checked until one of the
 * two happens.
 */
#include "views/common/SegmentedControl.h"

#include "look/Appearance.h"
#include "look/Typography.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>

namespace {

// One segment: its label, and the raised look while checked.
class Segment : public QAbstractButton {
public:
    Segment(const QString &label, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(label);
        setCheckable(true);
        // Tab reaches a segment but a click does not focus it, so a click alone brings up no focus
        // outline.
        setFocusPolicy(Qt::TabFocus);
        setFont(Typography::font(Typography::Style::callout, QFont::Medium));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        // Leaves 14 pixels on each side and 5 above and below: text 40 wide and 16 high gives 68
        // by 26.
        return QSize(metrics.horizontalAdvance(text()) + 28, metrics.height() + 10);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette &colors = palette();
        if (isChecked()) {
            painter.setPen(QPen(Appearance::separator(colors), 1));
            painter.setBrush(Appearance::isDark(colors) ? Appearance::tint(colors, 0.18) : QColor(Qt::white));
            // With a 1-pixel pen, an inset of 1.5 puts the stroke exactly on the second pixel, so
            // it stays crisp and one pixel of the bar shows around it.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
        }
        if (hasFocus()) {
            painter.setPen(QPen(Appearance::accent(colors), 1));
            // Drops the brush the checked look may have set, so the outline does not fill the
            // segment again.
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
        }
        painter.setPen(Appearance::primaryLabel(colors));
        // Drawn as plain text: no "&" mnemonic handling.
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

}

SegmentedControl::SegmentedControl(const QStringList &labels, QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto *segment = new Segment(labels[i], this);
        m_group->addButton(segment, i);
        layout->addWidget(segment);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // idClicked also fires for a click on the segment already checked, so receivers can get the
    // same index twice running; setChecked does not fire it.
    QObject::connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::segmentClicked);
}

// Gives -1 while no segment is checked.
int SegmentedControl::currentIndex() const
{
    return m_group->checkedId();
}

// An index without a segment leaves the choice as it was; otherwise the exclusive group unchecks
// the previous one.
void SegmentedControl::setCurrentIndex(int index)
{
    if (QAbstractButton *button = m_group->button(index))
        button->setChecked(true);
}

QAbstractButton *SegmentedControl::segment(int index) const
{
    return m_group->button(index);
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Appearance::quaternaryLabel(palette()));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}
