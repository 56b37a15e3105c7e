#pragma once

#include "app/WisdomRotation.h"
#include "app/WorkspaceAreas.h"
#include "model/ContentTab.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class AppViewModel;
class ErrorMessageBanner;
class MascotHeader;
class ModeTabBar;
class Preferences;
class QDialog;
class QSplitter;
class QStackedLayout;
class QStackedWidget;
class WorkspaceStatusLine;

// What the window shows for the selected workspace tab: the connection screen
// while its view model is not connected, else the sidebar beside the detail
// column (mode tabs and mascot header over the active mode's pane, the tab's
// status line under it). Where the shown pane has no error banner of its own
// ("Choose a Table", no database chosen), the column shows the view model's
// error over the pane, so a refused sidebar action is seen too.
//
// One scene serves every tab. Its own state (the sheet flags, the aphorism on
// show) carries over when it is handed another tab's view model; its views are
// built anew for that view model after they have committed what they hold
// for the old one.
class WorkspaceSceneView : public QWidget {
    Q_OBJECT

public:
    static constexpr int modeTabMinimumWidth = 96;
    static constexpr int minimumSidebarWidth = 220;
    static constexpr int maximumSidebarWidth = 340;
    static constexpr int minimumDetailWidth = 520;
    static inline const QString sidebarWidthKey = QStringLiteral("preferences.sidebarWidth");
    static inline const QString showVexelWisdomKey = QStringLiteral("preferences.showVexelWisdom");

    WorkspaceSceneView(Preferences &preferences, WorkspaceAreas areas, QWidget *parent = nullptr);
    ~WorkspaceSceneView() override;

    void setViewModel(AppViewModel *vm);
    AppViewModel *viewModel() const;

    // The areas on show; null when not shown.
    QWidget *connectionView() const;
    QWidget *splitView() const;
    QWidget *sidebarView() const;
    ModeTabBar *modeTabs() const;
    MascotHeader *wisdomHeader() const;
    // The column's own error banner, while no pane shows one of its own.
    ErrorMessageBanner *errorBanner() const;
    WorkspaceStatusLine *statusLine() const;
    QWidget *pickDatabaseState() const;
    QWidget *pane(ContentTab mode) const;
    // The shown pane's content: the mode's view, or its "Choose a Table" state.
    QWidget *paneContent(ContentTab mode) const;
    ContentTab shownMode() const;

    QString currentVexelWisdom() const;
    bool showDatabaseDumpSheet() const;
    bool showDatabaseImportSheet() const;

    void handleDumpDatabase();
    void handleRefreshCurrent();
    void handleImportDatabase();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Panes;
    struct SplitView;

    void commitViews();
    void clearViews();
    void observe(AppViewModel *vm);
    void syncConnection();
    void syncDatabase();
    void syncItem();
    void syncMode();
    void syncWisdom();
    void buildSplitView();
    void buildPanes();
    QWidget *buildDetail(QWidget *parent);
    QWidget *buildHeader(QWidget *parent);
    bool showsVexelWisdom() const;
    void presentSheet(const WorkspaceAreas::SheetFactory &factory, bool &flag);

    Preferences &preferences_;
    WorkspaceAreas areas_;
    QPointer<AppViewModel> vm_;
    QList<QMetaObject::Connection> vmConnections_;
    QStackedLayout *stack_;
    QWidget *connectionView_ = nullptr;
    SplitView *split_ = nullptr;
    WisdomRotation rotation_;
    bool showDatabaseDumpSheet_ = false;
    bool showDatabaseImportSheet_ = false;
};
