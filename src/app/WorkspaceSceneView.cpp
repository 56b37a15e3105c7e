/*
 * Shows one view model either as a connection view or as a split view of sidebar and detail. The
 * view model's signals drive a chain of sync methods: the connection decides on the split view,
 * the database on the panes, the item on what two of them hold, and the mode on which is in front.
 * Building one level runs the sync of the next, so a new view model needs only syncConnection.
 * Beside this chain, syncWisdom controls the aphorism rotation, which runs only while the scene is
 * visible.
 */
#include "app/WorkspaceSceneView.h"

#include "app/EmptyStateViews.h"
#include "app/MascotHeader.h"
#include "app/ModeTabBar.h"
#include "app/WorkspaceStatusLine.h"
#include "model/Preferences.h"
#include "viewmodel/AppViewModel.h"
#include "look/Appearance.h"
#include "views/common/CommandCenter.h"
#include "views/common/CommitsViewState.h"
#include "views/common/ErrorMessageBanner.h"
#include "views/common/MenuCommand.h"
#include "model/PreferenceValues.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QSplitter>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A pane that shows one widget at a time and can swap it.
class PaneHolder : public QWidget {
public:
    explicit PaneHolder(const QString &name, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(name);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    QWidget *content() const { return content_; }

    // Takes over `content` and deletes the widget shown before. `content` must be a different
    // widget from the one on show, because the old one is deleted first.
    void setContent(QWidget *content)
    {
        delete content_;
        content_ = content;
        layout()->addWidget(content);
    }

private:
    QWidget *content_ = nullptr;
};

// The header bar's background: the window colour, a touch lighter than the panes.
class HeaderBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Appearance::windowBackground(palette()));
        painter.fillRect(rect(), Appearance::tint(palette(), 0.03));
    }
};

// The split view's divider: a hairline in the separator colour, easy to grab.
class SplitHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Appearance::separator(palette()));
    }
};

// QSplitter creates its handles through the virtual createHandle, so putting in a custom handle
// takes a subclass.
class DividerSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle *createHandle() override { return new SplitHandle(orientation(), this); }
};

// A horizontal line one pixel high in the separator colour; the layout around it decides its
// width.
class Divider : public QWidget {
public:
    explicit Divider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Appearance::separator(palette()));
    }
};

}

// Exists only while a database is selected. The pointers do not own anything: the three holders
// are children of `stack` and go when it is deleted, so this struct must be dropped along with it.
struct WorkspaceSceneView::Panes {
    QStackedWidget *stack = nullptr;
    PaneHolder *content = nullptr;
    PaneHolder *structure = nullptr;
    PaneHolder *query = nullptr;
    std::optional<bool> showsItem; // none until the table panes are first filled
};

// Plain pointers into the widget tree below `splitter`, valid only as long as that widget lives.
// Only `panes` is owned by the struct itself.
struct WorkspaceSceneView::SplitView {
    QSplitter *splitter = nullptr;
    QWidget *sidebar = nullptr;
    ModeTabBar *modeTabs = nullptr;
    MascotHeader *mascot = nullptr;
    QStackedWidget *body = nullptr;
    QWidget *bannerSlot = nullptr;
    ErrorMessageBanner *banner = nullptr;
    WorkspaceStatusLine *statusLine = nullptr;
    QWidget *pickDatabase = nullptr;
    std::unique_ptr<Panes> panes;
};

WorkspaceSceneView::WorkspaceSceneView(Preferences &preferences, WorkspaceAreas areas, QWidget *parent)
    : QWidget(parent)
    , preferences_(preferences)
    , areas_(std::move(areas))
    , stack_(new QStackedLayout(this))
{
    // The rotation belongs to the scene and outlives any one header, so there may be no mascot to
    // tell. A header built later fetches the current text itself.
    QObject::connect(&rotation_, &WisdomRotation::currentChanged, this, [this](const QString &text, bool animated) {
        if (split_)
            split_->mascot->setAphorism(text, animated);
    });
    QObject::connect(&preferences_, &Preferences::changed, this, [this](const QString &key) {
        if (key == showVexelWisdomKey)
            syncWisdom();
    });
    // A command can arrive before a view model is set or while it is disconnected, so each handler
    // checks that state itself.
    CommandCenter::observe(this, MenuCommand::sqlVexelDumpDatabase, [this] { handleDumpDatabase(); });
    CommandCenter::observe(this, MenuCommand::sqlVexelImportDatabase, [this] { handleImportDatabase(); });
    CommandCenter::observe(this, MenuCommand::sqlVexelRefreshCurrent, [this] { handleRefreshCurrent(); });
}

