/*
 * Draws one connection and turns mouse and menu input into calls on the shared
 * ConnectionViewState. The row never marks itself as selected: a press tells the state, and the
 * state's selectionChanged signal leads every row to refreshSelection, which asks whether its own
 * connection is the selected one. Deleting is likewise only requested, by setting a pending delete
 * on the state. The row keeps its own copy of the connection, so a changed one needs a new row.
 */
#include "views/connections/SavedConnectionRow.h"

#include "look/Appearance.h"
#include "views/common/ConnectionColorSwatch.h"
#include "views/common/ElidedLabel.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/connections/ConnectionDraftRules.h"
#include "views/connections/ConnectionDrop.h"
#include "views/connections/ConnectionViewState.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The gap between the row's edge and its highlight. Layout and painting both use it, which keeps
// the content inside the rounded rectangle.
const QMargins rowOuterPadding(12, 2, 12, 2);

// Works with targetGroupOf to tell the base class which section the row belongs to. Group "Work"
// gives the key "Work" and the target "Work"; an empty group gives the ungrouped key and no
// target.
QString dropKeyOf(const SavedConnection &connection)
{
    return connection.group.isEmpty() ? ConnectionDrop::ungroupedKey() : connection.group;
}

std::optional<QString> targetGroupOf(const SavedConnection &connection)
{
    return connection.group.isEmpty() ? std::nullopt : std::optional<QString>(connection.group);
}

// The colour-tag dot before the title.
class ColorDot : public QWidget {
public:
    ColorDot(const QColor &color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

}

SavedConnectionRow::SavedConnectionRow(ConnectionViewState &state, const SavedConnection &connection, QWidget *parent)
    : ConnectionDropArea(state, dropKeyOf(connection), targetGroupOf(connection), parent)
    , m_connection(connection)
    , m_title(new ElidedLabel(ConnectionDraftRules::displayTitle(connection), this))
    , m_subtitle(new ElidedLabel(connection.host + QLatin1Char(':') + QString::number(connection.port), this))
    , m_delete(new QToolButton(this))
{
    setObjectName(QStringLiteral("savedConnectionRow"));
    setAccessibleName(ConnectionDraftRules::displayTitle(connection));
    m_title->setObjectName(QStringLiteral("rowTitle"));
    m_subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    m_subtitle->setFont(Typography::font(Typography::Style::caption));

    m_delete->setObjectName(QStringLiteral("deleteConnectionButton"));
    m_delete->setAutoRaise(true);
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setIcon(IconFactory::icon(IconFactory::Symbol::trash, Appearance::secondaryLabel(palette()), 12));
    m_delete->setFixedSize(28, 28);
    m_delete->setToolTip(QStringLiteral("Delete connection"));
    QObject::connect(m_delete, &QToolButton::clicked, this,
                     [this] { this->state().setPendingConnectionDelete(m_connection); });

    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);

    auto *layout = new QHBoxLayout(this);
    // With the outer padding this comes to 22 pixels at the sides and 8 above and below.
    layout->setContentsMargins(rowOuterPadding.left() + 10, rowOuterPadding.top() + 6, rowOuterPadding.right() + 10,
                               rowOuterPadding.bottom() + 6);
    layout->setSpacing(8);
    layout->addWidget(new ColorDot(ConnectionColorSwatch::color(connection.colorTag), this));
    layout->addLayout(titles, 1);
    layout->addWidget(m_delete);
    // Outer padding 2 + 2, inner padding 6 + 6 and the 28 pixel delete button make 44, so even a
    // row with small text has room for the button.
    setMinimumHeight(rowOuterPadding.top() + rowOuterPadding.bottom() + 12 + 28);

    setToolTip(ConnectionDraftRules::displayTitle(connection).toHtmlEscaped());
    QObject::connect(&state, &ConnectionViewState::selectionChanged, this, &SavedConnectionRow::refreshSelection);
    // A rebuilt list creates rows while a selection already exists, so the row can't wait for the
    // next signal to show it.
    refreshSelection();
}

