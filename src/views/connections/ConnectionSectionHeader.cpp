/*
 * Builds and paints one section card of the saved list. The constructor lays out the icon, the
 * labels and, for a group, a delete button, while paintEvent() draws the rounded background behind
 * them. Icon colour and background both follow isDropTargeted(), so the card changes its look
 * while it is the highlighted drop target. The delete button only records the group as pending in
 * the shared ConnectionViewState; it deletes nothing itself.
 */
#include "views/connections/ConnectionSectionHeader.h"

#include "look/Appearance.h"
#include "look/HexColor.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/connections/ConnectionDrop.h"
#include "views/connections/ConnectionViewState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Space around the card that still belongs to the drop area.
const QMargins headerOuterPadding(12, 10, 12, 4);

}

// The drop area needs a key for either kind of section, so a missing group is replaced by
// ungroupedKey(), while the optional itself is passed on unchanged to keep the two cases apart.
ConnectionSectionHeader::ConnectionSectionHeader(ConnectionViewState &state, const std::optional<QString> &group,
                                                 int connectionCount, QWidget *parent)
    : ConnectionDropArea(state, group.value_or(ConnectionDrop::ungroupedKey()), group, parent)
    , m_isGroup(group.has_value())
    , m_icon(new QLabel(this))
{
    setObjectName(m_isGroup ? QStringLiteral("groupHeader") : QStringLiteral("ungroupedHeader"));
    m_icon->setFixedWidth(16);
    m_icon->setAlignment(Qt::AlignCenter);

    auto *title = new QLabel(group.value_or(QStringLiteral("Ungrouped")), this);
    title->setObjectName(QStringLiteral("sectionTitle"));
    // Group names are typed by the user, so the label must not read characters such as < as rich
    // text.
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = Typography::systemFont(12, QFont::Bold);
    titleFont.setCapitalization(QFont::AllUppercase);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    title->setFont(titleFont);

    auto *caption = new QLabel(serverCountCaption(connectionCount), this);
    caption->setObjectName(QStringLiteral("sectionCaption"));
    caption->setFont(Typography::font(Typography::Style::caption));
    QPalette captionPalette = caption->palette();
    captionPalette.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
    caption->setPalette(captionPalette);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(title);
    titles->addWidget(caption);

    auto *layout = new QHBoxLayout(this);
    // The content sits 10 pixels in from the card's sides and 8 from its top and bottom; with the
    // outer padding that gives margins of 22, 18, 22 and 12.
    layout->setContentsMargins(headerOuterPadding.left() + 10, headerOuterPadding.top() + 8, headerOuterPadding.right() + 10,
                               headerOuterPadding.bottom() + 8);
    layout->setSpacing(8);
    layout->addWidget(m_icon);
    layout->addLayout(titles, 1);

    if (m_isGroup) {
        auto *remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("deleteGroupButton"));
        remove->setAutoRaise(true);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setIcon(IconFactory::icon(IconFactory::Symbol::trash, Appearance::secondaryLabel(palette()), 12));
        remove->setFixedSize(28, 28);
        remove->setToolTip(QStringLiteral("Delete group"));
        // The name is copied because group refers to the caller's argument, which may be gone by
        // the time of a click. The constructor's state parameter hides the method, hence
        // this->state().
        QObject::connect(remove, &QToolButton::clicked, this, [this, name = *group] { this->state().setPendingGroupDelete(name); });
        layout->addWidget(remove);
    }
    // The icon is a ready-made pixmap, so a change of highlight has to render it again in the new
    // colour.
    QObject::connect(&state, &ConnectionViewState::hoveredDropTargetChanged, this, &ConnectionSectionHeader::refreshIcon);
    refreshIcon();
}

QString ConnectionSectionHeader::serverCountCaption(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" server") : QStringLiteral(" servers"));
}

void ConnectionSectionHeader::refreshIcon()
{
    const QColor color = isDropTargeted() ? Appearance::accent(palette())
                                          : Appearance::withOpacity(Appearance::secondaryLabel(palette()), 0.9);
    m_icon->setPixmap(IconFactory::pixmap(m_isGroup ? IconFactory::Symbol::folder : IconFactory::Symbol::tray, color, 13,
                                          devicePixelRatioF()));
}

void ConnectionSectionHeader::paintEvent(QPaintEvent *)
{
    const bool hovered = isDropTargeted();
    const bool dark = Appearance::isDark(palette());
    const QColor light = hexColor(QStringLiteral("#152A53"));
    const QColor accent = Appearance::accent(palette());
    const QColor fill = hovered ? Appearance::withOpacity(accent, 0.16)
                                : Appearance::withOpacity(dark ? QColor(Qt::white) : light, dark ? 0.08 : 0.12);
    const QColor border = hovered ? Appearance::withOpacity(accent, 0.35)
                                  : Appearance::withOpacity(dark ? QColor(Qt::white) : light, dark ? 0.12 : 0.22);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(border, 1);
    if (hovered)
        pen.setDashPattern({5, 3});
    painter.setPen(pen);
    painter.setBrush(fill);
    // The half-pixel inset puts the 1-pixel pen on whole pixels: in a header 300 wide the card
    // spans 12 to 288, the outline runs from 12.5 to 287.5, and the stroke fills 12 to 13 and 287
    // to 288.
    const QRectF card = QRectF(rect().marginsRemoved(headerOuterPadding)).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(card, 8, 8);
}
