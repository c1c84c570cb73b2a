// The analysis glow layers of the NEEDLE picture.
#include "picture/AnalysisGlow.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
Rgb scaled (Rgb c, float k) { return { c.red * k, c.green * k, c.blue * k }; }

// Lookups over the columns a canvas cell centred at x covers.
struct CellSpan
{
    int first = 0, last = 0;

    // first and last are the columns whose spans overlap the cell from x - w/2 to x + w/2, clamped
    // to the column range, with last never below first. E.g. plot at 100, pitch 2, x 105, w 4:
    // first = floor(1.5) = 1, last = ceil(3.5) - 1 = 3.
    CellSpan (const NeedleColumns& n, float x, float w)
    {
        const int top = n.columns - 1;
        first = std::clamp ((int) std::floor ((x - w / 2.0f - n.plot.getX()) / n.pitch), 0, top);
        last = std::max (first, std::clamp ((int) std::ceil ((x + w / 2.0f - n.plot.getX()) / n.pitch) - 1, 0, top));
    }

    float largest (const std::vector<float>& v) const
    {
        float m = v[(size_t) first];
        for (int k = first + 1; k <= last; ++k)
            m = std::max (m, v[(size_t) k]);
        return m;
    }

    float smallest (const std::vector<float>& v) const
    {
        float m = v[(size_t) first];
        for (int k = first + 1; k <= last; ++k)
            m = std::min (m, v[(size_t) k]);
        return m;
    }
};

// Every per-column vector needs at least columns entries, since CellSpan indexes up to columns -
// 1.
bool usable (const NeedleColumns& n)
{
    const auto count = (size_t) n.columns;
    return n.columns > 0 && n.pitch > 0.0f && n.levelY.size() >= count && n.cutLength.size() >= count
        && n.cutDb.size() >= count && n.ghostLength.size() >= count;
}
}  // namespace

float analysisDelta (float deltaDisplay, bool deltaOn)
{
    // E.g. a display of 1.4 gives 1; a negative display gives 1 with delta on, 0 with it off.
    return deltaDisplay < 0.0f ? (deltaOn ? 1.0f : 0.0f) : std::clamp (deltaDisplay, 0.0f, 1.0f);
}

