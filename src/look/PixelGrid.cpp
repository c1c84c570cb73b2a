// Pixel grid: layers of cell values, the dithered composite with glow, and its pixel outputs.
#include "look/PixelGrid.h"

#include "look/AlphaFromBrightness.h"
#include "look/Blur.h"
#include "look/PixelGridRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace Wembrix::UI
{
namespace
{
constexpr int bayer8[8][8] = {
    { 0, 32, 8, 40, 2, 34, 10, 42 },    { 48, 16, 56, 24, 50, 18, 58, 26 }, { 12, 44, 4, 36, 14, 46, 6, 38 },
    { 60, 28, 52, 20, 62, 30, 54, 22 }, { 3, 35, 11, 43, 1, 33, 9, 41 },    { 51, 19, 59, 27, 49, 17, 57, 25 },
    { 15, 47, 7, 39, 13, 45, 5, 37 },   { 63, 31, 55, 23, 61, 29, 53, 21 },
};

// Built once, on the first call, as a function-local static; each entry v of 0..63 becomes (v +
// 0.5) / 64, so 0 gives 0.0078125 and 63 gives 0.9921875. A density of 0 therefore never passes
// the strict density > threshold test, and a density of 1 always does.
const std::array<float, 64>& thresholds()
{
    static const std::array<float, 64> table = []
    {
        std::array<float, 64> t {};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                t[(size_t) (y * 8 + x)] = ((float) bayer8[y][x] + 0.5f) / 64.0f;
        return t;
    }();
    return table;
}

// Float to int for pixel arithmetic: NaN as 0, far values held well inside the int range.
int toInt (double x)
{
    // x == x is false only for NaN; the clamp also takes in both infinities, so the cast to int is
    // always defined.
    if (! (x == x))
        return 0;
    return (int) std::clamp (x, -1.0e8, 1.0e8);
}

// 0..1 to a byte, rounded; NaN and below 0 give 0. Free of branches: the composite's cells are
// dithered, so a branch per cell would be mispredicted half of the time.
uint8_t toByte (float x)
{
    // NaN fails x > 0 and so becomes 0; adding 0.5 before the truncating cast rounds to nearest,
    // e.g. 0.5 gives 127.5 + 0.5, which is byte 128.
    const float held = std::min (x > 0.0f ? x : 0.0f, 1.0f);
    return (uint8_t) (held * 255.0f + 0.5f);
}

// The sum is taken in 32 bits, so it cannot wrap before it is capped at 255.
uint8_t addSaturated (uint8_t a, uint32_t b) { return (uint8_t) std::min<uint32_t> (255u, a + b); }

Rgb scaled (Rgb c, float k) { return { c.red * k, c.green * k, c.blue * k }; }

// A pixel in the byte order of juce::PixelARGB's native value.
uint32_t packed (uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    // The shift for each channel comes from PixelARGB's own component index, so the word has the
    // same byte layout as the pixels it is copied into.
    return a << (8 * juce::PixelARGB::indexA) | r << (8 * juce::PixelARGB::indexR) | g << (8 * juce::PixelARGB::indexG)
        | b << (8 * juce::PixelARGB::indexB);
}

void put (juce::PixelARGB* pixel, uint32_t native)
{
    // Writes the 32-bit word through memcpy rather than through a cast pointer, which keeps the
    // store free of type aliasing.
    std::memcpy (static_cast<void*> (pixel), &native, sizeof (native));
}

// One row of composite cells from their glow (red, green, blue), whether a layer owns them and the
// owner's colour (base, 0 where none): the lit and gap pixels, and the glow alone as 0x00rrggbb.
// Free of branches and lookups, so that it runs vectorised; the arithmetic is the per-cell one, so
// the bytes are the same.
template <bool withAdded>
void compositeRow (int n, const float* __restrict red, const float* __restrict green, const float* __restrict blue,
                   const uint32_t* __restrict owned, const float* __restrict baseRed, const float* __restrict baseGreen,
                   const float* __restrict baseBlue, Rgb ground, uint32_t* __restrict lit, uint32_t* __restrict gap,
                   uint32_t* __restrict added)
{
    // Hoisted out of the loop; for an owned cell the gap pixel is this share of the ground plus
    // 0.38 of the owner's colour, plus the glow.
    const float groundRed = 0.372f * ground.red, groundGreen = 0.372f * ground.green, groundBlue = 0.372f * ground.blue;
    for (int x = 0; x < n; ++x)
    {
        const bool isOwned = owned[x] != 0;
        // An unowned cell gets alpha 0, so its pixels hold glow only; blendRow adds them to the
        // destination, and writeCanvas leaves them on an otherwise cleared canvas.
        const uint32_t alpha = isOwned ? 255u : 0u;
        const float r = red[x], g = green[x], b = blue[x];
        const float cr = baseRed[x], cg = baseGreen[x], cb = baseBlue[x];
        // Unlit, the gap shows the glow alone, like the lit part.
        const float gr = isOwned ? groundRed + 0.38f * cr : 0.0f, gg = isOwned ? groundGreen + 0.38f * cg : 0.0f,
                    gb = isOwned ? groundBlue + 0.38f * cb : 0.0f;
        // Where the base is 0 and the cell is unowned, lit and gap come out equal: both are the
        // glow alone. toByte saturates each sum at 255.
        lit[x] = packed (alpha, toByte (cr + r), toByte (cg + g), toByte (cb + b));
        gap[x] = packed (alpha, toByte (gr + r), toByte (gg + g), toByte (gb + b));
        if constexpr (withAdded)
            added[x] = (uint32_t) toByte (r) << 16 | (uint32_t) toByte (g) << 8 | toByte (b);
    }
}

// JUCE's blend of canvas pixels onto a row, for pixels that are either opaque (copied) or on
// alpha 0 (their colour added, saturating, the alpha kept); free of branches so that it runs
// vectorised.
void blendRow (uint32_t* __restrict line, const uint32_t* __restrict source, int n)
{
    constexpr int alphaShift = 8 * juce::PixelARGB::indexA;
    for (int x = 0; x < n; ++x)
    {
        const uint32_t s = source[x];
        // An opaque source masks the destination to 0, so the sum below is a plain copy; otherwise
        // the destination is kept and the channels are added.
        const uint32_t d = line[x] & ((s >> alphaShift & 0xffu) == 0xffu ? 0u : ~0u);
        // The four channels are split into two words with two lanes of 16 bits each, so a sum of
        // up to 510 has room for its carry at bit 8 of its lane.
        const uint32_t even = (d & 0x00ff00ffu) + (s & 0x00ff00ffu);
        const uint32_t odd = (d >> 8 & 0x00ff00ffu) + (s >> 8 & 0x00ff00ffu);
        // Saturation without branches: a lane with a carry gets 0x100 - 1 = 0xff ORed in, which
        // masks to 0xff; a lane without one gets 0x100, which the mask removes. For example 200 +
        // 136 = 0x150 becomes 0xff, while 0x80 stays 0x80.
        const uint32_t evenHeld = (even | (0x01000100u - (even >> 8 & 0x00010001u))) & 0x00ff00ffu;
        const uint32_t oddHeld = (odd | (0x01000100u - (odd >> 8 & 0x00010001u))) & 0x00ff00ffu;
        line[x] = evenHeld | oddHeld << 8;
    }
}

// Rounded-box signed distance: inside when <= 0.
float roundedBoxDistance (float px, float py, float mx, float my, float hw, float hh, float r)
{
    // q measures how far the point lies beyond the box shrunk by r. Outside, the length of q's
    // positive parts counts; inside, max(qx, qy) is negative. At the centre of a 20 by 20 box with
    // r 2 this gives 0 + (-8) - 2 = -10.
    const float qx = std::abs (px - mx) - (hw - r), qy = std::abs (py - my) - (hh - r);
    const float ox = std::max (qx, 0.0f), oy = std::max (qy, 0.0f);
    return std::sqrt (ox * ox + oy * oy) + std::min (std::max (qx, qy), 0.0f) - r;
}
}  // namespace

// The & 7 tiles the 8 by 8 table over any cell coordinate, negative ones included in two's
// complement: -1 & 7 is 7.
float PixelGrid::threshold (int x, int y) { return thresholds()[(size_t) ((y & 7) * 8 + (x & 7))]; }

void PixelGrid::begin (juce::Rectangle<float> area, float scale, float unitSize, const SkinColours& colours)
{
    colourSet = colours;
    background = colours.skinGround;
    // A scale that is non-finite or not positive falls back to 1, so the later divisions by
    // pixelScale stay defined.
    pixelScale = std::isfinite (scale) && scale > 0.0f ? scale : 1.0f;
    unit = unitSize;

    const float product = unitSize / 12.0f * pixelScale;
    // Cell size in physical pixels is round(unitSize / 12 * scale), never below 2; unitSize 18 at
    // scale 2 gives 3. The lit part is half the cell rounded up: cell 3 gives lit 2, cell 2 gives
    // lit 1.
    cell = std::max (2, std::isfinite (product) ? toInt (std::nearbyint (product)) : 2);
    lit = std::max (1, (cell + 1) / 2);

    const double s = pixelScale;
    // Origin and size are in whole cells on the physical pixel grid. For area x 10, width 30,
    // scale 2 and cell 3: floor(20) / 3 gives origin 6; ceil(80) rounded up to cells gives 27, so
    // cols is 21 and cells 6..26 cover pixels 18 to 81.
    originX = std::max (0, toInt (std::floor ((double) area.getX() * s)) / cell);
    originY = std::max (0, toInt (std::floor ((double) area.getY() * s)) / cell);
    cols = std::max (1, (toInt (std::ceil (((double) area.getX() + area.getWidth()) * s)) + cell - 1) / cell - originX);
    rowCount =
        std::max (1, (toInt (std::ceil (((double) area.getY() + area.getHeight()) * s)) + cell - 1) / cell - originY);

    const auto cells = (size_t) cols * (size_t) rowCount;
    // The buffers only grow. When they do, every layer is zeroed and its bounds emptied, so the
    // clearing pass in addLayer finds nothing to clear, even though the stride has changed.
    if (cells > capacity)
    {
        capacity = cells;
        for (auto& layer : layers)
        {
            layer.values.assign (capacity, 0.0f);
            layer.minX = layer.minY = layer.endX = layer.endY = 0;
        }
        blurTemp.assign (capacity, 0.0f);
    }

    // Layer values are not cleared here; each slot's old cells are cleared lazily when addLayer
    // next hands that slot out.
    layersAdded = 0;
    spansAdded = 0;
}

int PixelGrid::addLayer (Rgb colour, float glow)
{
    // Past maxLayers the last slot's index is returned without a reset, so further shapes are
    // added into that layer's values.
    if (layersAdded >= maxLayers)
        return maxLayers - 1;
    auto& layer = layers[(size_t) layersAdded];
    // Everything the layer lit lies inside its recorded bounds, laid out with the stride of its
    // time; clearing exactly those leaves no stale cell whatever the geometry did meanwhile.
    for (int y = layer.minY; y < layer.endY; ++y)
        std::fill_n (layer.values.begin() + (std::ptrdiff_t) y * layer.stride + layer.minX, layer.endX - layer.minX,
                     0.0f);
    // Empty bounds: min at the far edge and end at 0, so the first raise sets them to exactly that
    // cell.
    layer.minX = cols;
    layer.minY = rowCount;
    layer.endX = layer.endY = 0;
    layer.stride = cols;
    layer.colour = colour;
    // A non-finite glow becomes 0, which leaves this layer out of every glow pass.
    layer.glow = std::isfinite (glow) ? glow : 0.0f;
    layer.touched = false;
    return layersAdded++;
}

bool PixelGrid::addSpan (int layer, int x0, int x1, int firstRow, int lastRow, float value)
{
    // Rows are cells clamped into the grid, while x0 and x1 stay physical pixel columns, as
    // drawSpans uses them. The value must be above 0, so NaN is rejected, and it is capped at 1.
    firstRow = std::max (firstRow, 0);
    lastRow = std::min (lastRow, rowCount - 1);
    if (spansAdded >= maxSpans || ! isUsable (layer) || firstRow > lastRow || x1 <= x0 || ! (value > 0.0f))
        return false;
    spans[(size_t) spansAdded++] = { layer, x0, x1, firstRow, lastRow, std::min (value, 1.0f) };
    return true;
}

void PixelGrid::raise (Layer& layer, int x, int y, float value)
{
    // Values only rise, so overlapping shapes on a layer keep the larger value; a NaN value fails
    // the comparison and is never stored. The bounds grow to take in the cell, with end one past
    // it.
    auto& stored = layer.values[(size_t) y * (size_t) cols + (size_t) x];
    if (! (value > stored))
        return;
    stored = value;
    layer.touched = true;
    layer.minX = std::min (layer.minX, x);
    layer.minY = std::min (layer.minY, y);
    layer.endX = std::max (layer.endX, x + 1);
    layer.endY = std::max (layer.endY, y + 1);
}

void PixelGrid::raiseCell (int layer, int x, int y, float value)
{
    if (! isUsable (layer) || x < 0 || y < 0 || x >= cols || y >= rowCount)
        return;
    raise (layers[(size_t) layer], x, y, value);
}

// The cell centre in logical units: (origin + x + 0.5) * cell / scale; with origin 6, cell 3 and
// scale 2, column 0 has its centre at 9.75.
float PixelGrid::centreX (int x) const noexcept { return (float) (((double) originX + x + 0.5) * cell / pixelScale); }

float PixelGrid::centreY (int y) const noexcept { return (float) (((double) originY + y + 0.5) * cell / pixelScale); }

void PixelGrid::fillRoundedRect (int layer, juce::Rectangle<float> rect, float radius, float value)
{
    if (! isUsable (layer))
        return;
    auto& target = layers[(size_t) layer];
    const float w = rect.getWidth(), h = rect.getHeight();
    // The radius is capped at half of each side. The bounding-box test below runs before the
    // distance because it is cheaper.
    const float r = std::min ({ radius, w / 2.0f, h / 2.0f });
    const float mx = rect.getX() + w / 2.0f, my = rect.getY() + h / 2.0f;
    for (int y = 0; y < rowCount; ++y)
    {
        const float cy = centreY (y);
        if (! (cy >= rect.getY() && cy <= rect.getY() + h))
            continue;
        for (int x = 0; x < cols; ++x)
        {
            const float cx = centreX (x);
            if (cx >= rect.getX() && cx <= rect.getX() + w
                && roundedBoxDistance (cx, cy, mx, my, w / 2.0f, h / 2.0f, r) <= 0.0f)
                raise (target, x, y, value);
        }
    }
}

void PixelGrid::fillRoundedRectDithered (int layer, juce::Rectangle<float> rect, float radius, float density)
{
    if (! isUsable (layer) || ! (density > 0.0f))
        return;
    // This finds the run of columns c0..c1 whose centres lie inside the rect. The box is then
    // widened to those cells' outer edges, so it is symmetric about its middle column.
    const float left = rect.getX(), right = rect.getX() + rect.getWidth();
    int c0 = -1, c1 = -1;
    for (int x = 0; x < cols; ++x)
    {
        const float cx = centreX (x);
        if (cx >= left && cx <= right)
        {
            c0 = c0 < 0 ? x : c0;
            c1 = x;
        }
    }
    if (c0 < 0)
        return;
    // Half a cell in logical units.
    const float half = (float) cell / pixelScale / 2.0f;
    const float boxLeft = centreX (c0) - half, boxRight = centreX (c1) + half;
    const float hw = (boxRight - boxLeft) / 2.0f, mx = (boxLeft + boxRight) / 2.0f;
    const float hh = rect.getHeight() / 2.0f, my = rect.getY() + hh;
    const float r = std::min ({ radius, hw, hh });
    auto& target = layers[(size_t) layer];
    for (int y = 0; y < rowCount; ++y)
    {
        const float cy = centreY (y);
        if (! (cy >= rect.getY() && cy <= rect.getY() + rect.getHeight()))
            continue;
        for (int j = c0; j <= c1; ++j)
        {
            // The left half is tested as its mirror image in the right half.
            const int m = c1 - std::min (c1 - j, j - c0);
            // m is the mirror column: with c0 2 and c1 7, j 3 gives min(4, 1) = 1 and so m 6. Both
            // the shape test and the dither threshold use m, so the lit pattern is
            // mirror-symmetric; a cell passing both is raised to 1 whatever the density.
            if (roundedBoxDistance (centreX (m), cy, mx, my, hw, hh, r) <= 0.0f
                && density > threshold (originX + m, originY + y))
                raise (target, j, y, 1.0f);
        }
    }
}

void PixelGrid::fillRing (int layer, float cx, float cy, float innerRadius, float outerRadius, float value)
{
    if (! isUsable (layer))
        return;
    auto& target = layers[(size_t) layer];
    // The reach of outerRadius + 2 is a cheap per-axis test before hypot. The ring is open: cells
    // exactly on either radius stay unlit.
    const float reach = outerRadius + 2.0f;
    for (int y = 0; y < rowCount; ++y)
    {
        const float dy = centreY (y) - cy;
        if (! (std::abs (dy) <= reach))
            continue;
        for (int x = 0; x < cols; ++x)
        {
            const float dx = centreX (x) - cx;
            if (! (std::abs (dx) <= reach))
                continue;
            const float d = std::hypot (dx, dy);
            if (innerRadius < d && d < outerRadius)
                raise (target, x, y, value);
        }
    }
}

PixelGrid::Region PixelGrid::glowReach (const Layer& layer) const
{
    Region r { layer.minX, layer.minY, layer.endX, layer.endY };
    if (layer.glow > 0.0f)
    {
        // The glow widens the bounds by ceil(3 * glow) + 2 cells on each side, clamped to the
        // grid; a glow of 1.5 gives 5 + 2 = 7.
        const int t = toInt (std::ceil (3.0 * layer.glow)) + 2;
        r = { std::max (0, r.x0 - t), std::max (0, r.y0 - t), std::min (cols, r.x1 + t),
              std::min (rowCount, r.y1 + t) };
    }
    return r;
}

// A point of the half-size glow between samples: lower and upper sample and the fraction between.
void PixelGrid::halfSample (int k, int n, int& lower, int& upper, float& fraction)
{
    // Maps a full-size index k to the half-size coordinate (k + 0.5) / 2 - 0.5, clamped to [0, n -
    // 1]. k 0 gives -0.25, held at 0; k 3 gives 1.25, so lower 1, upper 2 and fraction 0.25. At
    // the last sample, upper is clamped to lower.
    const float s = std::clamp (((float) k + 0.5f) * 0.5f - 0.5f, 0.0f, (float) (n - 1));
    lower = std::min ((int) s, n - 1);
    upper = std::min (lower + 1, n - 1);
    fraction = s - (float) lower;
}

void PixelGrid::prepareGlow (Layer& layer)
{
    const Region region = glowReach (layer);
    layer.reach = region;
    const int w = region.x1 - region.x0, h = region.y1 - region.y0;
    if (w < 1 || h < 1)
        return;
    // The half size is rounded up, so an odd last column or row still gets a sample, taken from
    // fewer cells.
    const int hw = (w + 1) / 2, hh = (h + 1) / 2;
    if (layer.half.size() < (size_t) hw * (size_t) hh)
        layer.half.resize ((size_t) hw * (size_t) hh);
    layer.halfWidth = hw;
    layer.halfHeight = hh;

    // Down by two: the mean of the (up to four) region cells under each sample.
    const float* const values = layer.values.data();
    float* const half = layer.half.data();
    for (int j = 0; j < hh; ++j)
    {
        // Inside, all four cells are there: the same sum in the same order, without the tests.
        const int inner = 2 * j + 1 < h ? w / 2 : 0;
        const float* const upper = values + (size_t) (region.y0 + 2 * j) * (size_t) cols + (size_t) region.x0;
        // Only read in the inner loop, and only when row 2j + 1 lies inside the region.
        const float* const lower = upper + cols;
        for (int i = 0; i < inner; ++i)
            half[j * hw + i] = (upper[2 * i] + upper[2 * i + 1] + lower[2 * i] + lower[2 * i + 1]) / 4.0f;
        for (int i = inner; i < hw; ++i)
        {
            float sum = 0.0f;
            int n = 0;
            for (int b = 0; b < 2; ++b)
                for (int a = 0; a < 2; ++a)
                {
                    const int x = region.x0 + 2 * i + a, y = region.y0 + 2 * j + b;
                    if (x < region.x1 && y < region.y1)
                    {
                        sum += values[(size_t) y * (size_t) cols + (size_t) x];
                        ++n;
                    }
                }
            half[j * hw + i] = sum / (float) n;
        }
    }

    // The radius is half the layer's glow, because one half-size sample spans two grid cells;
    // blurTemp is scratch that was sized to the whole grid in begin.
    gaussianBlur (layer.half.data(), blurTemp.data(), hw, hh, layer.glow * 0.5f, false);

    // The column table of the way up again serves every row.
    layer.upLower.resize ((size_t) w);
    layer.upUpper.resize ((size_t) w);
    layer.upFraction.resize ((size_t) w);
    // Built once per layer per frame. Every row of the way up shares these columns, so wideGlowRow
    // only looks them up.
    for (int k = 0; k < w; ++k)
        halfSample (k, hw, layer.upLower[(size_t) k], layer.upUpper[(size_t) k], layer.upFraction[(size_t) k]);
    if (layer.wide.size() < 2 * (size_t) w)
        layer.wide.resize (2 * (size_t) w);
    // -1 marks both cache slots empty, so the first request for each row computes it.
    layer.wideRows = { -1, -1 };
}

const float* PixelGrid::wideGlowRow (Layer& layer, int j)
{
    // Half rows widened to the reach's columns; the rows of a frame come in order, so the two
    // latest serve (the two rows a grid row mixes are next to each other).
    const int w = layer.reach.x1 - layer.reach.x0;
    // A slot is picked by the row's parity. The two rows a grid row mixes are either equal or next
    // to each other, so they never evict each other. Each slot keeps the index of the half row it
    // holds.
    const int slot = j & 1;
    float* const wide = layer.wide.data() + (size_t) slot * (size_t) w;
    if (layer.wideRows[(size_t) slot] != j)
    {
        const float* const half = layer.half.data() + (size_t) (j * layer.halfWidth);
        const int* const lowerColumns = layer.upLower.data();
        const int* const upperColumns = layer.upUpper.data();
        const float* const fractions = layer.upFraction.data();
        for (int k = 0; k < w; ++k)
        {
            const int i0 = lowerColumns[k], i1 = upperColumns[k];
            wide[k] = half[i0] + (half[i1] - half[i0]) * fractions[k];
        }
        layer.wideRows[(size_t) slot] = j;
    }
    return wide;
}

void PixelGrid::addGlowRow (Layer& layer, int y, Rgb colour, float* __restrict red, float* __restrict green,
                            float* __restrict blue)
{
    // Up again, bilinear: one row of the reach, its cells from region.x0 on.
    const Region region = layer.reach;
    const int w = region.x1 - region.x0;
    if (w < 1 || y < region.y0 || y >= region.y1)
        return;
    int j0 = 0, j1 = 0;
    float fy = 0.0f;
    // Vertical position in the half-size glow; the two widened rows are mixed by fy, which makes
    // the up-sampling bilinear overall.
    halfSample (y - region.y0, layer.halfHeight, j0, j1, fy);
    const float* const upperRow = wideGlowRow (layer, j0);
    const float* const lowerRow = wideGlowRow (layer, j1);
    const float colourRed = colour.red, colourGreen = colour.green, colourBlue = colour.blue;
    // The widened rows start at the reach's first column, so the output planes are offset to match
    // index k.
    red += region.x0;
    green += region.x0;
    blue += region.x0;
    for (int k = 0; k < w; ++k)
    {
        const float upperMix = upperRow[k], lowerMix = lowerRow[k];
        const float v = upperMix + (lowerMix - upperMix) * fy;
        red[k] += v * colourRed;
        green[k] += v * colourGreen;
        blue[k] += v * colourBlue;
    }
}

void PixelGrid::renderGlow (bool forCanvas)
{
    const auto cells = (size_t) cols * (size_t) rowCount;
    // These buffers only grow. solid and addedColour are zeroed when they grow, because the
    // clearing below relies on cells outside the last composite being 0.
    if (solid.size() < cells)
    {
        solid.resize (cells, 0);
        addedColour.resize (cells, 0);
        litColour.resize (cells);
        gapColour.resize (cells);
    }
    if (rowOwned.size() < (size_t) cols)
    {
        rowOwned.resize ((size_t) cols, 0);
        for (auto* plane : { &rowRed, &rowGreen, &rowBlue, &rowBaseRed, &rowBaseGreen, &rowBaseBlue })
            plane->resize ((size_t) cols, 0.0f);
    }

    Region region;
    bool any = false;
    // The composite region is the union of the glow reaches of the layers that take part.
    for (int i = 0; i < layersAdded; ++i)
    {
        const auto& layer = layers[(size_t) i];
        if (! takesPart (layer))
            continue;
        const auto r = glowReach (layer);
        region = any ? Region { std::min (region.x0, r.x0), std::min (region.y0, r.y0), std::max (region.x1, r.x1),
                                std::max (region.y1, r.y1) }
                     : r;
        any = true;
    }
    if (region.empty())
        region = {};

    const auto clearCell = [this] (size_t index)
    {
        solid[index] = 0;
        addedColour[index] = 0;
    };
    // If the grid has the same size as at the last clear, only the last composite's cells that
    // fall outside the new region are cleared; cells inside it are left for the row pass below.
    if (cols == clearedColumns && rowCount == clearedRows)
    {
        // The cells of the last composite that this one does not cover.
        const auto clearRun = [&clearCell, this] (int y, int x0, int x1)
        {
            for (int x = x0; x < x1; ++x)
                clearCell ((size_t) y * (size_t) cols + (size_t) x);
        };
        for (int y = composite.y0; y < composite.y1; ++y)
        {
            if (y < region.y0 || y >= region.y1 || region.x1 <= region.x0)
            {
                clearRun (y, composite.x0, composite.x1);
                continue;
            }
            clearRun (y, composite.x0, std::min (composite.x1, region.x0));
            clearRun (y, std::max (composite.x0, region.x1), composite.x1);
        }
    }
    else
    {
        // If the size has changed, both buffers are cleared whole, and the size is recorded for
        // the next frame's comparison.
        std::fill_n (solid.begin(), cells, (uint8_t) 0);
        std::fill_n (addedColour.begin(), cells, 0u);
        clearedColumns = cols;
        clearedRows = rowCount;
    }

    // The dither thresholds of the grid's columns, one row for each of the 8 row phases.
    if (thresholdColumns != cols || thresholdOriginX != originX)
    {
        // Rebuilt only when cols or originX change. Columns are keyed by their absolute column, so
        // the pattern stays fixed on the pixel grid; the row phase (originY + y) & 7 is chosen
        // where a row is lit.
        const auto& table = thresholds();
        thresholdRows.resize ((size_t) cols * 8);
        for (int phase = 0; phase < 8; ++phase)
            for (int x = 0; x < cols; ++x)
                thresholdRows[(size_t) (phase * cols + x)] = table[(size_t) (phase * 8 + ((originX + x) & 7))];
        thresholdColumns = cols;
        thresholdOriginX = originX;
    }
    for (int i = 0; i < layersAdded; ++i)
    {
        auto& layer = layers[(size_t) i];
        if (takesPart (layer) && layer.glow > 0.0f)
            prepareGlow (layer);
    }

    // Kept for the drawing calls and for the next frame's clearing.
    composite = region;
    const int n = region.x1 - region.x0;
    if (n <= 0)
        return;
    // Row by row, so that the glow and the owners stay in a few rows' worth of memory: each layer
    // in order adds its glow, then the cells it lights take its colour and drop the glow before.
    uint32_t* const owned = rowOwned.data();
    float* const red = rowRed.data();
    float* const green = rowGreen.data();
    float* const blue = rowBlue.data();
    float* const baseRed = rowBaseRed.data();
    float* const baseGreen = rowBaseGreen.data();
    float* const baseBlue = rowBaseBlue.data();
    const int x0 = region.x0;
    for (int y = region.y0; y < region.y1; ++y)
    {
        // The row planes are cleared only across the region's columns, the only ones read below.
        std::fill_n (owned + x0, n, 0u);
        for (float* plane : { red, green, blue, baseRed, baseGreen, baseBlue })
            std::fill_n (plane + x0, n, 0.0f);
        for (int i = 0; i < layersAdded; ++i)
        {
            auto& layer = layers[(size_t) i];
            if (! takesPart (layer))
                continue;
            if (layer.glow > 0.0f)
                addGlowRow (layer, y, scaled (layer.colour, 0.3f), red, green, blue);
            if (y < layer.minY || y >= layer.endY)
                continue;
            const int from = layer.minX;
            const size_t start = (size_t) y * (size_t) cols + (size_t) from;
            // The threshold row for this grid row's phase, offset to the layer's first column like
            // the values.
            GridRows::lightRow (layer.endX - from, layer.values.data() + start,
                                thresholdRows.data() + (size_t) ((originY + y) & 7) * (size_t) cols + (size_t) from,
                                layer.colour,
                                { owned + from, red + from, green + from, blue + from, baseRed + from, baseGreen + from,
                                  baseBlue + from });
        }
        const size_t start = (size_t) y * (size_t) cols + (size_t) x0;
        // Without the canvas outputs only lit and gap are written; solid and addedColour keep what
        // they held.
        if (! forCanvas)
        {
            compositeRow<false> (n, red + x0, green + x0, blue + x0, owned + x0, baseRed + x0, baseGreen + x0,
                                 baseBlue + x0, background, litColour.data() + start, gapColour.data() + start,
                                 nullptr);
            continue;
        }
        compositeRow<true> (n, red + x0, green + x0, blue + x0, owned + x0, baseRed + x0, baseGreen + x0, baseBlue + x0,
                            background, litColour.data() + start, gapColour.data() + start, addedColour.data() + start);
        GridRows::markSolid (n, owned + x0, solid.data() + start);
    }
}

void PixelGrid::drawCells (uint8_t* pixels, int lineStride, int pixelX, int pixelY, int width, int height,
                           bool opaqueGlow) const
{
    // Only cells wholly inside the bitmap: the columns from first up to end.
    int first = composite.x0;
    // Only whole cells are drawn. With origin 6, cell 3 and pixelX 20, column 0 starts at pixel -2
    // and is skipped, while column 1 starts at 1.
    while (first < composite.x1 && (originX + first) * cell - pixelX < 0)
        ++first;
    int end = first;
    while (end < composite.x1 && (originX + end) * cell - pixelX + cell <= width)
        ++end;
    const uint8_t* const solidCells = solid.data();
    const uint32_t* const added = addedColour.data();
    const uint32_t* const litCells = litColour.data();
    const uint32_t* const gapCells = gapColour.data();
    const int size = cell;
    for (int y = composite.y0; y < composite.y1; ++y)
    {
        const int py = (originY + y) * size - pixelY;
        // Rows of cells that are partly outside the bitmap are skipped whole.
        if (py < 0 || py + size > height)
            continue;
        const size_t rowStart = (size_t) y * (size_t) cols;
        for (int row = 0; row < size; ++row)
        {
            auto* const line = reinterpret_cast<juce::PixelARGB*> (pixels + (std::ptrdiff_t) (py + row) * lineStride);
            // Within a cell, the first lit pixel rows use the lit pixel for their first lit
            // columns. With cell 3 and lit 2, that gives a 2 by 2 lit block with an L of gap
            // pixels around it.
            const int litEnd = row < lit ? lit : 0;
            for (int x = first; x < end; ++x)
            {
                const size_t index = rowStart + (size_t) x;
                auto* const p = line + ((originX + x) * size - pixelX);
                // Solid cells replace the pixels. A cell that is not solid only adds its glow,
                // saturating per channel; opaqueGlow forces alpha 255, otherwise the destination's
                // alpha is kept.
                if (solidCells[index] != 0)
                {
                    const auto litPixel = litCells[index], gapPixel = gapCells[index];
                    for (int k = 0; k < size; ++k)
                        put (p + k, k < litEnd ? litPixel : gapPixel);
                    continue;
                }
                const auto glow = added[index];
                if (glow == 0)
                    continue;
                const uint32_t addRed = glow >> 16 & 0xff, addGreen = glow >> 8 & 0xff, addBlue = glow & 0xff;
                for (int k = 0; k < size; ++k)
                    p[k].setARGB (opaqueGlow ? (uint8_t) 255 : p[k].getAlpha(), addSaturated (p[k].getRed(), addRed),
                                  addSaturated (p[k].getGreen(), addGreen), addSaturated (p[k].getBlue(), addBlue));
            }
        }
    }
}

void PixelGrid::drawSpans (uint8_t* pixels, int lineStride, int pixelX, int pixelY, int width, int height) const
{
    const auto& b = background;
    for (int i = 0; i < spansAdded; ++i)
    {
        const auto& span = spans[(size_t) i];
        // The span takes its layer's colour scaled by its value, with the same gap shading as the
        // composite but without glow.
        const auto c = scaled (layers[(size_t) span.layer].colour, span.value);
        const juce::PixelARGB litPixel (255, toByte (c.red), toByte (c.green), toByte (c.blue));
        const juce::PixelARGB gapPixel (255, toByte (0.372f * b.red + 0.38f * c.red),
                                        toByte (0.372f * b.green + 0.38f * c.green),
                                        toByte (0.372f * b.blue + 0.38f * c.blue));
        // Inside the canvas's columns and the bitmap.
        const int left = std::max (std::max (span.x0, originX * cell) - pixelX, 0),
                  right = std::min (std::min (span.x1, (originX + cols) * cell) - pixelX, width);
        if (right <= left)
            continue;
        for (int r = span.firstRow; r <= span.lastRow; ++r)
            for (int row = 0; row < cell; ++row)
            {
                const int py = (originY + r) * cell - pixelY + row;
                if (py < 0 || py >= height)
                    continue;
                auto* line = reinterpret_cast<juce::PixelARGB*> (pixels + (std::ptrdiff_t) py * lineStride);
                // Spans are opaque and drawn after the cells, so they cover them.
                std::fill (line + left, line + right, row < lit ? litPixel : gapPixel);
            }
    }
}

void PixelGrid::render (const juce::Image& backgroundImage)
{
    // The image is recreated only when its size changes. It is not cleared, because every pixel is
    // written below.
    const int w = cols * cell, h = rowCount * cell;
    if (! image.isValid() || image.getWidth() != w || image.getHeight() != h)
        image = juce::Image (juce::Image::ARGB, std::max (1, w), std::max (1, h), false, juce::SoftwareImageType());
    // After this pass the canvas holds background everywhere, so no drawn areas are known and
    // drawImage draws it whole.
    drawnKnown = false;
    drawn.clear();
    renderGlow();

    juce::Image::BitmapData canvasData (image, juce::Image::BitmapData::readWrite);
    const juce::PixelARGB ground (255, toByte (background.red), toByte (background.green), toByte (background.blue));
    std::optional<juce::Image::BitmapData> source;
    if (backgroundImage.isValid() && backgroundImage.isARGB())
        source.emplace (backgroundImage, juce::Image::BitmapData::readOnly);
    const int x0 = originX * cell;
    for (int y = 0; y < h; ++y)
    {
        auto* row = reinterpret_cast<juce::PixelARGB*> (canvasData.getLinePointer (y));
        const int sourceY = originY * cell + y;
        int copied = 0;
        // Background pixels at the same physical position are copied, as far as the source image
        // reaches; the rest of the row takes the ground colour.
        if (source.has_value() && sourceY < source->height && x0 < source->width)
        {
            copied = std::min (source->width - x0, w);
            for (int x = 0; x < copied; ++x)
                row[x] = *reinterpret_cast<const juce::PixelARGB*> (source->getPixelPointer (x0 + x, sourceY));
        }
        std::fill (row + copied, row + w, ground);
    }
    // opaqueGlow is true because every canvas pixel here is already opaque.
    drawCells (canvasData.data, canvasData.lineStride, x0, originY * cell, w, h, true);
    drawSpans (canvasData.data, canvasData.lineStride, x0, originY * cell, w, h);
}

void PixelGrid::renderToImage()
{
    renderGlow();
    writeCanvas();
}

void PixelGrid::writeCanvas()
{
    const int w = cols * cell, h = rowCount * cell;
    // A new image is created cleared, passing true, so only a reused one needs the clearing below.
    const bool reuse = image.isValid() && image.getWidth() == w && image.getHeight() == h && image.isARGB();
    if (! reuse)
        image = juce::Image (juce::Image::ARGB, std::max (1, w), std::max (1, h), true, juce::SoftwareImageType());
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    // Cleared by hand (Image::clear would make a renderer on every frame), and only where the last
    // composite drew when that is known.
    const auto clearArea = [&data] (juce::Rectangle<int> area)
    {
        area = area.getIntersection ({ data.width, data.height });
        for (int y = area.getY(); y < area.getBottom(); ++y)
            std::fill_n (reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y)) + area.getX(), area.getWidth(),
                         juce::PixelARGB (0, 0, 0, 0));
    };
    // When the last writeCanvas recorded its drawn areas, only they can hold non-zero pixels;
    // otherwise, for example after render, the whole canvas is cleared.
    if (reuse && drawnKnown)
        for (const auto& area : drawn)
            clearArea (area);
    else if (reuse)
        clearArea ({ data.width, data.height });
    // Every composite cell is written whole, from its lit and gap pixels alone (on the cleared
    // canvas an unlit cell is its glow on alpha 0); then the spans.
    const uint32_t* const litCells = litColour.data();
    const uint32_t* const gapCells = gapColour.data();
    const int x0 = composite.x0, n = composite.x1 - composite.x0;
    for (int y = composite.y0; y < composite.y1; ++y)
    {
        const uint32_t* const litRow = litCells + (size_t) y * (size_t) cols + (size_t) x0;
        const uint32_t* const gapRow = gapCells + (size_t) y * (size_t) cols + (size_t) x0;
        for (int row = 0; row < cell; ++row)
        {
            // The canvas is plain 32-bit pixels in juce::PixelARGB's native order.
            auto* const line = reinterpret_cast<uint32_t*> (data.getLinePointer (y * cell + row)) + x0 * cell;
            // Rows at or below lit are all gap. Cell 2 has lit 1, so its lit row is one lit pixel
            // followed by one gap pixel.
            if (row >= lit)
                for (int x = 0; x < n; ++x)
                    std::fill_n (line + x * cell, cell, gapRow[x]);
            else if (cell == 2)
                for (int x = 0; x < n; ++x)
                {
                    line[2 * x] = litRow[x];
                    line[2 * x + 1] = gapRow[x];
                }
            else
                for (int x = 0; x < n; ++x)
                    for (int k = 0; k < cell; ++k)
                        line[x * cell + k] = k < lit ? litRow[x] : gapRow[x];
        }
    }
    // Spans go last, so they cover the cells.
    drawSpans (data.data, data.lineStride, originX * cell, originY * cell, w, h);
    // Recorded for the next clear and for drawImage's partial blits.
    collectDrawnAreas();
}

