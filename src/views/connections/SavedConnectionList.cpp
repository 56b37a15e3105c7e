/*
 * Shows the saved connections as a scrolling column of section headers and rows, rebuilt whole
 * from the state on each change. The view model's signals go to scheduleRebuild, which merges a
 * burst of them into one rebuild on a later turn of the event loop. Rows and group headers start
 * drags through runDrag. While a drag runs its source widget must stay alive, so rebuilds are held
 * back and one is scheduled after it ends.
 */
#include "views/connections/SavedConnectionList.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/connections/ConnectionDrop.h"
#include "views/connections/ConnectionSectionHeader.h"
#include "views/connections/ConnectionViewState.h"
#include "views/connections/EmptyGroupPlaceholder.h"
#include "views/connections/SavedConnectionRow.h"
#include "views/common/SeparatorLine.h"

#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The icon colour is taken from the parent's palette when the button is made.
QToolButton *listHeaderButton(IconFactory::Symbol symbol, const QString &help, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(IconFactory::icon(symbol, Appearance::primaryLabel(parent->palette()), 16));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(28, 28);
    button->setToolTip(help);
    return button;
}

}

SavedConnectionList::SavedConnectionList(ConnectionViewState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("savedConnectionList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // makeHeader also creates m_count, which rebuild writes to, so it must run before the first
    // rebuild below.
    layout->addWidget(makeHeader());
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(m_scroll, 1);

    AppViewModel &vm = m_state.vm();
    QObject::connect(&vm, &AppViewModel::savedConnectionsChanged, this, &SavedConnectionList::scheduleRebuild);
    QObject::connect(&vm, &AppViewModel::connectionGroupsChanged, this, &SavedConnectionList::scheduleRebuild);
    rebuild();
}

QWidget *SavedConnectionList::makeHeader()
{
    auto *header = new QWidget(this);
    auto *title = new QLabel(QStringLiteral("Connections"), header);
    title->setFont(Typography::font(Typography::Style::headline));
    m_count = new QLabel(header);
    m_count->setObjectName(QStringLiteral("connectionCount"));
    m_count->setFont(Typography::font(Typography::Style::caption));
    QPalette countPalette = m_count->palette();
    countPalette.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
    m_count->setPalette(countPalette);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(m_count);

    auto *newGroup = listHeaderButton(IconFactory::Symbol::folderBadgePlus, QStringLiteral("New group"),
                                      QStringLiteral("newGroupButton"), header);
    auto *newConnection = listHeaderButton(IconFactory::Symbol::plus, QStringLiteral("New connection"),
                                           QStringLiteral("newConnectionButton"), header);
    QObject::connect(newGroup, &QToolButton::clicked, this,
                     [this] { m_state.beginNewGroup(ConnectionViewState::NewGroupTarget::sidebar); });
    QObject::connect(newConnection, &QToolButton::clicked, this, [this] { m_state.resetDraft(); });

    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(titles);
    layout->addStretch(1);
    layout->addWidget(newGroup);
    layout->addWidget(newConnection);
    return header;
}

QString SavedConnectionList::countText() const
{
    return m_count->text();
}

// Ten signals in one event lead to one rebuild: the first sets the flag and starts the timer, the
// other nine return early. Waiting also lets a row finish its own mouse handler before the rebuild
// deletes it.
void SavedConnectionList::scheduleRebuild()
{
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the drag check, or a rebuild skipped during a drag would block the later
        // ones for good.
        m_rebuildScheduled = false;
        if (m_dragging)
            return;  // runDrag rebuilds when the drag ends
        rebuild();
    });
}

// Builds the new sections completely before swapping them for the old ones. It deletes the
// existing rows, so it must not run from inside a handler of one of them.
void SavedConnectionList::rebuild()
{
    AppViewModel &vm = m_state.vm();
    m_count->setText(QString::number(vm.savedConnections().size()) + QStringLiteral(" saved"));

    // Read while the old sections are still in place, to return the user to the same position
    // after the swap.
    const int scroll = m_scroll->verticalScrollBar()->value();
    auto *sections = new QWidget;
    sections->setObjectName(QStringLiteral("savedConnectionSections"));
    sections->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(sections);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);

    // Captures only this, so the copies handed to rows and headers stay valid after rebuild
    // returns. addRows captures locals by reference and is used only within this call.
    const auto drag = [this](ConnectionDropArea *source, const QString &payload) { runDrag(source, payload); };
    const auto addRows = [&](const QList<SavedConnection> &connections) {
        for (const SavedConnection &connection : connections) {
            auto *row = new SavedConnectionRow(m_state, connection, sections);
            row->setDragPayload(ConnectionDrop::connectionPayload(connection.id), drag);
            layout->addWidget(row);
        }
    };

    const QStringList groups = vm.connectionGroups();
    for (const QString &group : groups) {
        const QList<SavedConnection> members = m_state.connections(group);
        auto *header = new ConnectionSectionHeader(m_state, group, int(members.size()), sections);
        header->setDragPayload(ConnectionDrop::groupPayload(group), drag);
        layout->addWidget(header);
        // An empty group still gets its header, followed by a placeholder where its rows would be.
        if (members.isEmpty())
            layout->addWidget(new EmptyGroupPlaceholder(m_state, group, sections));
        addRows(members);
    }
    const QList<SavedConnection> ungrouped = m_state.ungroupedConnections();
    // The ungrouped header appears only when it separates something: with two groups and three
    // loose connections it shows 3, but with no groups, or no loose connections, it is left out.
    if (!groups.isEmpty() && !ungrouped.isEmpty())
        layout->addWidget(new ConnectionSectionHeader(m_state, std::nullopt, int(ungrouped.size()), sections));
    addRows(ungrouped);
    // Takes up the spare height, so a short list stays at the top.
    layout->addStretch(1);

    // takeWidget hands ownership back, so the old sections are deleted here. On the first build it
    // returns null, which delete accepts.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(sections);
    // The scroll bar clamps the value to its range, so an old offset too large for a shorter list
    // does no harm.
    m_scroll->verticalScrollBar()->setValue(scroll);
}

// Runs the whole drag and returns when it is over. exec processes events meanwhile, so change
// signals can arrive during the call; m_dragging makes their timers skip the rebuild.
void SavedConnectionList::runDrag(ConnectionDropArea *source, const QString &payload)
{
    auto *mime = new QMimeData;
    mime->setText(payload);
    auto *drag = new QDrag(source);
    // The drag takes ownership of the mime data, and Qt disposes of the drag object after exec.
    drag->setMimeData(mime);
    drag->setPixmap(source->grab());
    // The cursor position in the source's own coordinates, so the picture stays under the pointer
    // where it was picked up.
    drag->setHotSpot(source->mapFromGlobal(QCursor::pos()));
    m_dragging = true;
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    m_dragging = false;
    // The drop itself is applied from the event loop; rebuild after it.
    QTimer::singleShot(0, this, [this] { scheduleRebuild(); });
}

void SavedConnectionList::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Appearance::windowBackground(palette()));
}