void paintAnalysisLayer (PixelGrid& grid, const NeedleColumns& n, const AnalysisGlowLook& look, const SkinColours& skin)
{
    if (! usable (n))
        return;
    // m is the delta display and e the overlay fade; t caps e at 1 for the glow reduction.
    const float m = look.delta, e = look.overlayFade, t = std::min (1.0f, e);
    const bool full = m >= 1.0f, transition = m > 0.0f && m < 1.0f;
    // Every layer is tinted by the overlay fade, and while e > 0 its glow shrinks by 1 - t, down
    // to none once the fade reaches 1.
    const auto layer = [&] (Rgb colour, float glow)
    { return grid.addLayer (tintKeepingLuminance (skin, colour, e), e > 0.0f ? glow * (1.0f - t) : glow); };

    // With the delta display full, the level bar turns sage without glow; otherwise it is dimmed
    // ink with glow 1.6.
    const int level = layer (full ? skin.skinSage : scaled (skin.skinInk, 0.86f), full ? 0.0f : 1.6f);
    // -1 marks no dim layer; dim is raised only while transition holds, when the layer exists.
    const int dim = transition ? layer (skin.skinSage, 0.0f) : -1;
    const int ghost = layer (scaled (skin.skinAmber, 0.7f - 0.1f * m), 0.0f);
    // As m rises from 0 to 1, the ghost darkens from 0.7 to 0.6 of amber and the cut glow grows
    // from 3.5 to 4.
    const int cut = layer (skin.skinAmber, 3.5f + 0.5f * m);

    // w is one canvas cell in editor pixels; canvasTop is the editor y of the grid's first row.
    const float w = (float) grid.cellSize() / grid.scale();
    const float canvasTop = (float) grid.cellOriginY() * w;
    const float u = look.unit;
    const float left = n.plot.getX(), right = n.plot.getRight();
    const auto rowY = [&] (int row) { return ((float) (grid.cellOriginY() + row) + 0.5f) * w; };

    for (int i = 0; i < grid.columns(); ++i)
    {
        const float x = ((float) (grid.cellOriginX() + i) + 0.5f) * w;
        if (! (x >= left && x < right))
            continue;
        const CellSpan span (n, x, w);

        // The level bar from the floor up.
        const float top = span.smallest (n.levelY);
        // The smallest y among the covered columns is the highest level, so each cell's bar takes
        // its tallest column; h is that bar's height above the floor.
        const float h = n.floorY - top;
        // Bars shorter than one cell are not drawn.
        if (! (w > h))
        {
            const int r0 = std::max (0, (int) std::floor ((top - canvasTop) / w));
            const int r1 = std::min (grid.rows() - 1, (int) std::floor ((n.floorY - canvasTop) / w));
            for (int row = r0; row <= r1; ++row)
            {
                const float l = n.floorY - rowY (row);
                if (l < 0.0f || l > h)
                    continue;
                const float q = std::clamp (l / h, 0.0f, 1.0f);
                // Cells within 4 units of the bar's top form a bright cap of 0.95; below it,
                // brightness grows with the square of the height fraction, e.g. half way up 0.16 +
                // 0.58 x 0.25 = 0.305.
                const float v = 4.0f * u >= h - l ? 0.95f : 0.16f + 0.58f * q * q;
                // While the display moves, cells whose dither threshold lies below m switch to the
                // dim layer at 22 %, so the bar dissolves as m rises.
                if (transition && m > PixelGrid::threshold (i + grid.cellOriginX(), row + grid.cellOriginY()))
                    grid.raiseCell (dim, i, row, 0.22f * v);
                else
                    grid.raiseCell (level, i, row, full ? 0.22f * v : v);
            }
        }

        // Curtains hanging from the cut top: the slow ghost, then the cut.
        const auto curtain = [&] (float length, const auto& valueAt)
        {
            // One row of margin on each side lets the loop test the rows at the curtain's ends;
            // only rows whose centres lie from 0 to length below the cut top are raised.
            const int r0 = std::max (0, (int) std::floor ((n.cutTopY - canvasTop) / w) - 1);
            const int r1 = std::min (grid.rows() - 1, (int) std::floor ((n.cutTopY + length - canvasTop) / w) + 1);
            for (int row = r0; row <= r1; ++row)
            {
                const float r = rowY (row) - n.cutTopY;
                if (r >= 0.0f && r <= length)
                    valueAt (row, r);
            }
        };
        const float q = span.largest (n.ghostLength);
        // Curtains of half a pixel or less are skipped.
        if (q > 0.5f)
            curtain (q,
                     [&] (int row, float r)
                     {
                         const float k = std::clamp (r / std::max (1.0f, q), 0.0f, 1.0f);
                         // The ghost grows with the square of the depth fraction, scaled by
                         // dryFade.
                         grid.raiseCell (ghost, i, row, r == q ? 0.95f : n.dryFade * (0.08f + 0.18f * k * k));
                     });
        const float d = span.largest (n.cutLength);
        if (d > 0.5f)
        {
            // A cap of 4 units at the cut's lower end appears only when a covered column's cutDb
            // reaches 0.5.
            const float cap = span.largest (n.cutDb) >= 0.5f ? 4.0f * u : 0.0f;
            curtain (d,
                     [&] (int row, float f)
                     {
                         const float k = std::clamp (f / std::max (1.0f, d), 0.0f, 1.0f);
                         // E.g. d = 20 and f = 10 give k = 0.5 and a value of 0.34 + 0.56 x 0.25 =
                         // 0.48.
                         grid.raiseCell (cut, i, row, cap > 0.0f && cap >= d - f ? 0.95f : 0.34f + 0.56f * k * k);
                     });
        }
    }
}

AnalysisGlowStage::AnalysisGlowStage (std::function<float()> delta, std::function<float()> fade)
    : deltaDisplay (std::move (delta)), overlayFade (std::move (fade))
{
}

void AnalysisGlowStage::paint (juce::Graphics&, PictureFrame& frame)
{
    // Only the NEEDLE picture with a look gets this layer.
    if (! frame.needle || frame.look == nullptr)
        return;
    AnalysisGlowLook look;
    // A missing display callback counts as no value yet, so the delta switch decides.
    look.delta = analysisDelta (deltaDisplay ? deltaDisplay() : -1.0f, frame.deltaOn);
    // A missing fade callback means no fade, and negative fades are held at zero.
    look.overlayFade = overlayFade ? std::max (0.0f, overlayFade()) : 0.0f;
    look.unit = frame.width / 1200.0f;
    paintAnalysisLayer (frame.grid, frame.field.needleColumns(), look, frame.look->skin);
}
}  // namespace Wembrix::UI