WorkspaceSceneView::~WorkspaceSceneView()
{
    // Needed here because split_ is a plain pointer, and because QWidget's own destructor would
    // delete the child views only after this class's members are gone.
    clearViews();
}

void WorkspaceSceneView::setViewModel(AppViewModel *vm)
{
    if (vm == vm_)
        return;
    // Pending edits are committed while the old views still exist and vm_ still names the view
    // model they were built for. The views must be gone before vm_ changes, since syncConnection
    // would otherwise take them for views of the new one and keep them.
    commitViews();
    clearViews();
    observe(vm);
    vm_ = vm;
    syncConnection();
}

AppViewModel *WorkspaceSceneView::viewModel() const
{
    return vm_;
}

QWidget *WorkspaceSceneView::connectionView() const
{
    return connectionView_;
}

QWidget *WorkspaceSceneView::splitView() const
{
    return split_ ? split_->splitter : nullptr;
}

QWidget *WorkspaceSceneView::sidebarView() const
{
    return split_ ? split_->sidebar : nullptr;
}

ModeTabBar *WorkspaceSceneView::modeTabs() const
{
    return split_ ? split_->modeTabs : nullptr;
}

MascotHeader *WorkspaceSceneView::wisdomHeader() const
{
    return split_ ? split_->mascot : nullptr;
}

ErrorMessageBanner *WorkspaceSceneView::errorBanner() const
{
    // The slot stands for the banner here. isHidden reads the slot's own flag, so the answer does
    // not depend on whether the window is on screen, nor does it say that there is an error to
    // show.
    return split_ && !split_->bannerSlot->isHidden() ? split_->banner : nullptr;
}

WorkspaceStatusLine *WorkspaceSceneView::statusLine() const
{
    return split_ ? split_->statusLine : nullptr;
}

QWidget *WorkspaceSceneView::pickDatabaseState() const
{
    return split_ && split_->body->currentWidget() == split_->pickDatabase ? split_->pickDatabase : nullptr;
}

QWidget *WorkspaceSceneView::pane(ContentTab mode) const
{
    if (!split_ || !split_->panes)
        return nullptr;
    switch (mode) {
    case ContentTab::content:
        return split_->panes->content;
    case ContentTab::structure:
        return split_->panes->structure;
    case ContentTab::query:
        return split_->panes->query;
    }
    return nullptr;
}

QWidget *WorkspaceSceneView::paneContent(ContentTab mode) const
{
    // The static cast holds because pane returns either null or one of the three PaneHolder
    // widgets; a pane of another type would break it.
    auto *holder = static_cast<PaneHolder *>(pane(mode));
    return holder ? holder->content() : nullptr;
}

// Reads the mode from the widget in front rather than from the view model, and reports the Content
// mode while there are no panes.
ContentTab WorkspaceSceneView::shownMode() const
{
    if (split_ && split_->panes) {
        QWidget *shown = split_->panes->stack->currentWidget();
        if (shown == split_->panes->structure)
            return ContentTab::structure;
        if (shown == split_->panes->query)
            return ContentTab::query;
    }
    return ContentTab::content;
}

QString WorkspaceSceneView::currentVexelWisdom() const
{
    return rotation_.current();
}

bool WorkspaceSceneView::showDatabaseDumpSheet() const
{
    return showDatabaseDumpSheet_;
}

bool WorkspaceSceneView::showDatabaseImportSheet() const
{
    return showDatabaseImportSheet_;
}

void WorkspaceSceneView::handleDumpDatabase()
{
    if (vm_ && vm_->isConnected())
        presentSheet(areas_.databaseDumpSheet, showDatabaseDumpSheet_);
}

