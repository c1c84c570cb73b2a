// Background art: key, texture to pixels with grain, frosted plates, wordmark, meter wells.
#include "look/BackgroundArt.h"

#include "look/Blur.h"
#include "look/LookMode.h"
#include "look/ParallelFor.h"
#include "look/PixelGrid.h"
#include "look/Wordmark.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Wembrix::UI
{
namespace
{
// round() of the art's sizes: a single-precision product, to the nearest integer, ties to even.
int roundEven (float x) { return std::isfinite (x) ? DSP::nearestEven ((double) std::clamp (x, -1.0e8f, 1.0e8f)) : 0; }

// Float to int for pixel bounds: NaN as 0, far values held inside the int range.
int toInt (double x)
{
    // x == x is false only for NaN. The clamped value is then truncated toward zero.
    if (! (x == x))
        return 0;
    return (int) std::clamp (x, -1.0e8, 1.0e8);
}

// The float's exact bit pattern feeds the key, so 0 and -0, or scales that differ in the last bit,
// give different keys.
uint32_t bitsOf (float x)
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

uint8_t toByte (float v)
{
    // NaN and values of 0 or below give 0.
    if (! (v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    // Truncates rather than rounds: 0.999 gives 254.
    return (uint8_t) (v * 255.0f);
}

// Channel 0 is red and 1 is green; any other value reads blue.
float componentOf (const Rgb& c, int channel) { return channel == 0 ? c.red : (channel == 1 ? c.green : c.blue); }

// What the pixel and plate passes read: the three fields mapped onto physical pixels.
struct PixelSource
{
    // Field size in logical pixels; fields are indexed row * fieldWidth + column.
    int fieldWidth, fieldHeight;
    float scale;
    GrainDots grain;
    std::array<const float*, 3> field;
    std::array<const float*, 3> frosted;
    std::vector<int> column;  // physical column -> field column

    // Physical row to field row, held to the last row: at scale 2, row 5 reads field row 2.
    int fieldRow (int y) const { return std::min (toInt ((float) y / scale), fieldHeight - 1); }
    // A dot falls on every pitch-th column of every pitch-th row. Pitch 4 marks 1 pixel in 16.
    bool dot (int x, int y) const { return y % grain.pitch == 0 && x % grain.pitch == 0; }
    // The grainy texture value of one channel before it becomes a byte.
    float base (int channel, size_t index, bool isDot) const
    {
        float v = field[(size_t) channel][index];
        // Dots are pulled toward lift by gain; 0.86 then dims every pixel.
        if (isDot)
            v = (1.0f - grain.gain) * v + grain.lift;
        return v * 0.86f;
    }
};

void pixelRows (const PixelSource& src, juce::Image::BitmapData& bitmap, int first, int end,
                const RenderControl& control)
{
    // Cancellation is checked once per row.
    for (int y = first; y < end && ! control.cancelled(); ++y)
    {
        const auto rowOffset = (size_t) src.fieldRow (y) * (size_t) src.fieldWidth;
        auto* line = reinterpret_cast<juce::PixelARGB*> (bitmap.getLinePointer (y));
        for (int x = 0; x < bitmap.width; ++x)
        {
            const auto index = rowOffset + (size_t) src.column[(size_t) x];
            const bool isDot = src.dot (x, y);
            line[x].setARGB (255, toByte (src.base (0, index, isDot)), toByte (src.base (1, index, isDot)),
                             toByte (src.base (2, index, isDot)));
        }
    }
}

// One plate on the rows [first, end): frosted texture under a rounded box, anti-aliased against
// the grainy texture, with a faint light edge, the top highlight and the line band.
void plateRows (const PixelSource& src, const BackgroundPanel& p, const Rgb& ink, juce::Image::BitmapData& bitmap,
                int first, int end)
{
    // The plate's box in physical pixels, held to the bitmap and to this slice's rows [first,
    // end). Each parallel slice therefore writes only its own rows.
    const float s = src.scale;
    const float right = p.x + p.width, bottom = p.y + p.height;
    const int x0 = std::max (toInt (std::floor (s * p.x)), 0);
    const int x1 = std::min (toInt (std::ceil (s * right)), bitmap.width);
    const int y0 = std::max ({ toInt (std::floor (s * p.y)), 0, first });
    const int y1 = std::min ({ toInt (std::ceil (s * bottom)), bitmap.height, end });
    // The highlight row is one physical row below the rounded top edge.
    const int topRow = roundEven (s * p.y) + 1;
    // The line band is about one logical pixel tall, at least one physical row.
    const int lineRows = std::max (roundEven (s), 1);
    // margin is radius plus two physical pixels, in logical units. Pixels past it on all sides
    // take full cover with no distance test.
    const float margin = 2.0f / s + p.radius;
    const float midX = (p.x + right) / 2.0f, midY = (p.y + bottom) / 2.0f;
    // Half extents of the box inside the corner arcs, used by the rounded-box distance below.
    const float halfW = p.width / 2.0f - p.radius, halfH = p.height / 2.0f - p.radius;

    for (int y = y0; y < y1; ++y)
    {
        const float ly = ((float) y + 0.5f) / s;
        const bool innerRow = p.y + margin < ly && ly < bottom - margin;
        const bool lineBand = p.line > 0.0f && y >= topRow && y < topRow + lineRows;
        const float rowLight = (y == topRow ? 0.28f : 0.0f) + (lineBand ? p.line : 0.0f);
        const auto rowOffset = (size_t) src.fieldRow (y) * (size_t) src.fieldWidth;
        auto* line = reinterpret_cast<juce::PixelARGB*> (bitmap.getLinePointer (y));
        for (int x = x0; x < x1; ++x)
        {
            const float lx = ((float) x + 0.5f) / s;
            float cover = 1.0f, edge = 0.0f;
            if (! (innerRow && p.x + margin < lx && lx < right - margin))
            {
                const float qx = std::abs (lx - midX) - halfW, qy = std::abs (ly - midY) - halfH;
                const float ox = std::max (qx, 0.0f), oy = std::max (qy, 0.0f);
                // Signed distance to the rounded box in physical pixels, negative inside.
                const float dist = (std::sqrt (ox * ox + oy * oy) + std::min (std::max (qx, qy), 0.0f) - p.radius) * s;
                // A centre half a pixel or more outside keeps the pixelRows value.
                if (0.5f - dist <= 0.0f)
                    continue;
                // cover ramps from 0 at dist 0.5 to 1 at dist -0.5; dist 0 gives 0.5.
                cover = std::min (0.5f - dist, 1.0f);
                // The light edge is full from dist -0.5 outward and fades to 0 at dist -1.5, then
                // is weighted by cover: dist -1 gives 0.5.
                edge = std::clamp (dist + 1.5f, 0.0f, 1.0f) * cover;
            }
            // The top highlight and the line band light only the straight span between the corner
            // arcs.
            const float hl = (p.x + p.radius <= lx && lx < right - p.radius) ? rowLight : 0.0f;
            const float light = 0.1f * edge + hl;
            // dark scales the whole result; shade 0 leaves it unchanged.
            const float dark = 1.0f - cover * p.shade;
            const auto index = rowOffset + (size_t) src.column[(size_t) x];
            const bool isDot = src.dot (x, y);
            std::array<uint8_t, 3> bytes {};
            for (int c = 0; c < 3; ++c)
            {
                // The texture under a partly covered pixel comes from the fields, not the bitmap.
                // Where plates overlap, a later plate's edge blends against the bare texture.
                const float under = cover >= 1.0f ? 0.0f : src.base (c, index, isDot) * (1.0f - cover);
                // The light is tinted by the ink colour.
                const float out =
                    (cover * src.frosted[(size_t) c][index] + under + light * componentOf (ink, c)) * dark;
                bytes[(size_t) c] = toByte (out);
            }
            line[x].setARGB (255, bytes[0], bytes[1], bytes[2]);
        }
    }
}
}  // namespace

// Worked numbers: scale 1 gives pitch 2, strength 0.25, gain 0.02 and lift 0.002. From scale 2 on,
// pitch is 4 or more and strength caps at 1, giving gain 0.08 and lift 0.008.
GrainDots grainDotsFor (float scale)
{
    GrainDots g;
    g.pitch = std::max (roundEven (2.0f * scale), 1);
    g.strength = std::min ((float) (g.pitch * g.pitch) * 0.0625f, 1.0f);
    g.gain = 0.08f * g.strength;
    g.lift = 0.008f * g.strength;
    return g;
}

juce::uint64 backgroundCacheKey (int width, int height, float scale, bool withExtraRow,
                                 std::vector<BackgroundPanel>* panelsOut)
{
    // Panels are computed once, hashed, and optionally handed back so the caller need not compute
    // them again.
    auto panels = backgroundPanels (width, withExtraRow);
    juce::uint64 h = 0x736B696E3136ull;  // "skin16"
    // Each value is mixed into h in turn, so the order of the calls below is part of the key.
    const auto combine = [&h] (juce::uint64 v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    // Sizes go through int64_t so negative values sign-extend.
    combine ((juce::uint64) (int64_t) width);
    combine ((juce::uint64) (int64_t) height);
    combine (bitsOf (scale));
    combine (0);
    // Every panel field is hashed, so any layout change changes the key.
    for (const auto& p : panels)
        for (const float field : { p.x, p.y, p.width, p.height, p.radius, p.shade, p.line })
            combine (bitsOf (field));
    const auto mark = wordmarkBounds (width);
    for (const float field : { mark.getX(), mark.getY(), mark.getWidth(), mark.getHeight() })
        combine (bitsOf (field));
    combine (3965);
    // The extra value enters only in the skin16 look, so the two looks never share a key.
    if (isSkin16())
        combine (27779073);
    if (panelsOut != nullptr)
        *panelsOut = std::move (panels);
    return h;
}

juce::Image renderBackgroundArt (int width, int height, float scale, const std::vector<BackgroundPanel>& panels,
                                 const SkinColours& skin, const juce::Image& wordmark,
                                 juce::Rectangle<float> wordmarkRect, const RenderControl& control)
{
    // A non-finite, zero or negative scale falls back to 1.
    if (! (std::isfinite (scale) && scale > 0.0f))
        scale = 1.0f;
    const int w = std::max (width, 1), h = std::max (height, 1);
    const int pw = std::max (roundEven ((float) w * scale), 1), ph = std::max (roundEven ((float) h * scale), 1);
    // Height of the content area: width 1200 and height 800 give 720.
    const int content = std::min (roundEven ((float) w * 720.0f / 1200.0f), h);

    std::array<std::vector<float>, 3> fields;
    // The three fields are at logical resolution, w x h.
    makeNoiseFields (w, h, content, fields[0], fields[1], fields[2], control);
    if (control.cancelled())
        return {};
    // finished receives stage numbers 1 to 4 as each stage completes.
    control.finished (1);

    const auto grain = grainDotsFor (scale);
    // d2 is the pixels per dot. The frosted copy gets the dots' average effect, gain and lift
    // divided by d2, instead of individual dots.
    const float d2 = (float) (grain.pitch * grain.pitch);
    std::array<std::vector<float>, 3> frosted;
    // One channel per task with up to three threads; each task owns its blur scratch buffer.
    parallelFor (
        3,
        [&] (int first, int end)
        {
            std::vector<float> temp (fields[0].size());
            for (int c = first; c < end && ! control.cancelled(); ++c)
            {
                auto& f = frosted[(size_t) c];
                f = fields[(size_t) c];
                // The blur works in place on the copy, with a radius of 3.5 logical pixels at
                // width 1200.
                gaussianBlur (f.data(), temp.data(), w, h, (float) w * 3.5f / 1200.0f, true);
                const float tint = componentOf (skin.skinSlate, c) * 0.1f + 0.012f;
                for (auto& v : f)
                    v = ((1.0f - grain.gain / d2) * v + grain.lift / d2) * 0.86f * 0.62f + tint;
            }
        },
        3);
    if (control.cancelled())
        return {};
    control.finished (2);

    // The image is not cleared, because pixelRows writes every pixel.
    juce::Image image (juce::Image::ARGB, pw, ph, false, juce::SoftwareImageType());
    {
        juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readWrite);
        PixelSource src { w, h, scale, grain, {}, {}, std::vector<int> ((size_t) pw) };
        for (size_t c = 0; c < 3; ++c)
        {
            src.field[c] = fields[c].data();
            src.frosted[c] = frosted[c].data();
        }
        for (int x = 0; x < pw; ++x)
            src.column[(size_t) x] = std::min (toInt ((float) x / scale), w - 1);

        parallelFor (
            ph, [&] (int first, int end) { pixelRows (src, bitmap, first, end, control); }, control.maxThreads);
        if (control.cancelled())
            return {};
        control.finished (3);
        // Plates start only after every row of the pixel pass is done. Within a slice, panels run
        // in list order, so later panels lie over earlier ones.
        parallelFor (
            ph,
            [&] (int first, int end)
            {
                for (const auto& p : panels)
                {
                    // This return ends only this slice; the check after the parallel pass drops
                    // the image.
                    if (control.cancelled())
                        return;
                    plateRows (src, p, skin.skinInk, bitmap, first, end);
                }
            },
            control.maxThreads);
        if (control.cancelled())
            return {};
        control.finished (4);

        // The wordmark is stamped last, only with a valid image and a non-empty rectangle.
        if (wordmark.isValid() && wordmarkRect.getWidth() > 0.0f && wordmarkRect.getHeight() > 0.0f)
            stampWordmark (wordmark, wordmarkRect, scale, pw, ph, bitmap, juce::Colour (0xffe4e5e1),
                           rgbFromBytes (0x8f, 0x9c, 0x7d));
    }
    return image;
}

// Encloses the two unsplit wells plus a 4u margin. Width 1200 gives x 1093, y 78, 70 x 470.
juce::Rectangle<float> meterWellArea (int width)
{
    const auto rects = meterWellRects (width, 1.0f, 2, false);
    const float u = (float) width / 1200.0f;
    const auto& left = rects[0];
    const auto& right = rects[1];
    const float x = std::min (left.getX(), right.getX()) - 4.0f * u;
    return { x, left.getY() - 4.0f * u, std::max (left.getX(), right.getX()) + left.getWidth() + 4.0f * u - x,
             left.getHeight() + 8.0f * u };
}

std::vector<juce::Rectangle<float>> meterWellRects (int width, float scale, int gridCell, bool skin16)
{
    const float u = (float) width / 1200.0f, c = (float) width / 100.0f;
    const float ww = 18.0f * u;
    // Width 1200 gives c 12, a well width of 18, left x 1097, right x 1141, top 82 and height 462.
    const float xl = c * 26.0f / 12.0f + 1080.0f * u - ww / 2.0f;
    const float xr = c * 70.0f / 12.0f + 1080.0f * u - ww / 2.0f;
    const float top = 62.0f * u + c * 20.0f / 12.0f;
    const float wh = std::max (62.0f * u + 544.0f * u - c * 62.0f / 12.0f - top, 1.0f);

    std::vector<juce::Rectangle<float>> wells;
    // The old look returns just the two wells.
    if (! skin16)
    {
        wells.push_back ({ xl, top, ww, wh });
        wells.push_back ({ xr, top, ww, wh });
        return wells;
    }
    // Two channel wells snapped to whole steps of q physical pixels.
    const float g = std::max (scale, 1.0f);
    const int q = std::max (roundEven (g), 1);
    const float step = (float) q / g;
    // The gap between the two halves of the left well, in steps of q physical pixels, at least one
    // step.
    const int gap = std::max (roundEven (std::max (0.078f * c, 1.0f) * g / (float) q), 1);
    const int j = roundEven (xl * g / (float) q), k = roundEven ((xl + ww) * g / (float) q);
    // Worked numbers at width 1200 and scale 2: q is 2 and step 1, gap is 1, j is 1097 and k 1115,
    // so n = (18 - 1) / 2 = 8 steps per half.
    const int n = std::max ((k - j - gap) / 2, 1);
    const float inset = std::max (0.5f * (float) gridCell / scale - 0.001f, 0.0f);
    // The inset is taken from both sides of each half, and the width never goes below 0.
    const float halfWidth = std::max (std::max ((float) n * step - inset, 0.0f) - inset, 0.0f);
    wells.push_back ({ (float) j * step + inset, top, halfWidth, wh });
    wells.push_back ({ (float) (j + n + gap) * step + inset, top, halfWidth, wh });
    // skin16 returns three rectangles: the two halves of the left well, then the unsplit right
    // well.
    wells.push_back ({ xr, top, ww, wh });
    return wells;
}

void paintMeterWellArt (juce::Image& image, float scale, int width, const SkinColours& skin)
{
    // An invalid image is left untouched.
    if (! image.isValid())
        return;
    const float u = (float) width / 1200.0f;
    PixelGrid grid;
    grid.begin (meterWellArea (width), scale, (float) width / 100.0f, skin);
    const int layer = grid.addLayer (skin.skinSage, 0.0f);
    // The grid's own cell size is passed, so the insets of the split wells match its cells.
    for (const auto& well : meterWellRects (width, scale, grid.cellSize(), isSkin16()))
        grid.fillRoundedRect (layer, well, 2.0f * u, 0.12f);
    grid.render (image);

    const float cell = (float) grid.cellSize();
    juce::Graphics g (image);
    // The canvas is placed at the grid's cell origin, converted by the cell size and by the ratio
    // of scale to grid.scale().
    g.drawImageAt (grid.canvas(), roundEven ((float) grid.cellOriginX() * cell / grid.scale() * scale),
                   roundEven ((float) grid.cellOriginY() * cell / grid.scale() * scale));
}
}  // namespace Wembrix::UI