void PixelGrid::collectDrawnAreas()
{
    // Bands of a few cell rows; in each, runs of columns that hold a lit cell, glow or a span, with
    // short empty gaps bridged so that a band needs few blits. Bands and runs do not overlap, so
    // no pixel is blended twice.
    constexpr int bandRows = 8, bridgedGap = 12;
    drawn.clear();
    drawnKnown = true;
    bandColumns.assign ((size_t) cols, 0);
    const int canvasWidth = cols * cell;
    for (int band = 0; band < rowCount; band += bandRows)
    {
        const int bandEnd = std::min (rowCount, band + bandRows);
        std::fill (bandColumns.begin(), bandColumns.end(), (uint8_t) 0);
        bool any = false;
        const int y0 = std::max (band, composite.y0), y1 = std::min (bandEnd, composite.y1);
        for (int y = y0; y < y1; ++y)
        {
            const uint8_t* const solidRow = solid.data() + (size_t) y * (size_t) cols;
            const uint32_t* const addedRow = addedColour.data() + (size_t) y * (size_t) cols;
            uint8_t* const marks = bandColumns.data();
            uint8_t seen = 0;
            for (int x = composite.x0; x < composite.x1; ++x)
            {
                // A column is marked if any row of the band holds a solid cell or glow there.
                const auto holds = (uint8_t) ((solidRow[x] != 0) | (addedRow[x] != 0));
                marks[x] |= holds;
                seen |= holds;
            }
            any = any || seen != 0;
        }
        for (int i = 0; i < spansAdded; ++i)
        {
            const auto& span = spans[(size_t) i];
            if (span.lastRow < band || span.firstRow >= bandEnd)
                continue;
            const int left = std::max (span.x0 - originX * cell, 0),
                      right = std::min (span.x1 - originX * cell, canvasWidth);
            if (right <= left)
                continue;
            // The span's pixel columns become cells, with the right edge rounded up to a whole
            // cell.
            std::fill (bandColumns.begin() + left / cell, bandColumns.begin() + (right + cell - 1) / cell, (uint8_t) 1);
            any = true;
        }
        if (! any)
            continue;
        int x = 0;
        while (x < cols)
        {
            if (bandColumns[(size_t) x] == 0)
            {
                ++x;
                continue;
            }
            int end = x + 1, gap = 0;
            for (int k = end; k < cols && gap <= bridgedGap; ++k)
            {
                if (bandColumns[(size_t) k] != 0)
                {
                    end = k + 1;
                    gap = 0;
                }
                else
                    ++gap;
            }
            // The rectangle is in canvas pixels and covers the full band height, so consecutive
            // bands tile without overlap.
            drawn.push_back ({ x * cell, band * cell, (end - x) * cell, (bandEnd - band) * cell });
            x = end;
        }
    }
}