void WorkspaceSceneView::handleImportDatabase()
{
    if (vm_ && vm_->isConnected())
        presentSheet(areas_.databaseImportSheet, showDatabaseImportSheet_);
}

void WorkspaceSceneView::handleRefreshCurrent()
{
    if (!vm_)
        return;
    // In the Query mode a refresh re-reads the result; it never sends a
    // write of the tab's text again. It reads what the editor shows, and
    // waits for no run: one that is on is left alone.
    if (vm_->activeTab() == ContentTab::query) {
        if (!vm_->isRunningQuery()) {
            commitViews();
            vm_->refreshSelectedQueryResult();
        }
        return;
    }
    // The Content and Structure modes read the lists again and reload the
    // selected item; not awaited, the view model publishes what the loads
    // bring.
    if (vm_->selectedItem())
        vm_->refreshContent();
    else
        vm_->loadDatabaseObjectListsIfNeeded();
}

void WorkspaceSceneView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // syncWisdom leaves the rotation alone while the scene is hidden, so flags that changed in the
    // meantime take effect here.
    syncWisdom();
}

void WorkspaceSceneView::hideEvent(QHideEvent *event)
{
    // Stopping also clears the remembered flags, so the next show starts the timer again even if
    // nothing has changed.
    rotation_.stop();
    QWidget::hideEvent(event);
}

void WorkspaceSceneView::commitViews()
{
    // The search covers the whole tree below the scene, so nested editors are reached too. The
    // interface is tested with dynamic_cast because findChildren selects only by QObject type.
    for (QWidget *widget : findChildren<QWidget *>()) {
        if (auto *view = dynamic_cast<CommitsViewState *>(widget))
            view->commitViewState();
    }
}

void WorkspaceSceneView::clearViews()
{
    delete connectionView_;
    connectionView_ = nullptr;
    if (split_) {
        // Deleting the splitter takes the sidebar and the whole detail side with it. split_ must
        // then become null, since the getters and sync methods take a set pointer as proof that
        // the views exist.
        delete split_->splitter;
        delete split_;
        split_ = nullptr;
    }
}

void WorkspaceSceneView::observe(AppViewModel *vm)
{
    // The connections are cut by handle, so only those to the previous view model go, while those
    // to the rotation and the preferences stay.
    for (const auto &connection : vmConnections_)
        QObject::disconnect(connection);
    vmConnections_.clear();
    if (!vm)
        return;
    vmConnections_ = {
        QObject::connect(vm, &AppViewModel::isConnectedChanged, this, &WorkspaceSceneView::syncConnection),
        QObject::connect(vm, &AppViewModel::selectedDatabaseChanged, this, &WorkspaceSceneView::syncDatabase),
        QObject::connect(vm, &AppViewModel::selectedItemChanged, this, &WorkspaceSceneView::syncItem),
        QObject::connect(vm, &AppViewModel::activeTabChanged, this, &WorkspaceSceneView::syncMode),
    };
}

// Rebuilds only when the views on show do not fit the connection state, so a repeated signal with
// the same state keeps them. Connection view and split view never exist side by side, because
// clearViews runs before either is built.
void WorkspaceSceneView::syncConnection()
{
    const bool connected = vm_ && vm_->isConnected();
    if (!vm_) {
        clearViews();
    } else if (!connected && !connectionView_) {
        clearViews();
        connectionView_ = areas_.connectionView(*vm_, this);
        stack_->addWidget(connectionView_);
        stack_->setCurrentWidget(connectionView_);
    } else if (connected && !split_) {
        clearViews();
        buildSplitView();
    }
    syncWisdom();
}

