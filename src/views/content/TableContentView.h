#pragma once

#include "grid/NativeDataGrid.h"
#include "model/SidebarItem.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppViewModel;
class ContentFooterBar;
class ContentLoadingState;
class ContentStatePanel;
class ErrorMessageBanner;
class PagingIndicator;
class PresentationSlot;
class QDialog;
class QStackedLayout;
class QStackedWidget;
class TableContentViewState;
class TableExportProgressSheet;
class TableFilterSheet;

// The Content mode of a workspace tab: the rows of the selected table or view
// in a grid with the footer bar under it, or, without a page, the loading
// spinner, the load-error card or a prompt over the footer bar. It reads the
// tab's view model and its own state and hosts the mode's sheets, alerts and
// confirmations. The state outlives a change of the selected item, since the
// workspace keeps the view while any item is selected.
class TableContentView : public QWidget {
    Q_OBJECT

public:
    // Builds the CSV import sheet for a table; null while there is none.
    using CSVImportSheetFactory = std::function<QDialog *(AppViewModel &vm, const SidebarItem &table, QWidget *parent)>;

    explicit TableContentView(AppViewModel &vm, CSVImportSheetFactory csvImportSheet = {}, QWidget *parent = nullptr);
    ~TableContentView() override;

    TableContentViewState &state() const { return *m_state; }

    NativeDataGrid *dataGrid() const { return m_dataGrid; }
    NativeDataGrid *emptyGrid() const { return m_emptyGrid; }
    // The grid on show; null without a page.
    NativeDataGrid *shownGrid() const;
    PagingIndicator *pagingIndicator() const { return m_pagingIndicator; }
    ContentStatePanel *emptyTableMessage() const { return m_emptyTableMessage; }
    ContentLoadingState *loadingState() const { return m_loadingState; }
    // The load-error card, or the prompt to open an item or to select one.
    ContentStatePanel *statePanel() const { return m_statePanel; }
    // The footer bar on show: under the shown grid, or under the states.
    ContentFooterBar *footerBar() const;
    // The view model's error over the rows: a refused or failed edit,
    // delete or copy says why here while the page stays on show.
    ErrorMessageBanner *errorBanner() const { return m_banner; }

    // The presentations while open; null otherwise.
    QDialog *addRowSheet() const;
    QDialog *editRowSheet() const;
    QDialog *cellEditorSheet() const;
    QDialog *csvImportSheet() const;
    TableFilterSheet *filterSheet() const;
    QDialog *deleteConfirmation() const;
    QDialog *exportFailedAlert() const;
    QDialog *copyFailedAlert() const;
    QDialog *editUnavailableAlert() const;
    QDialog *largeExportConfirmation() const;
    TableExportProgressSheet *exportProgressSheet() const;

private:
    void buildPresentations();
    void syncContent();
    void syncGrids();
    void syncOverlays();
    void syncStates();
    void syncExportProgress();
    NativeDataGrid::Value gridValue(bool withRows) const;
    void layOutOverlays();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<AppViewModel> m_vm;
    TableContentViewState *m_state;
    CSVImportSheetFactory m_csvImportSheet;
    GridCallbacks m_dataCallbacks;

    QStackedLayout *m_stack;
    QWidget *m_page;
    ErrorMessageBanner *m_banner;
    QStackedWidget *m_grids;
    NativeDataGrid *m_dataGrid;
    NativeDataGrid *m_emptyGrid;
    ContentFooterBar *m_dataFooter;
    ContentFooterBar *m_emptyFooter;
    PagingIndicator *m_pagingIndicator;
    ContentStatePanel *m_emptyTableMessage;
    QWidget *m_noPage;
    QStackedWidget *m_states;
    ContentLoadingState *m_loadingState;
    ContentStatePanel *m_statePanel;
    ContentFooterBar *m_stateFooter;

    PresentationSlot *m_addRow = nullptr;
    PresentationSlot *m_editRow = nullptr;
    PresentationSlot *m_editCell = nullptr;
    PresentationSlot *m_csvImport = nullptr;
    PresentationSlot *m_filter = nullptr;
    PresentationSlot *m_deleteConfirm = nullptr;
    PresentationSlot *m_exportFailed = nullptr;
    PresentationSlot *m_copyFailed = nullptr;
    PresentationSlot *m_editUnavailable = nullptr;
    PresentationSlot *m_largeExport = nullptr;
    QPointer<TableExportProgressSheet> m_progressSheet;
    // The item the open filter sheet was built for.
    std::optional<SidebarItem> m_filterSheetItem;
};
