/*
 * Builds the set of factories through which the workspace scene creates its views and sheets,
 * tying each to a concrete class. Code that only uses the struct needs none of the concrete view
 * headers included here.
 */
#include "app/WorkspaceAreas.h"

#include "views/connections/ConnectionView.h"
#include "views/content/TableContentView.h"
#include "views/query/QueryEditorView.h"
#include "views/sidebar/SidebarView.h"
#include "views/structure/TableStructureView.h"
#include "views/transfer/DatabaseDumpSheet.h"
#include "views/transfer/DatabaseImportSheet.h"
#include "views/transfer/TableCSVImportSheet.h"

#include <QDialog>

// The result is a plain value with independent function members, so a caller can replace single
// factories before passing it on.
WorkspaceAreas WorkspaceAreas::standard()
{
    WorkspaceAreas areas;
    areas.connectionView = [](AppViewModel &vm, QWidget *parent) { return new ConnectionView(vm, parent); };
    areas.sidebarView = [](AppViewModel &vm, QWidget *parent) { return new SidebarView(vm, parent); };
    areas.tableContentView = [](AppViewModel &vm, QWidget *parent) {
        // The content view takes a sheet factory of its own, because a CSV import needs the target
        // table as well as the view model, which the common sheet signature has no place for.
        const TableContentView::CSVImportSheetFactory csvImport = [](AppViewModel &model, const SidebarItem &table,
                                                                     QWidget *owner) -> QDialog * {
            return new TableCSVImportSheet(model, table, owner);
        };
        return new TableContentView(vm, csvImport, parent);
    };
    areas.tableStructureView = [](AppViewModel &vm, QWidget *parent) { return new TableStructureView(vm, parent); };
    areas.queryEditorView = [](AppViewModel &vm, QWidget *parent) { return new QueryEditorView(vm, parent); };
    areas.databaseDumpSheet = [](AppViewModel &vm, QWidget *parent) -> QDialog * {
        return new DatabaseDumpSheet(vm, parent);
    };
    areas.databaseImportSheet = [](AppViewModel &vm, QWidget *parent) -> QDialog * {
        return new DatabaseImportSheet(vm, parent);
    };
    return areas;
}
