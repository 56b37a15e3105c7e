/*
 * Turns scattered cells into a tab-separated block in two passes. The first keeps the cells that
 * have text and finds the rectangle around them; the second walks that whole rectangle, so its
 * cost follows the area and not the number of cells.
 */
#include "views/common/SelectedCellsText.h"

#include "views/common/CellSelectionKey.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

std::optional<SelectedCellsText> SelectedCellsText::of(
    const CellSelection &cells, const std::function<std::optional<QString>(qint64 row, qint64 column)> &cellAt)
{
    QHash<CellSelectionKey, QString> kept;
    qint64 top = 0;
    qint64 bottom = -1;
    qint64 left = 0;
    qint64 right = -1;
    for (const CellCoordinate &cell : cells) {
        std::optional<QString> text = cellAt(cell.row, cell.col);
        if (!text)
            continue;
        // Skipped cells never get here, so they cannot widen the rectangle.
        if (kept.isEmpty()) {
            top = bottom = cell.row;
            left = right = cell.col;
        } else {
            top = std::min(top, cell.row);
            bottom = std::max(bottom, cell.row);
            left = std::min(left, cell.col);
            right = std::max(right, cell.col);
        }
        kept.insert(CellSelectionKey{cell.row, cell.col}, std::move(*text));
    }
    if (kept.isEmpty())
        return std::nullopt;
    QStringList lines;
    for (qint64 row = top; row <= bottom; ++row) {
        QStringList fields;
        // An absent key gives an empty field: "a" at row 2, column 1 and "b" at row 3, column 3
        // make two lines of three fields, with a count of 2.
        for (qint64 column = left; column <= right; ++column)
            fields.append(kept.value(CellSelectionKey{row, column}));
        lines.append(fields.join(u'\t'));
    }
    return SelectedCellsText{lines.join(u'\n'), kept.size()};
}
