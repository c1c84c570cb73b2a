// The level layer's cells through the renderer's rectangle rasteriser and blends.
#include "picture/MeterLayerCells.h"

#include "look/Pixelated.h"
#include "picture/DotImage.h"
#include "picture/MeterLevelRects.h"

#include <cmath>
#include <limits>

namespace Wembrix::UI
{
namespace
{
using Filler = juce::RenderingHelpers::EdgeTableFillers::SolidColour<juce::PixelARGB, false>;

// A filled float rectangle as the software renderer's rectangle-list clip fills it, for a clip of
// the one rectangle (0, 0, clipRight, clipBottom): the same partial rows, columns and corners,
// with the same filler calls. Returns the pixels it may have touched.
juce::Rectangle<int> fillLikeTheRenderer (Filler& r, juce::Rectangle<float> area, int clipRight, int clipBottom)
{
    // The rasterising info splits the rectangle into whole pixels (left, top, right, bottom) and
    // partial edge pixels reaching out to totalLeft, totalTop, totalRight and totalBottom, each
    // edge with its coverage alpha.
    const juce::RenderingHelpers::FloatRectangleRasterisingInfo f (area);
    constexpr int clipLeft = 0, clipTop = 0;
    // Nothing is drawn when the total extent misses the clip; the empty result tells the caller no
    // pixel changed.
    if (! (f.totalBottom > clipTop && f.totalTop < clipBottom && f.totalRight > clipLeft && f.totalLeft < clipRight))
        return {};
    // A one-pixel-wide rectangle is drawn as a partial top pixel, a full run down the column and a
    // partial bottom pixel, with no left or right alphas.
    if (f.isOnePixelWide())
    {
        // The top partial row is drawn only when it lies inside the clip, that is when totalTop is
        // not above row 0.
        if (f.topAlpha != 0 && f.totalTop >= clipTop)
        {
            r.setEdgeTableYPos (f.totalTop);
            r.handleEdgeTablePixel (f.left, f.topAlpha);
        }
        const int y1 = std::max (clipTop, f.top), y2 = std::min (f.bottom, clipBottom);
        if (y2 - y1 > 0)
            r.handleEdgeTableRectangleFull (f.left, y1, 1, y2 - y1);
        // The bottom partial row sits at f.bottom and is drawn only while that row is still inside
        // the clip.
        if (f.bottomAlpha != 0 && f.bottom < clipBottom)
        {
            r.setEdgeTableYPos (f.bottom);
            r.handleEdgeTablePixel (f.left, f.bottomAlpha);
        }
    }
    else
    {
        const int clippedLeft = std::max (f.left, clipLeft);
        const int clippedWidth = std::min (f.right, clipRight) - clippedLeft;
        // Partial columns are drawn only when they lie inside the clip, while the whole-pixel span
        // is clamped to it instead.
        const bool doLeftAlpha = f.leftAlpha != 0 && f.totalLeft >= clipLeft;
        const bool doRightAlpha = f.rightAlpha != 0 && f.right < clipRight;
        if (f.topAlpha != 0 && f.totalTop >= clipTop)
        {
            r.setEdgeTableYPos (f.totalTop);
            if (doLeftAlpha)
                r.handleEdgeTablePixel (f.totalLeft, f.getTopLeftCornerAlpha());
            if (clippedWidth > 0)
                r.handleEdgeTableLine (clippedLeft, clippedWidth, f.topAlpha);
            if (doRightAlpha)
                r.handleEdgeTablePixel (f.right, f.getTopRightCornerAlpha());
        }
        const int y1 = std::max (clipTop, f.top), y2 = std::min (f.bottom, clipBottom), h = y2 - y1;
        // A single full row goes through line calls and taller runs through rectangle calls, as
        // the renderer's own rectangle fill does.
        if (h == 1)
        {
            r.setEdgeTableYPos (y1);
            if (doLeftAlpha)
                r.handleEdgeTablePixel (f.totalLeft, f.leftAlpha);
            if (clippedWidth > 0)
                r.handleEdgeTableLineFull (clippedLeft, clippedWidth);
            if (doRightAlpha)
                r.handleEdgeTablePixel (f.right, f.rightAlpha);
        }
        else if (h > 1)
        {
            if (doLeftAlpha)
                r.handleEdgeTableRectangle (f.totalLeft, y1, 1, h, f.leftAlpha);
            if (clippedWidth > 0)
                r.handleEdgeTableRectangleFull (clippedLeft, y1, clippedWidth, h);
            if (doRightAlpha)
                r.handleEdgeTableRectangle (f.right, y1, 1, h, f.rightAlpha);
        }
        if (f.bottomAlpha != 0 && f.bottom < clipBottom)
        {
            r.setEdgeTableYPos (f.bottom);
            if (doLeftAlpha)
                r.handleEdgeTablePixel (f.totalLeft, f.getBottomLeftCornerAlpha());
            if (clippedWidth > 0)
                r.handleEdgeTableLine (clippedLeft, clippedWidth, f.bottomAlpha);
            if (doRightAlpha)
                r.handleEdgeTablePixel (f.right, f.getBottomRightCornerAlpha());
        }
    }
    // The total extent clipped to the image, which callers use as the region to scan and later
    // clear.
    return juce::Rectangle<int>::leftTopRightBottom (f.totalLeft, f.totalTop, f.totalRight, f.totalBottom)
        .getIntersection ({ clipLeft, clipTop, clipRight, clipBottom });
}

juce::Rectangle<int> fillPlaced (const juce::Image::BitmapData& data, float alpha, juce::Rectangle<float> placed,
                                 int width, int height)
{
    // White at the part's alpha, so each colour channel on the cleared scratch carries the
    // coverage that scan tests against the dither.
    Filler filler (data, juce::Colours::white.withAlpha (alpha).getPixelARGB());
    return fillLikeTheRenderer (filler, placed, width, height);
}

juce::Rectangle<float> placedBy (const juce::RenderingHelpers::TranslationOrTransform& t, juce::Rectangle<float> r)
{
    // As the renderer's fillRect places a rectangle.
    return t.isOnlyTranslated ? t.translated (r) : t.transformed (r);
}

// The first row any partial pixel of the rectangle touches, which decides whether the rectangle
// can come from the full layer.
int firstRowOf (juce::Rectangle<float> placed)
{
    return juce::RenderingHelpers::FloatRectangleRasterisingInfo (placed).totalTop;
}
}  // namespace

// The full layer depends only on the bar geometry, pitch and fade, not on the levels, since
// renderFull draws every part at full level.
bool MeterLayerCells::sameGeometry (const DomeLevels& levels, MeterFade fade) const noexcept
{
    const auto& g = fullGeometry;
    return fullValid && fade == fullFade && levels.barArea == g.barArea && levels.leftBar == g.leftBar
        && levels.rightBar == g.rightBar && levels.leftHalf == g.leftHalf && levels.rightHalf == g.rightHalf
        && levels.pitch == g.pitch;
}

// Fills each level rectangle into the scratch, skipping those that start at or below their part's
// copyFrom row, and returns the union of the pixels it may have changed; partSpans, when given,
// collects each part's column range.
template <typename Rows>
juce::Rectangle<int> MeterLayerCells::draw (const DomeLevels& levels, MeterFade fade,
                                            const juce::RenderingHelpers::TranslationOrTransform& t, Rows copyFrom,
                                            std::array<Span, 4>* partSpans)
{
    juce::Rectangle<int> box;
    const juce::Image::BitmapData data (scratch, juce::Image::BitmapData::readWrite);
    const int width = scratch.getWidth(), height = scratch.getHeight();
    forEachMeterLevelRect (levels, fade,
                           [&] (MeterLevelPart part, float alpha, juce::Rectangle<float> r)
                           {
                               const auto placed = placedBy (t, r);
                               // Rows at or below copyFrom are taken from the full layer.
                               if (firstRowOf (placed) >= copyFrom (part))
                                   return;
                               const auto drawn = fillPlaced (data, alpha, placed, width, height);
                               if (drawn.isEmpty())
                                   return;
                               box = box.isEmpty() ? drawn : box.getUnion (drawn);
                               if (partSpans != nullptr)
                               {
                                   auto& span = (*partSpans)[(size_t) part];
                                   // An empty span (to not above from) starts at this rectangle's
                                   // left edge instead of taking a minimum with it.
                                   span.from = span.to > span.from ? std::min (span.from, drawn.getX()) : drawn.getX();
                                   span.to = std::max (span.to, drawn.getRight());
                               }
                           });
    return box;
}

// Turns the scratch pixels in box into 0 or 1 cells of out, one row of columnCount cells per
// scratch row; cells at or below their column's copyFrom row keep their value.
void MeterLayerCells::scan (juce::Rectangle<int> box, uint8_t* out, const int* copyFrom) const
{
    // Each cell against the dither, as renderPixelated does.
    const auto& matrix = ditherMatrix();
    const juce::Image::BitmapData data (scratch, juce::Image::BitmapData::readOnly);
    for (int r = box.getY(); r < box.getBottom(); ++r)
    {
        const auto* line = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (r));
        auto* row = out + (size_t) (r * columnCount);
        // The 16 by 16 matrix is tiled: row r uses matrix row r mod 16, and column k uses entry k
        // mod 16 of it.
        const int* thresholds = matrix.data() + (r % 16) * 16;
        for (int k = box.getX(); k < box.getRight(); ++k)
        {
            if (copyFrom != nullptr && r >= copyFrom[k])
                continue;
            const auto& p = line[k];
            const int b = std::max ({ p.getRed(), p.getGreen(), p.getBlue() });
            // Lit when b / 255 exceeds (threshold + 0.5) / 256, in integers: b 128 is lit against
            // threshold 127 (32768 > 32513) but not against 128 (32768 = 32768).
            row[k] = 256 * b > 255 * thresholds[k % 16] + 128 ? 1 : 0;
        }
    }
}

