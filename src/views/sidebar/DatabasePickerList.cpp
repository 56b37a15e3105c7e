/*
 * Turns the sidebar state's database names into a popover list and rebuilds the whole content when
 * that list changes. Clicks do not alter the rows directly: the star, the row and the drop action
 * call the state, and its visibleDatabasesChanged signal leads back to rebuild. Each row carries
 * its name in a dynamic property and the divider has its own object name, which is how the lookups
 * tell what is shown. A long list is wrapped in a scroll area, so the content is either that area
 * or the bare rows widget.
 */
#include "views/sidebar/DatabasePickerList.h"

#include "viewmodel/AppViewModel.h"
#include "look/Appearance.h"
#include "views/common/FadingLabel.h"
#include "views/common/IconFactory.h"
#include "views/common/PopoverSelectionRow.h"
#include "look/Typography.h"
#include "views/common/SeparatorLine.h"
#include "views/sidebar/SidebarViewState.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int listWidth = 280;
constexpr int maximumScrollHeight = 300;
constexpr int scrollFromCount = 7;
const QString dividerEntry = QStringLiteral("—");

QWidget *rowContent(const QString &name, bool selected, const QPalette &palette, QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *mark = new QLabel(content);
    // An unselected circle keeps 45 percent of the label colour's own alpha: 0.5 would become
    // 0.225.
    const QColor markColor = selected ? Appearance::accent(palette)
                                      : Appearance::withOpacity(Appearance::secondaryLabel(palette),
                                                                Appearance::secondaryLabel(palette).alphaF() * 0.45);
    mark->setPixmap(IconFactory::pixmap(selected ? IconFactory::Symbol::checkmarkCircleFill : IconFactory::Symbol::circle,
                                        markColor, 14, content->devicePixelRatioF()));
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    auto *label = new FadingLabel(content);
    label->setObjectName(QStringLiteral("databaseName"));
    label->setFont(Typography::systemFont(12, selected ? QFont::DemiBold : QFont::Normal));
    label->setText(name, false);
    // A minimum of 1 lets the layout squeeze a long name instead of demanding more than the list's
    // fixed width.
    label->setMinimumWidth(1);
    layout->addWidget(label, 1);
    layout->addSpacing(8);
    return content;
}

QWidget *divider(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("favoritesDivider"));
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, holder));
    return holder;
}

}