void PixelGrid::paint (juce::Graphics& g)
{
    // When target does not find pixels for g at this scale, the grid is drawn through the canvas
    // image instead.
    straightPaint = target.find (g, pixelScale);
    if (! straightPaint)
    {
        renderToImage();
        drawImage (g);
        return;
    }
    // The straight blend reads only the lit and gap pixels.
    renderGlow (false);
    const auto drawnArea = drawnBounds();
    if (! drawnArea.isEmpty() && ! target.clipEmpty())
    {
        // The straight blend is used only when the target covers everything the grid draws;
        // otherwise the code falls through to the canvas.
        straightPaint = target.covers (drawnArea);
        if (straightPaint)
        {
            const auto at = target.origin();
            blendComposite (target.pixels(), target.lineStride(), at.x, at.y);
            drawSpans (target.pixels(), target.lineStride(), at.x, at.y, target.width(), target.height());
        }
    }
    target.release();
    if (! straightPaint)
    {
        // The canvas needs solid and addedColour, which the pass without the canvas left alone, so
        // the composite is rebuilt with them.
        renderGlow (true);
        writeCanvas();
        drawImage (g);
    }
}

void PixelGrid::blendComposite (uint8_t* pixels, int lineStride, int pixelX, int pixelY)
{
    const int x0 = composite.x0, n = composite.x1 - composite.x0;
    if (n <= 0)
        return;
    // Scratch space for one pixel row of the composite and up to n runs; both only grow.
    if (rowPixels.size() < (size_t) (n * cell))
        rowPixels.resize ((size_t) (n * cell));
    if (rowRuns.size() < (size_t) n + 1)
        rowRuns.resize ((size_t) n + 1);
    uint32_t* const source = rowPixels.data();
    const int size = cell, litSize = lit;
    // Runs closer than this are blended as one.
    constexpr int bridgedGap = 4;
    for (int y = composite.y0; y < composite.y1; ++y)
    {
        const uint32_t* const litRow = litColour.data() + (size_t) y * (size_t) cols + (size_t) x0;
        const uint32_t* const gapRow = gapColour.data() + (size_t) y * (size_t) cols + (size_t) x0;
        // Cells that change nothing (neither lit nor glowing) are 0 on the canvas: left out.
        int runs = 0;
        for (int x = 0; x < n;)
        {
            // A zero gap pixel is unowned and carries no glow, so it changes nothing. Up to 4 such
            // cells between runs are bridged, which is harmless because blendRow adds zero to
            // them.
            if (gapRow[x] == 0)
            {
                ++x;
                continue;
            }
            int end = x + 1;
            for (int k = end; k < n && k - end <= bridgedGap; ++k)
                if (gapRow[k] != 0)
                    end = k + 1;
            rowRuns[(size_t) runs++] = { x, end };
            x = end;
        }
        for (int row = 0; row < size; ++row)
        {
            // The target row, at the composite's first column; run columns are relative to x0, at
            // 4 bytes per pixel.
            auto* const line = reinterpret_cast<uint32_t*> (
                pixels + (std::ptrdiff_t) ((originY + y) * size + row - pixelY) * lineStride
                + (std::ptrdiff_t) ((originX + x0) * size - pixelX) * 4);
            for (int r = 0; r < runs; ++r)
            {
                const auto [first, end] = rowRuns[(size_t) r];
                // The canvas's pixels of the run, then blended as JUCE blends them.
                if (row >= litSize)
                    for (int x = first; x < end; ++x)
                        std::fill_n (source + x * size, size, gapRow[x]);
                else if (size == 2)
                    for (int x = first; x < end; ++x)
                    {
                        source[2 * x] = litRow[x];
                        source[2 * x + 1] = gapRow[x];
                    }
                else
                    for (int x = first; x < end; ++x)
                        for (int k = 0; k < size; ++k)
                            source[x * size + k] = k < litSize ? litRow[x] : gapRow[x];
                // Only the run's pixels are blended; the scratch row outside it keeps values from
                // earlier runs.
                blendRow (line + first * size, source + first * size, (end - first) * size);
            }
        }
    }
}

