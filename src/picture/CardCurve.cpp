// Preset card curves.
#include "picture/CardCurve.h"

#include "picture/WorkBandCurve.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
void paintCardCurve (PixelGrid& grid, float x0, float x1, const CardCurve& card)
{
    if (card.bands == nullptr || ! (card.right > card.left))
        return;
    const float cellWidth = (float) grid.cellSize() / grid.scale();
    for (int column = 0; column < grid.columns(); ++column)
    {
        const float x = ((float) (grid.cellOriginX() + column) + 0.5f) * cellWidth;
        if (! (x >= x0 && x < x1))
            continue;
        const float p = std::clamp ((x - card.left) / (card.right - card.left), 0.0f, 1.0f);
        const double hz = 40.0 * std::pow (400.0, (double) p);
        // At least one cell deep: the floor line under a cut stays drawn where one unit is less
        // than a cell (editors narrower than 1200 units).
        const float length = std::max (
            std::max (1.0f, std::clamp (3.0f * bandSetCurveDb (card.bands, hz) + 34.0f, 0.0f, 80.0f)) * card.unit,
            cellWidth);
        if (length <= 0.5f)
            continue;
        const float cap = card.cap * card.unit;
        for (int row = 0; row < grid.rows(); ++row)
        {
            const float m = ((float) (grid.cellOriginY() + row) + 0.5f) * cellWidth - card.top;
            if (m < 0.0f || m > length)
                continue;
            const float depth = std::clamp (m / std::max (1.0f, length), 0.0f, 1.0f);
            const float value = cap >= length - m ? 0.95f : card.low + (card.high - card.low) * depth * depth;
            grid.raiseCell (card.layer, column, row, value);
        }
    }
}
}  // namespace Wembrix::UI
