#pragma once

#include "model/RowIndexSet.h"
#include "views/query/SQLEditor.h"

#include <QString>
#include <QStringList>

#include <optional>

// The Query mode's own state, kept by the view for as long as it lives; the
// query tabs, their texts and results live in the view model.
struct QueryEditorViewState {
    // Sheets on show, each while its flag holds.
    bool showHistory = false;
    bool showSavedQueries = false;
    bool showSaveQuery = false;

    // The client-side sort, selection and column mode of the results.
    std::optional<QString> resultSortColumn;
    bool resultSortAscending = true;
    RowIndexSet selectedResultRowIndexes;
    bool showAllResultColumns = false;

    SQLEditor::Range querySelectionRange;
    // Each increase asks the editor to take the keyboard focus.
    int editorFocusToken = 0;
    bool isHoveringAddQueryTab = false;
    // The editor holds nothing but whitespace; Run and Save are off.
    bool editorIsEmpty = true;

    // The message of the "Export Failed" alert, shown while set.
    std::optional<QString> exportErrorMessage;
    // The message of the "Copy Failed" alert, shown while set.
    std::optional<QString> copyErrorMessage;

    // What every appearance of the view starts the results from.
    void resetResultViewState()
    {
        resultSortColumn.reset();
        resultSortAscending = true;
        selectedResultRowIndexes = RowIndexSet();
        showAllResultColumns = false;
    }
};