juce::Rectangle<int> PixelGrid::drawnBounds() const
{
    // Physical-pixel bounds of the composite cells together with every span clipped to the canvas;
    // an empty composite contributes nothing.
    juce::Rectangle<int> area ((originX + composite.x0) * cell, (originY + composite.y0) * cell,
                               std::max (0, composite.x1 - composite.x0) * cell,
                               std::max (0, composite.y1 - composite.y0) * cell);
    const juce::Rectangle<int> canvasArea (originX * cell, originY * cell, cols * cell, rowCount * cell);
    for (int i = 0; i < spansAdded; ++i)
    {
        const auto& span = spans[(size_t) i];
        const auto spanArea = juce::Rectangle<int>::leftTopRightBottom (span.x0, (originY + span.firstRow) * cell,
                                                                        span.x1, (originY + span.lastRow + 1) * cell)
                                  .getIntersection (canvasArea);
        if (! spanArea.isEmpty())
            area = area.isEmpty() ? spanArea : area.getUnion (spanArea);
    }
    return area;
}

void PixelGrid::blit (uint8_t* pixels, int lineStride, int pixelX, int pixelY, int width, int height)
{
    renderGlow();
    // The composite is built even when there are no pixels to draw into.
    if (pixels == nullptr)
        return;
    drawCells (pixels, lineStride, pixelX, pixelY, width, height, false);
    drawSpans (pixels, lineStride, pixelX, pixelY, width, height);
}

