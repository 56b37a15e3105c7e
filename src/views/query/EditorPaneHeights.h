#pragma once

#include <optional>

// The height of the query editor above the results, from the available height
// H of the work area and the starting height the user keeps. Pure: the view
// feeds it layout passes, preference changes and divider drags.
//
//   starting height S = the stored height held to 210...320 (210 when it is
//                       not a number)
//   maximum M         = max(S, 0.35 H)
//   bounded(x)        = x held to 120...M
//   results minimum   = max(120, H - M - 8)
class EditorPaneHeights {
public:
    static constexpr double minimumEditorHeight = 120;
    static constexpr double minimumResultsHeight = 120;
    static constexpr double dividerHeight = 8;
    static constexpr double defaultStartingHeight = 210;
    static constexpr double largestStartingHeight = 320;

    static double startingHeight(double stored);
    static double maximumHeight(double startingHeight, double availableHeight);
    static double bounded(double height, double startingHeight, double availableHeight);
    static double resultsMinimumHeight(double startingHeight, double availableHeight);

    // The editor's height E for the current state.
    double editorHeight(double stored, double availableHeight) const;
    std::optional<double> paneHeight() const { return paneHeight_; }
    bool isDragging() const { return dragging_; }

    // The four ways the pane height changes.
    void appear(double stored, double availableHeight);
    void storedHeightChanged(double stored, double availableHeight);
    void availableHeightChanged(double stored, double availableHeight);
    void dragChanged(double translation, double stored, double availableHeight);
    // Ends the drag; returns the height to store as the new starting height.
    double dragEnded(double stored, double availableHeight);

private:
    std::optional<double> paneHeight_;
    bool dragging_ = false;
    std::optional<double> dragStart_;
};
