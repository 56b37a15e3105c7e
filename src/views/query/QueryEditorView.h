#pragma once

#include "views/common/CommitsViewState.h"
#include "views/query/EditorPaneHeights.h"
#include "views/query/QueryEditorViewState.h"
#include "views/query/QuerySheetFactories.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class AppViewModel;
class ErrorMessageBanner;
class PresentationSlot;
class QDialog;
class QueryResultActions;
class QueryResultExport;
class Preferences;
class QHBoxLayout;
class QueryCompletionWordSource;
class QueryEditorTextSync;
class QueryResultsPane;
class QuerySheetHost;
class QueryTabStrip;
class QueryToolbar;
class QueryWorkArea;
class SQLEditor;

// The Query mode of a workspace tab: the toolbar row, the query tab strip, and
// the work area of the SQL editor over the results. It hosts the mode's
// sheets and answers the Query menu's commands while it is on show.
//
// The scene keeps it built while a database is selected and only hides it in
// the other modes, so showing it (not a spontaneous show, such as the window
// coming back from the task bar) is its appearance, and hiding it or
// destroying it its disappearance.
class QueryEditorView : public QWidget, public CommitsViewState {
    Q_OBJECT

public:
    static inline const QString queryEditorHeightKey = QStringLiteral("preferences.queryEditorHeight");
    static constexpr int toolbarButtonHeight = 28;

    explicit QueryEditorView(AppViewModel &vm, QWidget *parent = nullptr);
    QueryEditorView(AppViewModel &vm, Preferences &preferences, QWidget *parent = nullptr);
    ~QueryEditorView() override;

    void setSheetFactories(QuerySheetFactories factories);

    const QueryEditorViewState &state() const { return state_; }
    const EditorPaneHeights &paneHeights() const { return heights_; }
    SQLEditor *editor() const { return editor_; }
    QueryTabStrip *tabStrip() const { return strip_; }
    QueryWorkArea *workArea() const { return workArea_; }
    QWidget *toolbarRow() const { return toolbar_; }
    QHBoxLayout *toolbarLayout() const { return toolbarLayout_; }
    QueryResultsPane *resultsPane() const { return results_; }
    // The view model's error over the editor: a refused or failed result
    // edit, or any action taken from the sidebar meanwhile, says why here.
    ErrorMessageBanner *errorBanner() const { return banner_; }
    QuerySheetHost &sheets() const { return *sheets_; }
    AppViewModel *viewModel() const;

    // The editor's text, what runs and what the save sheets are handed.
    QString currentEditorSQL() const;

    enum class RunKind { normal, fullResult };
    // Runs the editor's selection (its whole text when no usable part is
    // selected) after committing it; returns at once. Nothing happens while
    // a query runs: a second run is refused, never queued or interleaved.
    void runQueryFromEditor(RunKind kind);
    void cancelRunningQuery();
    // The results footer's Refresh: the reads of what the editor shows again.
    void refreshResults();
    QueryToolbar *toolbar() const { return toolbarContent_; }

    // Writes the text typed into the tab on show into that tab.
    void commitEditorBuffer();
    void commitViewState() override;

    // The tab strip's actions and the New Query Tab command.
    void openNewQueryTab();
    void selectQueryTab(const QUuid &id);
    void closeQueryTabFromStrip(const QUuid &id);

    void openHistory();
    void openSavedQueries();
    void openSaveQuery();

    // The result grid's edits, copies and inspector.
    QueryResultActions &resultActions() const { return *resultActions_; }
    // The "Export Failed" alert shows while the message is set; closing it
    // by any means clears it.
    const std::optional<QString> &exportErrorMessage() const { return state_.exportErrorMessage; }
    void setExportErrorMessage(std::optional<QString> message);
    const std::optional<QString> &copyErrorMessage() const { return state_.copyErrorMessage; }
    void setCopyErrorMessage(std::optional<QString> message);
    // The result sheets while open; null otherwise.
    QDialog *resultRowEditorSheet() const;
    QDialog *resultCellEditorSheet() const;
    QDialog *rowInspectorSheet() const;
    QDialog *exportFailedAlert() const;
    QDialog *copyFailedAlert() const;
    // The export of the results: its menu, questions and writes.
    QueryResultExport &resultExport() const { return *resultExport_; }
    QDialog *largeExportConfirmation() const;
    QDialog *insertTargetSheet() const;

signals:
    void editorEmptinessChanged(bool isEmpty);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Shows an alert titled title with the message while it is set.
    void syncMessageAlert(PresentationSlot *slot, std::optional<QString> message, const QString &title,
                          const QString &name);
    QWidget *buildToolbarRow();
    void appear();
    void requestEditorFocus();
    void syncTabStrip();
    double storedEditorHeight() const;
    void applyEditorHeight();
    void presentFlagSheet(const QString &name, bool QueryEditorViewState::*flag,
                          const std::function<QDialog *(QWidget *)> &make);
    void syncProductionWarning();
    void buildResultPresentations();
    void buildExportPresentations();
    static QCoro::Task<> runTask(QPointer<AppViewModel> vm, QString sql, RunKind kind);
    static QCoro::Task<> cancelTask(QPointer<AppViewModel> vm);

    QPointer<AppViewModel> vm_;
    Preferences &preferences_;
    QueryEditorViewState state_;
    EditorPaneHeights heights_;
    QuerySheetFactories factories_;
    QHBoxLayout *toolbarLayout_;  // made with the toolbar row
    QWidget *toolbar_;
    QueryTabStrip *strip_;
    ErrorMessageBanner *banner_;
    QueryToolbar *toolbarContent_;
    SQLEditor *editor_;
    QueryResultsPane *results_;
    QueryWorkArea *workArea_;
    QueryEditorTextSync *textSync_;
    QueryCompletionWordSource *completions_;
    QuerySheetHost *sheets_;
    QueryResultActions *resultActions_;
    PresentationSlot *rowEditor_ = nullptr;
    PresentationSlot *cellEditor_ = nullptr;
    PresentationSlot *inspector_ = nullptr;
    PresentationSlot *exportFailed_ = nullptr;
    PresentationSlot *copyFailed_ = nullptr;
    QueryResultExport *resultExport_;
    PresentationSlot *largeExport_ = nullptr;
    PresentationSlot *insertTarget_ = nullptr;
};