void WorkspaceSceneView::buildSplitView()
{
    split_ = new SplitView;
    auto *splitter = new DividerSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(1);
    split_->splitter = splitter;

    split_->sidebar = areas_.sidebarView(*vm_, splitter);
    split_->sidebar->setMinimumWidth(minimumSidebarWidth);
    split_->sidebar->setMaximumWidth(maximumSidebarWidth);
    splitter->addWidget(split_->sidebar);
    QWidget *detail = buildDetail(splitter);
    detail->setMinimumWidth(minimumDetailWidth);
    splitter->addWidget(detail);
    // Stretch 0 for the sidebar and 1 for the detail sends extra width to the detail when the
    // window grows.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    // A stored NaN would pass through clamp and make the cast to int undefined, so a value that is
    // not finite becomes 240. A finite width outside the limits is moved to the nearer one.
    const double stored = PreferenceValues::number(preferences_, sidebarWidthKey, 240);
    const int ideal = std::isfinite(stored) ? int(std::clamp(stored, double(minimumSidebarWidth), double(maximumSidebarWidth)))
                                            : 240;
    stack_->addWidget(splitter);
    stack_->setCurrentWidget(splitter);
    // Sized now, so that the ideal width is not scaled when the layout first runs.
    splitter->setGeometry(rect());
    // In a scene 1000 wide, with an ideal width of 240 and a handle of 1, the detail gets 759. In
    // a narrow scene its minimum width wins.
    splitter->setSizes({ideal, qMax(minimumDetailWidth, width() - ideal - splitter->handleWidth())});
    // Comes last because it works on the mode tabs and the body, which buildDetail has to have
    // created.
    syncDatabase();
}

QWidget *WorkspaceSceneView::buildDetail(QWidget *parent)
{
    auto *detail = new QWidget(parent);
    detail->setObjectName(QStringLiteral("detail"));
    split_->body = new QStackedWidget(detail);
    // This page stays in the body as long as the split view lives; the panes are added and deleted
    // beside it.
    split_->pickDatabase = new PickDatabaseState(split_->body);
    split_->body->addWidget(split_->pickDatabase);

    // The error of an action taken where no mode shows its own banner (the
    // sidebar's, while no table is open); the banner hides itself while
    // there is none.
    split_->bannerSlot = new QWidget(detail);
    auto *slot = new QVBoxLayout(split_->bannerSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    // The banner switches its own visibility, so syncMode works on the slot around it instead. An
    // error appears only when both are visible.
    split_->banner = new ErrorMessageBanner(*vm_, split_->bannerSlot);
    slot->addWidget(split_->banner);
    split_->statusLine = new WorkspaceStatusLine(*vm_, detail);

    auto *layout = new QVBoxLayout(detail);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader(detail));
    layout->addWidget(new Divider(detail));
    layout->addWidget(split_->bannerSlot);
    layout->addWidget(split_->body, 1);
    layout->addWidget(split_->statusLine);
    return detail;
}

