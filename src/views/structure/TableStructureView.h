#pragma once

#include "model/SidebarItem.h"
#include "views/structure/TableStructureState.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AlertDialog;
class AppViewModel;
class ColumnEditorSheet;
class QDialog;
class QStackedLayout;
class StructureColumnGrid;
class StructureDetailsPanel;
class ErrorMessageBanner;
class StructureFailureView;
class StructureFooterBar;
class StructureHeaderBar;

// The Structure mode of a workspace tab: the selected table's or view's
// columns, counts and details, and the column editor and drop confirmation.
// The scene keeps it while an item is selected, so its state (selection,
// sheets asked for) survives switching modes.
//
// What it shows, first rule that holds: a progress page while the view model
// loads; the failure page when an item is selected, a load failed and no
// columns are known; the main layout while columns are known; an empty page
// that loads the selected item's structure (once per showing of the view and
// per change of the selected item, never otherwise); the empty state.
class TableStructureView : public QWidget {
    Q_OBJECT

public:
    explicit TableStructureView(AppViewModel &vm, QWidget *parent = nullptr);
    ~TableStructureView() override;

    enum class Page { loading, failure, main, automaticLoad, empty };
    Page page() const;

    const TableStructureState &state() const { return m_state; }
    // The column whose id is selected; none when it is gone.
    std::optional<ColumnInfo> selectedColumn() const;

    StructureHeaderBar *headerBar() const { return m_header; }
    ErrorMessageBanner *errorBanner() const { return m_banner; }
    StructureDetailsPanel *detailsPanel() const { return m_details; }
    StructureColumnGrid *grid() const { return m_grid; }
    StructureFooterBar *footerBar() const { return m_footer; }
    StructureFailureView *failureView() const { return m_failure; }
    // The open column editor and drop confirmation; none while closed.
    ColumnEditorSheet *columnEditor() const;
    AlertDialog *dropConfirmation() const;
    // The structure sheet a flag stands for, while it is open.
    QDialog *presentedSheet(bool TableStructureState::*flag) const;

signals:
    // A header button asked for one of the structure sheets (its flag is set).
    void structureSheetRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildMainLayout();
    void followContent();
    void followColumns();
    void followSelectedItem();
    void followButtons();
    void selectRow(int row);
    void openAddColumn();
    void openEditColumn(int row);
    void askToDrop(const ColumnInfo &column);
    void refresh();
    void reorderColumn(const QString &moved, const QString &target);
    void requestSheet(bool TableStructureState::*flag);
    void followSheets();
    void presentEditor(ColumnEditorSheet *editor);
    void closeEditor();
    bool selectedIsTable() const;

    QPointer<AppViewModel> m_vm;
    TableStructureState m_state;
    // What Try Again loads: the item selected when the view was built.
    std::optional<SidebarItem> m_builtItem;
    // Armed by a showing and by a change of the selected item; fired once.
    bool m_automaticLoadArmed = false;
    QList<QUuid> m_columnIDs;
    // The table shown when the running column drag began.
    std::optional<SidebarItem> m_dragTable;

    QStackedLayout *m_pages;
    QWidget *m_loading;
    StructureFailureView *m_failure;
    QWidget *m_main = nullptr;
    QWidget *m_automaticLoad;
    QWidget *m_empty;
    StructureHeaderBar *m_header = nullptr;
    ErrorMessageBanner *m_banner = nullptr;
    StructureDetailsPanel *m_details = nullptr;
    StructureColumnGrid *m_grid = nullptr;
    StructureFooterBar *m_footer = nullptr;
    // A structure sheet: opened while its flag is set and its content
    // condition holds, closed when the condition stops holding.
    struct StructureSheet {
        bool TableStructureState::*flag;
        std::function<bool(const AppViewModel &)> holds;
        std::function<QDialog *(AppViewModel &, QWidget *)> make;
        QPointer<QDialog> open;
    };
    std::vector<StructureSheet> m_sheets;
    QPointer<ColumnEditorSheet> m_editor;
    QPointer<AlertDialog> m_dropConfirmation;
};