// Draws every part at its top level once, keeping the resulting cells in fullCells and each part's
// column span, so later renders can copy lower rows instead of drawing them.
void MeterLayerCells::renderFull (const DomeLevels& levels, MeterFade fade,
                                  const juce::RenderingHelpers::TranslationOrTransform& t)
{
    // Every part at full level, no band.
    auto full = levels;
    full.peak = -200.0f;
    full.rmsLeft = full.rmsRight = full.shortTerm = 0.0f;
    clearImageBox (scratch, scratch.getBounds());
    spans = {};
    // A copyFrom of INT max means no rectangle is left to the full layer.
    const auto box = draw (
        full, fade, t, [] (MeterLevelPart) { return std::numeric_limits<int>::max(); }, &spans);
    fullCells.assign (cells.size(), 0);
    scan (box.getIntersection ({ 0, 0, columnCount, rowCount }), fullCells.data(), nullptr);
    // The scratch is cleared again so the current render's draw starts from empty pixels, and
    // touched is reset to match.
    clearImageBox (scratch, box);
    touched = {};
    fullGeometry = levels;
    fullFade = fade;
    fullValid = true;
    // The shortcut needs the parts' columns apart (they are, by a gap of at least three cells).
    const auto& l = spans[(size_t) MeterLevelPart::leftHalf];
    const auto& r = spans[(size_t) MeterLevelPart::rightHalf];
    const auto& b = spans[(size_t) MeterLevelPart::rightBar];
    // Per-column copying is used only when the left half, right half and right bar hold disjoint,
    // ordered column ranges, so a copied part never overwrites another part's cells.
    partsApart = l.to <= r.from && r.to <= b.from;
}