DatabasePickerList::DatabasePickerList(SidebarViewState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("databasePickerList"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    setFixedWidth(listWidth);
    // Builds the first rows by hand, since the signal reports later changes only.
    rebuild();
    QObject::connect(&state, &SidebarViewState::visibleDatabasesChanged, this, &DatabasePickerList::rebuild);
}

QStringList DatabasePickerList::shownEntries() const
{
    QStringList entries;
    if (!m_content)
        return entries;
    // In a long list m_content is the scroll area, so the rows have to be fetched from inside it.
    const QWidget *rows = m_scrollArea ? m_scrollArea->widget() : m_content;
    for (int i = 0; i < rows->layout()->count(); ++i) {
        const QWidget *widget = rows->layout()->itemAt(i)->widget();
        if (!widget)
            continue;
        if (widget->objectName() == QStringLiteral("favoritesDivider"))
            entries.append(dividerEntry);
        else
            entries.append(widget->property("databaseName").toString());
    }
    return entries;
}

// Compares the property set by databaseRow, case included, and answers null for a name without a
// row. A rebuild schedules the returned row for deletion, so callers should look it up again
// rather than keep it.
QAbstractButton *DatabasePickerList::row(const QString &name) const
{
    const auto rows = findChildren<PopoverSelectionRow *>();
    for (PopoverSelectionRow *row : rows) {
        if (row->property("databaseName").toString() == name)
            return row;
    }
    return nullptr;
}

QAbstractButton *DatabasePickerList::favoriteButton(const QString &name) const
{
    QAbstractButton *found = row(name);
    return found ? found->findChild<QToolButton *>(QStringLiteral("favoriteButton")) : nullptr;
}

void DatabasePickerList::rebuild()
{
    if (m_content) {
        // The star that asked for this rebuild may still be in its click handler.
        m_content->hide();
        m_layout->removeWidget(m_content);
        // Detaching at once keeps the old rows out of findChildren, and so out of row(), before
        // the deferred deletion runs.
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    // The old scroll area, if there was one, was m_content itself. The pointer is cleared first
    // because buildRows sets it only for long lists.
    m_scrollArea = nullptr;
    m_content = buildRows();
    m_layout->addWidget(m_content);
    // Without a parent the list is its own window; otherwise the enclosing window is fitted to the
    // new content.
    if (window() != this)
        window()->adjustSize();
}

QWidget *DatabasePickerList::buildRows()
{
    const QStringList names = m_state.visibleDatabases();
    const int leading = m_state.leadingFavoriteCount();
    // Created without a parent: either setWidget below or the layout in rebuild takes ownership.
    auto *rows = new QWidget;
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(10, 10, 10, 12);
    layout->setSpacing(4);
    for (int i = 0; i < names.size(); ++i) {
        // With leading at 2 the divider goes in before the third name. At 0 the i > 0 test leaves
        // it out, and when leading equals the number of names i never reaches it, so no divider
        // ends the list.
        if (i > 0 && i == leading)
            layout->addWidget(divider(rows));
        layout->addWidget(databaseRow(names.at(i), m_state.favoriteDatabases().contains(names.at(i)), rows));
    }
    // Six names return the bare rows and leave m_scrollArea null; the seventh brings in the scroll
    // area.
    if (names.size() < scrollFromCount)
        return rows;
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("databaseScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidgetResizable(true);
    scroll->setWidget(rows);
    // Rows 240 pixels high get an area of 240, while rows of 420 are held to 300 and scroll.
    scroll->setFixedHeight(qMin(maximumScrollHeight, rows->sizeHint().height()));
    m_scrollArea = scroll;
    return scroll;
}

// Builds one row with its mark, name, star and context menu, all fixed at creation. A changed
// favourite therefore shows only after a rebuild.
QWidget *DatabasePickerList::databaseRow(const QString &name, bool isFavorite, QWidget *parent)
{
    const bool selected = m_state.vm().selectedDatabase() == name;
    auto *star = new QToolButton;
    star->setObjectName(QStringLiteral("favoriteButton"));
    star->setAutoRaise(true);
    star->setFixedSize(24, 24);
    star->setCursor(Qt::PointingHandCursor);
    star->setIconSize(QSize(14, 14));
    star->setIcon(IconFactory::icon(isFavorite ? IconFactory::Symbol::starFill : IconFactory::Symbol::star,
                                    isFavorite ? QColor(255, 204, 0) : Appearance::secondaryLabel(palette()), 14));
    star->setToolTip(isFavorite ? QStringLiteral("Remove Favorite") : QStringLiteral("Add Favorite"));
    star->setCheckable(false);
    star->setProperty("isFavorite", isFavorite);

    auto *row = new PopoverSelectionRow(selected, rowContent(name, selected, palette(), nullptr), star, parent);
    row->setProperty("databaseName", name);
    row->setToolTip(name.toHtmlEscaped());
    // The name is captured by value because the reference points into a list local to buildRows,
    // gone long before a click.
    QObject::connect(star, &QToolButton::clicked, this, [this, name] { m_state.toggleFavorite(name); });
    QObject::connect(row, &QAbstractButton::clicked, this, [this, name] { m_state.selectDatabaseFromPicker(name); });

    auto *drop = new QAction(QStringLiteral("Drop Database…"), row);
    drop->setObjectName(QStringLiteral("dropDatabaseAction"));
    QObject::connect(drop, &QAction::triggered, this, [this, name] { m_state.requestDropDatabase(name); });
    row->addAction(drop);
    // With this policy Qt makes the context menu from the row's own actions, so adding drop to the
    // row is enough to offer it.
    row->setContextMenuPolicy(Qt::ActionsContextMenu);
    return row;
}
