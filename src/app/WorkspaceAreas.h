#pragma once

#include <functional>

class AppViewModel;
class QDialog;
class QWidget;

// How the workspace scene builds each of its areas for a tab's view model.
// The scene owns what a factory returns; a sheet factory may return null while
// its sheet does not exist.
struct WorkspaceAreas {
    using ViewFactory = std::function<QWidget *(AppViewModel &vm, QWidget *parent)>;
    using SheetFactory = std::function<QDialog *(AppViewModel &vm, QWidget *parent)>;

    ViewFactory connectionView;
    ViewFactory sidebarView;
    ViewFactory tableContentView;
    ViewFactory tableStructureView;
    ViewFactory queryEditorView;
    SheetFactory databaseDumpSheet;
    SheetFactory databaseImportSheet;

    // The program's own views.
    static WorkspaceAreas standard();
};
