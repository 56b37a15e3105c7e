/*
 * Lays out and paints one saved filter as a rounded row with its name, rule summary, age and two
 * buttons. The texts are set once in the constructor, so a changed filter or a newer age needs a
 * new row. The row does not load or delete anything itself: it passes the clicks on with the
 * filter's id, and its owner sets the selected look.
 */
#include "views/content/SavedTableFilterRow.h"

#include "look/Appearance.h"
#include "views/common/ElidedLabel.h"
#include "views/common/RelativeAgeText.h"
#include "views/common/TrashButton.h"
#include "look/Typography.h"
#include "views/common/SheetLabels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// The caller passes the current time, so rows built together can measure their ages from the same
// instant.
SavedTableFilterRow::SavedTableFilterRow(const SavedTableFilter &filter, const QDateTime &now, QWidget *parent)
    : QWidget(parent)
    , m_filterID(filter.id)
    , m_name(new ElidedLabel(filter.name, this))
    , m_summary(SheetLabels::caption(summary(filter), this))
    , m_age(SheetLabels::caption(relativeAgeText(filter.updatedAt, now), this))
    , m_load(new QPushButton(QStringLiteral("Load"), this))
    , m_delete(new TrashButton(this))
{
    setObjectName(QStringLiteral("savedFilterRow"));
    m_name->setObjectName(QStringLiteral("savedFilterName"));
    m_name->setFont(Typography::font(Typography::Style::subheadline, QFont::DemiBold));
    m_summary->setObjectName(QStringLiteral("savedFilterSummary"));
    m_age->setObjectName(QStringLiteral("savedFilterAge"));
    m_load->setObjectName(QStringLiteral("loadSavedFilterButton"));
    // Inside a dialog a push button is auto-default, so Enter could trigger it.
    m_load->setAutoDefault(false);
    QFont small = m_load->font();
    small.setPixelSize(11);
    m_load->setFont(small);
    m_delete->setObjectName(QStringLiteral("deleteSavedFilterButton"));
    m_delete->setToolTip(QStringLiteral("Delete Saved Filter"));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(m_name);
    texts->addWidget(m_summary);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    // The texts take the spare width, which keeps the age and the buttons at the right edge.
    layout->addLayout(texts, 1);
    layout->addWidget(m_age);
    layout->addWidget(m_load);
    layout->addWidget(m_delete);

    // A copy for the handlers to capture, since the filter reference may be gone by the time a
    // button is clicked.
    const QUuid id = filter.id;
    QObject::connect(m_load, &QPushButton::clicked, this, [this, id] { emit loadClicked(id); });
    QObject::connect(m_delete, &QToolButton::clicked, this, [this, id] { emit deleteClicked(id); });
}

// Only a count of one takes the singular: 1 gives "1 rule", 0 gives "0 rules".
QString SavedTableFilterRow::summary(const SavedTableFilter &filter)
{
    const qsizetype count = filter.rules.size();
    return QString::number(count) + (count == 1 ? QStringLiteral(" rule") : QStringLiteral(" rules"))
           + QStringLiteral(" · ") + tableFilterJoinModeLabel(filter.joinMode);
}

void SavedTableFilterRow::setSelected(bool selected)
{
    // Owners may set this on all rows at each selection change; only those that differ repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void SavedTableFilterRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colors = palette();
    const QColor accent = Appearance::accent(colors);
    painter.setBrush(m_selected ? Appearance::withOpacity(accent, 0.10) : Appearance::windowBackground(colors));
    painter.setPen(QPen(m_selected ? Appearance::withOpacity(accent, 0.25)
                                   : Appearance::withOpacity(Appearance::separator(colors), 0.5),
                        1));
    // A 1-pixel pen is centred on its path. Moving each edge in by half a pixel keeps the whole
    // line inside the widget: a 200 by 40 row is outlined from 0.5 to 199.5 and from 0.5 to 39.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
