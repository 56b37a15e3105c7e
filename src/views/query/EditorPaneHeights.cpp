/*
 * Turns a stored preference, the room available and divider travel into one height for the editor.
 * The static functions are plain arithmetic, while the members keep the current height and the
 * height a drag began at. Calls to dragChanged must be closed by dragEnded, because stored changes
 * are ignored in between.
 */
#include "views/query/EditorPaneHeights.h"

#include <algorithm>
#include <cmath>

double EditorPaneHeights::startingHeight(double stored)
{
    if (!std::isfinite(stored))
        return defaultStartingHeight;
    return std::min(largestStartingHeight, std::max(defaultStartingHeight, stored));
}

double EditorPaneHeights::maximumHeight(double startingHeight, double availableHeight)
{
    return std::max(startingHeight, 0.35 * availableHeight);
}

double EditorPaneHeights::bounded(double height, double startingHeight, double availableHeight)
{
    // The upper limit is at least 210 for a start from startingHeight, so it cannot fall below the
    // 120 floor. With 1000 available and a start of 210 the limit is 350, and 400 becomes 350.
    return std::min(maximumHeight(startingHeight, availableHeight), std::max(minimumEditorHeight, height));
}

double EditorPaneHeights::resultsMinimumHeight(double startingHeight, double availableHeight)
{
    return std::max(minimumResultsHeight, availableHeight - maximumHeight(startingHeight, availableHeight) - dividerHeight);
}

double EditorPaneHeights::editorHeight(double stored, double availableHeight) const
{
    const double start = startingHeight(stored);
    return bounded(paneHeight_.value_or(start), start, availableHeight);
}

void EditorPaneHeights::appear(double stored, double availableHeight)
{
    const double start = startingHeight(stored);
    paneHeight_ = bounded(start, start, availableHeight);
}

void EditorPaneHeights::storedHeightChanged(double stored, double availableHeight)
{
    if (dragging_)
        return;
    const double start = startingHeight(stored);
    paneHeight_ = bounded(start, start, availableHeight);
}

void EditorPaneHeights::availableHeightChanged(double stored, double availableHeight)
{
    appear(stored, availableHeight);
}

void EditorPaneHeights::dragChanged(double translation, double stored, double availableHeight)
{
    const double start = startingHeight(stored);
    if (!dragging_) {
        dragging_ = true;
        dragStart_ = paneHeight_.value_or(bounded(start, start, availableHeight));
    }
    const double from = dragStart_.value_or(bounded(start, start, availableHeight));
    // The travel counts from the press, so it is added to the fixed start: 210 with reports of 10
    // and then 20 gives 230, not 240.
    paneHeight_ = bounded(from + translation, start, availableHeight);
}

double EditorPaneHeights::dragEnded(double stored, double availableHeight)
{
    dragging_ = false;
    dragStart_.reset();
    const double start = startingHeight(stored);
    const double final = bounded(paneHeight_.value_or(start), start, availableHeight);
    paneHeight_ = final;
    return final;
}