// Sets everything that depends on the selection, for both outcomes, since the same row may gain
// and lose it many times. The background is left to paintEvent, which asks the state again;
// update() requests that repaint.
void SavedConnectionRow::refreshSelection()
{
    const bool selected = state().isSelected(m_connection);
    m_title->setFont(Typography::systemFont(13, selected ? QFont::DemiBold : QFont::Normal));
    const QColor accent = Appearance::accent(palette());
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, selected ? accent : Appearance::primaryLabel(palette()));
    m_title->setPalette(titlePalette);
    QPalette subtitlePalette = m_subtitle->palette();
    subtitlePalette.setColor(QPalette::WindowText, selected ? Appearance::withOpacity(accent, 0.9)
                                                            : Appearance::secondaryLabel(palette()));
    m_subtitle->setPalette(subtitlePalette);
    // Keeps the row's height when the button comes and goes.
    QSizePolicy policy = m_delete->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_delete->setSizePolicy(policy);
    m_delete->setVisible(selected);
    update();
}

void SavedConnectionRow::paintEvent(QPaintEvent *)
{
    // An unselected row paints nothing of its own here.
    if (!state().isSelected(m_connection))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = Appearance::accent(palette());
    painter.setPen(QPen(Appearance::withOpacity(accent, 0.24), 1));
    painter.setBrush(Appearance::withOpacity(accent, 0.11));
    // The half pixel inset centres the one pixel outline on whole pixels. A row of 300 by 44 gives
    // a rectangle of 276 by 40 after the padding, then 275 by 39 starting at 12.5, 2.5.
    painter.drawRoundedRect(QRectF(rect().marginsRemoved(rowOuterPadding)).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
}

void SavedConnectionRow::mousePressEvent(QMouseEvent *event)
{
    // The base class receives presses of every button, while only the left one selects.
    ConnectionDropArea::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        state().selectSavedConnection(m_connection, 1);
}

// Qt delivers a double click as a press followed by this event, so the state first gets a call
// with 1 and then one with 2.
void SavedConnectionRow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        state().selectSavedConnection(m_connection, 2);
}

// The owner becomes parent of the actions and context of their connections, so both end with it.
// The caller must keep it alive as long as the actions are in use.
QList<QAction *> SavedConnectionRow::contextActions(QObject *owner)
{
    // The actions hold what they need by value and a guarded state: the list
    // may rebuild (and drop this row) while the menu is still open.
    QPointer<ConnectionViewState> guarded(&state());
    const SavedConnection connection = m_connection;
    QList<QAction *> actions;
    auto *duplicate = new QAction(QStringLiteral("Duplicate Connection"), owner);
    QObject::connect(duplicate, &QAction::triggered, owner, [guarded, connection] {
        if (guarded)
            guarded->duplicateConnection(connection);
    });
    actions.append(duplicate);
    // Removing from a group makes sense only for a grouped connection, so the list holds three
    // actions for one and two otherwise.
    if (!connection.group.isEmpty()) {
        auto *ungroup = new QAction(QStringLiteral("Remove from Group"), owner);
        QObject::connect(ungroup, &QAction::triggered, owner, [guarded, connection] {
            if (guarded)
                guarded->removeFromGroup(connection);
        });
        actions.append(ungroup);
    }
    auto *remove = new QAction(QStringLiteral("Delete Connection"), owner);
    QObject::connect(remove, &QAction::triggered, owner, [guarded, connection] {
        if (guarded)
            guarded->setPendingConnectionDelete(connection);
    });
    actions.append(remove);
    return actions;
}

void SavedConnectionRow::contextMenuEvent(QContextMenuEvent *event)
{
    // Not a child of the row, and not run modally here: choosing an item may
    // rebuild the list.
    auto *menu = new QMenu(window());
    menu->setObjectName(QStringLiteral("savedConnectionMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu is passed as owner because addActions does not take ownership; this way the actions
    // are deleted along with the menu.
    menu->addActions(contextActions(menu));
    // Returns at once, and the menu deletes itself when it closes.
    menu->popup(event->globalPos());
}