QWidget *WorkspaceSceneView::buildHeader(QWidget *parent)
{
    auto *header = new HeaderBar(parent);
    split_->modeTabs = new ModeTabBar(header);
    // A click does not switch anything here directly. The request goes to the view model, and the
    // tab bar and pane follow when activeTabChanged reaches syncMode.
    QObject::connect(split_->modeTabs, &ModeTabBar::modeRequested, this, [this](ContentTab mode) {
        // Not awaited: the view model publishes what the load brings.
        if (vm_)
            vm_->setActiveTab(mode);
    });
    split_->mascot = new MascotHeader(header);
    // The rotation does not repeat its current text, so without this line a rebuilt header would
    // stay blank until the next aphorism.
    split_->mascot->setAphorism(rotation_.current(), false);

    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(6, 6, 10, 6);
    layout->setSpacing(12);
    layout->addWidget(split_->modeTabs, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(split_->mascot, 0, Qt::AlignVCenter);
    return header;
}

void WorkspaceSceneView::syncDatabase()
{
    if (!split_)
        return;
    const bool hasDatabase = vm_->selectedDatabase().has_value();
    for (ModeTabButton *button : split_->modeTabs->buttons())
        button->setEnabled(hasDatabase);
    // Only the presence of a database counts. Switching straight from one to another keeps the
    // panes and the query editor in them, while losing the selection deletes both.
    if (hasDatabase && !split_->panes) {
        buildPanes();
    } else if (!hasDatabase && split_->panes) {
        delete split_->panes->stack;
        split_->panes.reset();
    }
    // The page is chosen after the panes were built or deleted, so the body never gets a pointer
    // to a stack that is gone.
    split_->body->setCurrentWidget(split_->panes ? static_cast<QWidget *>(split_->panes->stack) : split_->pickDatabase);
    syncMode();
}

void WorkspaceSceneView::buildPanes()
{
    auto panes = std::make_unique<Panes>();
    panes->stack = new QStackedWidget(split_->body);
    panes->content = new PaneHolder(QStringLiteral("contentPane"), panes->stack);
    panes->structure = new PaneHolder(QStringLiteral("structurePane"), panes->stack);
    panes->query = new PaneHolder(QStringLiteral("queryPane"), panes->stack);
    // The query editor does not depend on the selected item, so it is created once with the panes
    // and syncItem leaves it alone.
    panes->query->setContent(areas_.queryEditorView(*vm_, panes->query));
    for (QWidget *pane : {static_cast<QWidget *>(panes->content), static_cast<QWidget *>(panes->structure),
                          static_cast<QWidget *>(panes->query)})
        panes->stack->addWidget(pane);
    split_->body->addWidget(panes->stack);
    // Must be stored before syncItem runs, which returns at once while split_->panes is empty.
    split_->panes = std::move(panes);
    syncItem();
}

void WorkspaceSceneView::syncItem()
{
    if (!split_ || !split_->panes)
        return;
    Panes &panes = *split_->panes;
    const bool hasItem = vm_->selectedItem().has_value();
    // An empty optional equals neither true nor false, so the first call always fills the panes.
    // Later, going from one table to another keeps the views, because only the presence of an item
    // is compared.
    if (hasItem == panes.showsItem)
        return;
    panes.showsItem = hasItem;
    panes.content->setContent(hasItem ? areas_.tableContentView(*vm_, panes.content) : new ChooseTableState(panes.content));
    panes.structure->setContent(hasItem ? areas_.tableStructureView(*vm_, panes.structure)
                                        : new ChooseTableState(panes.structure));
    syncMode();
}

void WorkspaceSceneView::syncMode()
{
    if (!split_)
        return;
    const ContentTab mode = vm_->activeTab();
    split_->modeTabs->setActiveMode(mode);
    // The pane is looked up through split_->panes, so this is skipped while the body shows the
    // page that asks for a database.
    if (split_->panes)
        split_->panes->stack->setCurrentWidget(pane(mode));
    // The Query mode and an open table's modes show errors over themselves.
    const bool paneShowsErrors = split_->panes && (mode == ContentTab::query || split_->panes->showsItem == true);
    // The slot stays on in the Content mode with a database but no table, and in every mode while
    // no database is selected.
    split_->bannerSlot->setVisible(!paneShowsErrors);
}

void WorkspaceSceneView::syncWisdom()
{
    const bool show = showsVexelWisdom();
    if (split_)
        split_->mascot->setCaptionShown(show);
    // The caption above is set even in a hidden scene, but the timer is not started there;
    // showEvent calls this method again once the scene appears.
    if (isVisible())
        rotation_.update(vm_ && vm_->isConnected(), show);
}

bool WorkspaceSceneView::showsVexelWisdom() const
{
    return PreferenceValues::boolean(preferences_, showVexelWisdomKey, true);
}

// `flag` must be a member of this scene, because the handler for the sheet's end keeps a reference
// to it. With `this` as its context, the handler is dropped when the scene is destroyed.
void WorkspaceSceneView::presentSheet(const WorkspaceAreas::SheetFactory &factory, bool &flag)
{
    // Each kind of sheet has its own flag, so a second command for an open sheet is ignored
    // without blocking the other kind.
    if (flag)
        return;
    QDialog *sheet = factory(*vm_, window());
    // Without a sheet the flag stays false, so a later command can try again.
    if (!sheet)
        return;
    flag = true;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    QObject::connect(sheet, &QDialog::finished, this, [&flag] { flag = false; });
    // open returns at once instead of waiting for the sheet, so the flag is reset by the finished
    // signal and not after this call.
    sheet->open();
}