juce::Rectangle<float> PixelGrid::canvasBounds() const
{
    // The canvas's place in logical units: cells times cell size divided by the scale.
    const float k = (float) cell / pixelScale;
    return { (float) originX * k, (float) originY * k, (float) cols * k, (float) rowCount * k };
}

void PixelGrid::drawImage (juce::Graphics& g) const
{
    if (! image.isValid())
        return;
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // At a power-of-two scale the physical pixel grid maps exactly, so the drawn parts can be
    // blitted alone; elsewhere the whole canvas goes as before.
    const bool exactScale = pixelScale == 1.0f || pixelScale == 2.0f || pixelScale == 4.0f;
    // Partial blits need drawn areas from writeCanvas and a scale of 1, 2 or 4; otherwise the
    // whole image is drawn scaled by 1 / pixelScale at the canvas's place.
    if (! drawnKnown || ! exactScale)
    {
        const auto place = canvasBounds();
        g.drawImageTransformed (
            image, juce::AffineTransform::scale (1.0f / pixelScale).translated (place.getX(), place.getY()), false);
        return;
    }
    g.addTransform (juce::AffineTransform::scale (1.0f / pixelScale));
    const int x0 = originX * cell, y0 = originY * cell;
    // Each drawn area is drawn as a sub-image at its physical position, under the 1 / pixelScale
    // transform added above.
    for (const auto& area : drawn)
        g.drawImageTransformed (
            image.getClippedImage (area),
            juce::AffineTransform::translation ((float) (x0 + area.getX()), (float) (y0 + area.getY())), false);
}

float PixelGrid::valueAt (int layer, int x, int y) const
{
    // Outside the grid, or for a layer that is not usable, the value is 0.
    if (! isUsable (layer) || x < 0 || y < 0 || x >= cols || y >= rowCount)
        return 0.0f;
    return layers[(size_t) layer].values[(size_t) y * (size_t) cols + (size_t) x];
}

void alphaFromBrightness (juce::Graphics& g, PixelGrid& grid)
{
    grid.renderToImage();
    // The alpha conversion works on a copy, so the grid's own canvas stays unchanged; the result
    // is then stretched to the canvas bounds.
    auto copy = grid.canvas().createCopy();
    imageAlphaFromBrightness (false, copy);
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (copy, grid.canvasBounds(), juce::RectanglePlacement::stretchToFit);
}
}  // namespace Wembrix::UI