// Zeroes only the rectangle lit by the last render instead of the whole grid.
void MeterLayerCells::clearLit() noexcept
{
    for (int y = lit.getY(); y < lit.getBottom(); ++y)
        std::fill_n (cells.begin() + (ptrdiff_t) (y * columnCount + lit.getX()), lit.getWidth(), (uint8_t) 0);
    lit = {};
}

bool MeterLayerCells::render (const DomeLevels& levels, MeterFade fade)
{
    const auto& area = levels.barArea;
    // A non-finite or huge area, or a non-finite pitch, ends the render with the grid cleared and
    // false, before any grid or image is sized from them.
    const bool finite = std::isfinite (area.getX()) && std::isfinite (area.getY()) && std::isfinite (area.getWidth())
        && std::isfinite (area.getHeight()) && std::isfinite (levels.pitch) && area.getWidth() < 1.0e5f
        && area.getHeight() < 1.0e5f;
    if (! finite)
    {
        clearLit();
        return false;
    }
    const auto grid = pixelatedGridSize (area, levels.pitch);
    // The layer is drawn one scratch pixel per cell (no supersampling).
    const int width = std::max (2, grid.x), height = std::max (2, grid.y);
    // A new grid size reallocates everything and drops the full-layer cache, since its cells
    // belong to the old grid.
    if (grid.x != columnCount || grid.y != rowCount || ! scratch.isValid())
    {
        columnCount = grid.x;
        rowCount = grid.y;
        scratch = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        cells.assign ((size_t) (columnCount * rowCount), 0);
        copyFromOfColumn.assign ((size_t) columnCount, rowCount);
        touched = lit = {};
        fullValid = false;
    }
    // Only the pixels the previous render drew are cleared, keeping the per-frame cost to the
    // changed area.
    clearImageBox (scratch, touched);
    clearLit();
    touched = {};
    // An empty area leaves all cells clear and still counts as rendered.
    if (area.isEmpty())
        return true;

    // The scratch's transform as renderPixelated sets it.
    const float sx = (float) width / area.getWidth(), sy = (float) height / area.getHeight();
    juce::RenderingHelpers::TranslationOrTransform transform;
    transform.addTransform (juce::AffineTransform::scale (sx, sy).translated (-area.getX() * sx, -area.getY() * sy));
    if (transform.isRotated)
        return false;
    // The full layer is drawn again only when geometry or fade changed since the last full draw.
    if (! sameGeometry (levels, fade))
        renderFull (levels, fade, transform);

    // Per part, the first row taken from the full layer: safely below the bottom of the segment at
    // its level (the only one of its segments that differs there, with the band above it).
    std::array<int, 4> copyFrom;
    // rowCount as a part's copyFrom means none of its rows come from the full layer.
    copyFrom.fill (rowCount);
    const float step = std::max (1.0f, levels.pitch);
    const auto firstCopied = [&] (MeterLevelPart part, float level)
    {
        // No shortcut when the parts share columns or the part shows no level.
        if (! partsApart || ! (level > meterNoLevelDb))
            return;
        // The scratch row just below the level's segment, plus three rows of margin: meterY 40
        // with area top 0, step 4 and sy 0.5 gives below 22 and copyFrom 25.
        const float below = (meterY (area, level) + step - area.getY()) * sy;
        if (below < (float) rowCount)
            copyFrom[(size_t) part] = juce::jlimit (0, rowCount, (int) std::floor (below) + 3);
    };
    firstCopied (MeterLevelPart::leftHalf, levels.rmsLeft);
    firstCopied (MeterLevelPart::rightHalf, levels.rmsRight);
    firstCopied (MeterLevelPart::rightBar, levels.shortTerm);

    touched = draw (
        levels, fade, transform, [&copyFrom] (MeterLevelPart part) { return copyFrom[(size_t) part]; }, nullptr);
    // Reset each render, so a column copied last time is scanned again unless it is copied now.
    std::fill (copyFromOfColumn.begin(), copyFromOfColumn.end(), rowCount);
    for (const auto part : { MeterLevelPart::leftHalf, MeterLevelPart::rightHalf, MeterLevelPart::rightBar })
    {
        const int from = copyFrom[(size_t) part];
        const auto span = spans[(size_t) part];
        if (from >= rowCount || span.to <= span.from)
            continue;
        const juce::Rectangle<int> copied { span.from, from, span.to - span.from, rowCount - from };
        // Recording the copy row per column lets scan leave the copied cells untouched.
        for (int k = span.from; k < span.to; ++k)
            copyFromOfColumn[(size_t) k] = from;
        for (int y = copied.getY(); y < copied.getBottom(); ++y)
        {
            const auto offset = (ptrdiff_t) (y * columnCount + copied.getX());
            // Rows from copyFrom down take the full layer's cells unchanged.
            std::copy_n (fullCells.begin() + offset, copied.getWidth(), cells.begin() + offset);
        }
        // Copied rectangles join lit so the next clearLit erases them.
        lit = lit.isEmpty() ? copied : lit.getUnion (copied);
    }
    const auto scanned = touched.getIntersection ({ 0, 0, columnCount, rowCount });
    // Only the drawn box is scanned, clipped to the grid because the scratch may be larger.
    scan (scanned, cells.data(), copyFromOfColumn.data());
    if (! scanned.isEmpty())
        lit = lit.isEmpty() ? scanned : lit.getUnion (scanned);
    return true;
}

void MeterLayerCells::toImage (juce::Image& target, juce::Colour colour) const
{
    // Reallocated only on a size or format change; the uncleared image is fine because the loop
    // below rewrites every pixel.
    if (target.getWidth() != columnCount || target.getHeight() != rowCount || target.getFormat() != juce::Image::ARGB)
        target = juce::Image (juce::Image::ARGB, columnCount, rowCount, false, juce::SoftwareImageType());
    // Lit cells get the colour fully opaque, all others fully clear.
    const auto on = colour.withAlpha ((juce::uint8) 255).getPixelARGB();
    juce::PixelARGB off;
    off.setARGB (0, 0, 0, 0);
    juce::Image::BitmapData data (target, juce::Image::BitmapData::writeOnly);
    for (int r = 0; r < rowCount; ++r)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (r));
        for (int k = 0; k < columnCount; ++k)
            line[k] = isLit (k, r) ? on : off;
    }
}
}  // namespace Wembrix::UI
