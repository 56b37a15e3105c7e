/*
 * Decides a single scroll pass from its arguments alone.
 */
#include "views/structure/StructureAutoscroll.h"

namespace StructureAutoscroll {

Step step(const std::optional<RowFrame> &hovered, int viewportHeight, int rowCount)
{
    if (!hovered)
        return Step::stop;
    // With a band of 54, a top of 53 scrolls up and 54 does not.
    if (hovered->index > 0 && hovered->top < edgeBand)
        return Step::up;
    if (hovered->bottom > viewportHeight - edgeBand && hovered->index < rowCount - 1)
        return Step::down;
    return Step::none;
}

}
