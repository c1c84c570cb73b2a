// The pixel grid: dither thresholds, exact cell bytes, the fills' edges, glow reach, incremental
// frames against a fresh grid, bounds-checked writes and the outputs' placement and byte order.
#include "look/PixelGrid.h"
#include "LookTestSupport.h"
#include "look/AlphaFromBrightness.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace Wembrix::UI;

namespace
{
const SkinColours skin;

// A grid of columns x rows cells of cell physical pixels at scale 1 from the origin.
void beginCells (PixelGrid& grid, int columns, int rows, int cell = 2)
{
    grid.begin ({ 0.0f, 0.0f, (float) (columns * cell), (float) (rows * cell) }, 1.0f, 12.0f * (float) cell, skin);
}

// Cells whose lit square is opaque in the grid's own transparent canvas.
std::vector<bool> litMap (PixelGrid& grid)
{
    grid.renderToImage();
    const auto& image = grid.canvas();
    std::vector<bool> lit ((size_t) (grid.columns() * grid.rows()));
    for (int y = 0; y < grid.rows(); ++y)
        for (int x = 0; x < grid.columns(); ++x)
            lit[(size_t) (y * grid.columns() + x)] =
                image.getPixelAt (x * grid.cellSize(), y * grid.cellSize()).getAlpha() == 255;
    return lit;
}

int countLit (const std::vector<bool>& lit) { return (int) std::count (lit.begin(), lit.end(), true); }

std::vector<uint8_t> bytesOf (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    std::vector<uint8_t> bytes;
    for (int y = 0; y < data.height; ++y)
        bytes.insert (bytes.end(), data.getLinePointer (y), data.getLinePointer (y) + data.width * 4);
    return bytes;
}

juce::PixelARGB argb (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data (image, x, y, 1, 1);
    return *reinterpret_cast<const juce::PixelARGB*> (data.data);
}
}  // namespace

TEST (PixelGrid, BayerThresholds)
{
    const int firstRows[2][8] = { { 0, 32, 8, 40, 2, 34, 10, 42 }, { 48, 16, 56, 24, 50, 18, 58, 26 } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
        {
            EXPECT_FLOAT_EQ (PixelGrid::threshold (x, y), ((float) firstRows[y][x] + 0.5f) / 64.0f);
            EXPECT_FLOAT_EQ (PixelGrid::threshold (x + 8, y + 16), PixelGrid::threshold (x, y));  // tiles by 8
        }
    std::vector<bool> seen (64);
    for (int i = 0; i < 64; ++i)
        seen[(size_t) (PixelGrid::threshold (i % 8, i / 8) * 64.0f - 0.5f)] = true;
    EXPECT_EQ (std::count (seen.begin(), seen.end(), true), 64);
}

TEST (PixelGrid, ValuesLightCellsAboveTheirThreshold)
{
    PixelGrid grid;
    // Value 0.5 lights the 32 cells of each 8 x 8 block whose index is below 32; 1 lights all; a
    // value equal to the threshold does not light.
    for (const auto& [value, expectedPerBlock] : { std::pair { 0.5f, 32 }, { 1.0f, 64 }, { 0.0f, 0 }, { 0.25f, 16 } })
    {
        beginCells (grid, 16, 16);
        const int layer = grid.addLayer (skin.skinAmber, 0.0f);
        grid.fillRoundedRect (layer, { 0, 0, 32, 32 }, 0.0f, value);
        const auto lit = litMap (grid);
        for (int by = 0; by < 2; ++by)
            for (int bx = 0; bx < 2; ++bx)
            {
                int n = 0;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        n += lit[(size_t) ((by * 8 + y) * 16 + bx * 8 + x)] ? 1 : 0;
                EXPECT_EQ (n, expectedPerBlock) << value;
            }
        if (value == 0.5f)
        {
            for (int i = 0; i < 256; ++i)
                EXPECT_EQ (lit[(size_t) i], PixelGrid::threshold (i % 16, i / 16) < 0.5f) << i;
        }
    }

    beginCells (grid, 8, 8);
    const int layer = grid.addLayer (skin.skinAmber, 0.0f);
    grid.raiseCell (layer, 1, 0, PixelGrid::threshold (1, 0));  // exactly its threshold
    grid.raiseCell (layer, 2, 0, std::nextafter (PixelGrid::threshold (2, 0), 1.0f));
    const auto lit = litMap (grid);
    EXPECT_FALSE (lit[1]);
    EXPECT_TRUE (lit[2]);
}

TEST (PixelGrid, LitCellAndGapBytes)
{
    // Cells of 4 pixels have a 2 x 2 lit square; colour (1, 0.5, 0) over the ground 181a15.
    PixelGrid grid;
    beginCells (grid, 3, 3, 4);
    ASSERT_EQ (grid.cellSize(), 4);
    ASSERT_EQ (grid.litSize(), 2);
    const int layer = grid.addLayer ({ 1.0f, 0.5f, 0.0f }, 0.0f);
    grid.raiseCell (layer, 1, 1, 1.0f);
    grid.render ({});
    const auto& image = grid.canvas();
    ASSERT_EQ (image.getWidth(), 12);
    const juce::PixelARGB lit (255, 255, 128, 0), gap (255, 106, 58, 8), ground (255, 0x18, 0x1a, 0x15);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const bool inCell = x >= 4 && x < 8 && y >= 4 && y < 8;
            const bool inSquare = inCell && x < 6 && y < 6;
            const auto expected = inSquare ? lit : (inCell ? gap : ground);
            EXPECT_EQ (argb (image, x, y).getNativeARGB(), expected.getNativeARGB()) << x << "," << y;
        }

    // The same cell blitted into a bitmap of ours: PixelARGB order, cells partly outside skipped.
    std::vector<juce::PixelARGB> bitmap (10 * 6, juce::PixelARGB (0, 0, 0, 0));
    grid.blit (reinterpret_cast<uint8_t*> (bitmap.data()), 10 * 4, 2, 2, 10, 6);
    EXPECT_EQ (std::memcmp (&bitmap[(size_t) (2 * 10 + 2)], &lit, 4), 0);  // pixel (4, 4) of the grid
    EXPECT_EQ (std::memcmp (&bitmap[(size_t) (5 * 10 + 5)], &gap, 4), 0);  // pixel (7, 7)
    std::fill (bitmap.begin(), bitmap.end(), juce::PixelARGB (0, 0, 0, 0));
    grid.blit (reinterpret_cast<uint8_t*> (bitmap.data()), 10 * 4, 5, 2, 10, 6);  // the cell would start at x = -1
    EXPECT_TRUE (std::all_of (bitmap.begin(), bitmap.end(), [] (auto p) { return p.getNativeARGB() == 0; }));
}

TEST (PixelGrid, SpansAreWholeRowsAcrossTheirPixelColumns)
{
    PixelGrid grid;
    beginCells (grid, 6, 4, 4);
    const int layer = grid.addLayer ({ 1.0f, 0.5f, 0.0f }, 0.0f);
    // Pixel columns 3..13 (not on cell edges), rows 1 and 2, at full value.
    ASSERT_TRUE (grid.addSpan (layer, 3, 14, 1, 2, 1.0f));
    grid.renderToImage();
    const auto& image = grid.canvas();
    const juce::PixelARGB lit (255, 255, 128, 0), gap (255, 106, 58, 8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
        {
            const bool inSpan = x >= 3 && x < 14 && y >= 4 && y < 12;
            const auto expected = ! inSpan ? juce::PixelARGB (0, 0, 0, 0) : (y % 4 < 2 ? lit : gap);
            EXPECT_EQ (argb (image, x, y).getNativeARGB(), expected.getNativeARGB()) << x << "," << y;
        }

    // The value scales the colour; rows outside the grid are cut off; a begin empties the list.
    beginCells (grid, 6, 4, 4);
    const int dim = grid.addLayer ({ 1.0f, 1.0f, 1.0f }, 0.0f);
    ASSERT_TRUE (grid.addSpan (dim, 0, 4, 3, 9, 0.5f));
    grid.renderToImage();
    EXPECT_EQ (argb (grid.canvas(), 0, 12).getNativeARGB(), juce::PixelARGB (255, 128, 128, 128).getNativeARGB());
    EXPECT_EQ (grid.spanCount(), 1);
    beginCells (grid, 6, 4, 4);
    EXPECT_EQ (grid.spanCount(), 0);

    // At most eight a frame; none for a layer not added, no rows, no columns or no value.
    const int again = grid.addLayer ({ 1.0f, 1.0f, 1.0f }, 0.0f);
    EXPECT_FALSE (grid.addSpan (again + 1, 0, 4, 0, 0, 1.0f));
    EXPECT_FALSE (grid.addSpan (again, 0, 4, 4, 9, 1.0f));
    EXPECT_FALSE (grid.addSpan (again, 4, 4, 0, 0, 1.0f));
    EXPECT_FALSE (grid.addSpan (again, 0, 4, 0, 0, 0.0f));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (grid.addSpan (again, 0, 4, 0, 0, 1.0f)) << i;
    EXPECT_FALSE (grid.addSpan (again, 0, 4, 0, 0, 1.0f));
}

TEST (PixelGrid, FillEdges)
{
    PixelGrid grid;
    beginCells (grid, 10, 10);  // cell centres at 1, 3, 5, ...
    const auto litAfter = [&] (auto fill)
    {
        beginCells (grid, 10, 10);
        fill (grid.addLayer (skin.skinInk, 0.0f));
        return litMap (grid);
    };
    // Centres exactly on the rectangle's edges count; a huge radius acts as half the shorter side.
    auto lit = litAfter ([&] (int l) { grid.fillRoundedRect (l, { 3, 3, 4, 4 }, 0.0f, 1.0f); });
    EXPECT_EQ (countLit (lit), 9);
    lit = litAfter ([&] (int l) { grid.fillRoundedRect (l, { 1, 1, 8, 8 }, 100.0f, 1.0f); });
    EXPECT_EQ (lit, litAfter ([&] (int l) { grid.fillRoundedRect (l, { 1, 1, 8, 8 }, 4.0f, 1.0f); }));
    EXPECT_FALSE (lit[0]);  // the corner (1, 1) lies outside the circle
    EXPECT_TRUE (lit[2]);

    // A disc with inner radius -1; centres exactly on either radius stay out.
    lit = litAfter ([&] (int l) { grid.fillRing (l, 4, 4, -1.0f, 2.0f, 1.0f); });
    EXPECT_EQ (countLit (lit), 4);  // centres (3|5, 3|5) at distance sqrt 2
    lit = litAfter ([&] (int l) { grid.fillRing (l, 5, 5, -1.0f, 2.0f, 1.0f); });
    EXPECT_EQ (countLit (lit), 1);  // (3, 5), (5, 3), ... lie on the outer radius
    lit = litAfter ([&] (int l) { grid.fillRing (l, 5, 5, 2.0f, 4.1f, 1.0f); });
    EXPECT_FALSE (lit[(size_t) (2 * 10 + 1)]);  // centre (3, 5) on the inner radius
    EXPECT_FALSE (lit[(size_t) (2 * 10 + 2)]);  // the centre itself
    EXPECT_TRUE (lit[(size_t) (2 * 10 + 0)]);  // centre (1, 5) at distance 4

    // Dithering: density 0 changes nothing; the pattern is mirror-symmetric over the columns.
    EXPECT_EQ (countLit (litAfter (
                   [&] (int l) {
                       grid.fillRoundedRectDithered (l, { 0, 0, 20, 20 }, 3.0f, 0.0f);
                   })),
               0);
    lit = litAfter ([&] (int l) { grid.fillRoundedRectDithered (l, { 2, 0, 13, 20 }, 3.0f, 0.4f); });
    EXPECT_GT (countLit (lit), 10);
    for (int y = 0; y < 10; ++y)
        for (int j = 1; j <= 7; ++j)
            EXPECT_EQ (lit[(size_t) (y * 10 + j)], lit[(size_t) (y * 10 + (8 - j))]) << j << "," << y;
    for (int y = 0; y < 10; ++y)
        EXPECT_FALSE (lit[(size_t) (y * 10)] || lit[(size_t) (y * 10 + 8)] || lit[(size_t) (y * 10 + 9)]);
}

TEST (PixelGrid, GeometryAtTheEdges)
{
    PixelGrid grid;
    // An area left of and above the origin starts at cell 0; tiny cells still get 2 pixels.
    grid.begin ({ -50.0f, -20.0f, 80.0f, 40.0f }, 1.0f, 0.5f, skin);
    EXPECT_EQ (grid.cellOriginX(), 0);
    EXPECT_EQ (grid.cellOriginY(), 0);
    EXPECT_EQ (grid.cellSize(), 2);
    EXPECT_EQ (grid.litSize(), 1);
    EXPECT_EQ (grid.columns(), 15);
    EXPECT_EQ (grid.rows(), 10);

    // Cell = round(unit / 12 x scale), ties to even; the grid covers whole cells round the area.
    grid.begin ({ 101.0f, 33.0f, 10.0f, 10.0f }, 1.5f, 30.0f, skin);  // 3.75 -> 4
    EXPECT_EQ (grid.cellSize(), 4);
    EXPECT_EQ (grid.litSize(), 2);
    EXPECT_EQ (grid.cellOriginX(), 37);  // floor(151.5) / 4
    EXPECT_EQ (grid.columns(), 42 - 37);  // ceil(166.5) = 167 -> 170 / 4
    grid.begin ({ 0, 0, 10, 10 }, 1.0f, 30.0f, skin);  // 2.5 -> 2
    EXPECT_EQ (grid.cellSize(), 2);
    grid.begin ({ 0, 0, 10, 10 }, 1.0f, 42.0f, skin);  // 3.5 -> 4
    EXPECT_EQ (grid.cellSize(), 4);
    EXPECT_EQ (grid.litSize(), 2);
}

TEST (PixelGrid, LayerLimitAndIgnoredWrites)
{
    PixelGrid grid;
    EXPECT_EQ (grid.valueAt (0, 0, 0), 0.0f);
    grid.raiseCell (0, 0, 0, 1.0f);  // before any begin: no buffers yet

    beginCells (grid, 4, 4);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (grid.addLayer ({ (float) i / 11.0f, 0.0f, 0.0f }, 0.0f), i);
    EXPECT_EQ (grid.addLayer ({ 0.0f, 1.0f, 0.0f }, 5.0f), 11);  // the 13th changes nothing
    grid.raiseCell (11, 0, 0, 1.0f);

    // Out-of-grid cells and layers not added this frame are ignored.
    for (const auto& [layer, x, y] : { std::tuple { 0, -1, 0 },
                                       { 0, 4, 0 },
                                       { 0, 0, -1 },
                                       { 0, 0, 4 },
                                       { 12, 0, 0 },
                                       { -1, 0, 0 },
                                       { 0, 1000000, 1000000 } })
    {
        grid.raiseCell (layer, x, y, 1.0f);
        EXPECT_EQ (grid.valueAt (layer, x, y), 0.0f);
    }
    grid.render ({});
    EXPECT_EQ (argb (grid.canvas(), 0, 0).getNativeARGB(), juce::PixelARGB (255, 255, 0, 0).getNativeARGB());
    EXPECT_EQ (argb (grid.canvas(), 2, 0).getNativeARGB(), argb (grid.canvas(), 2, 2).getNativeARGB());  // ground

    beginCells (grid, 4, 4);
    grid.addLayer (skin.skinInk, 0.0f);
    grid.raiseCell (1, 1, 1, 1.0f);  // layer 1 was not added in this frame
    EXPECT_EQ (grid.valueAt (1, 1, 1), 0.0f);

    // A lower value leaves the stored one.
    grid.raiseCell (0, 2, 2, 0.8f);
    grid.raiseCell (0, 2, 2, 0.3f);
    EXPECT_EQ (grid.valueAt (0, 2, 2), 0.8f);
}

TEST (PixelGrid, FrameWithoutLayersShowsOnlyTheBackground)
{
    PixelGrid grid;
    beginCells (grid, 6, 6);
    grid.fillRoundedRect (grid.addLayer (skin.skinAmber, 2.0f), { 0, 0, 12, 12 }, 0.0f, 1.0f);
    grid.render ({});
    beginCells (grid, 6, 6);
    grid.render ({});
    const auto ground = juce::PixelARGB (255, 0x18, 0x1a, 0x15).getNativeARGB();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ (argb (grid.canvas(), x, y).getNativeARGB(), ground);
}

TEST (PixelGrid, GlowStaysWithinItsReach)
{
    for (const float glow : { 0.0f, 0.5f, 1.5f, 2.5f })
    {
        PixelGrid grid;
        beginCells (grid, 40, 40);
        grid.raiseCell (grid.addLayer ({ 1.0f, 1.0f, 1.0f }, glow), 20, 20, 1.0f);
        grid.renderToImage();
        const int reach = glow > 0.0f ? (int) std::ceil (3.0f * glow) + 2 : 0;
        int litBeyondCell = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
            {
                const auto p = argb (grid.canvas(), x, y);
                if (p.getRed() == 0 && p.getAlpha() == 0)
                    continue;
                const int cx = x / 2, cy = y / 2;
                EXPECT_LE (std::max (std::abs (cx - 20), std::abs (cy - 20)), reach) << glow << " " << x << "," << y;
                litBeyondCell += cx != 20 || cy != 20 ? 1 : 0;
                if (cx != 20 || cy != 20)
                {
                    EXPECT_EQ (p.getAlpha(), 0);  // glow alone is colour on alpha 0
                }
            }
        if (glow >= 1.5f)
        {
            EXPECT_GT (litBeyondCell, 0) << glow;
        }
        if (glow == 0.0f)
        {
            EXPECT_EQ (litBeyondCell, 0);
        }
    }
}

TEST (PixelGrid, ReusedGridMatchesAFreshOne)
{
    // Random frames on one grid, each replayed on a fresh grid: the images must be byte-identical,
    // whatever the geometry, layer count and fills of the frames before.
    std::mt19937 random (20241107);
    const auto uniform = [&] (float a, float b) { return std::uniform_real_distribution<float> (a, b) (random); };
    const auto pick = [&] (int a, int b) { return std::uniform_int_distribution<int> (a, b) (random); };

    juce::Image background (juce::Image::ARGB, 300, 200, true, juce::SoftwareImageType());
    {
        juce::Graphics g (background);
        g.setGradientFill (juce::ColourGradient (juce::Colours::darkred, 0, 0, juce::Colours::teal, 300, 200, false));
        g.fillAll();
    }
    PixelGrid reused;
    for (int frame = 0; frame < 300; ++frame)
    {
        const juce::Rectangle<float> area { uniform (-10, 60), uniform (-10, 60), uniform (0, 140), uniform (0, 90) };
        const float scale = pick (0, 2) == 0 ? 2.0f : 1.0f;
        const float unit = pick (0, 3) == 0 ? 36.0f : 12.0f;
        struct Fill
        {
            int kind;
            juce::Rectangle<float> rect;
            float a, b;
        };
        std::vector<std::pair<std::pair<Rgb, float>, std::vector<Fill>>> layers ((size_t) pick (0, 14));
        for (auto& [look, fills] : layers)
        {
            look = { { uniform (0, 1), uniform (0, 1), uniform (0, 1) }, pick (0, 2) == 0 ? 0.0f : uniform (0, 3) };
            fills.resize ((size_t) pick (0, 3));
            for (auto& f : fills)
                f = { pick (0, 3),
                      { uniform (-20, 150), uniform (-20, 110), uniform (0, 60), uniform (0, 40) },
                      uniform (-1, 12),
                      uniform (0, 1.2f) };
        }
        const int output = pick (0, 2);
        const auto run = [&] (PixelGrid& grid)
        {
            grid.begin (area, scale, unit, skin);
            for (const auto& [look, fills] : layers)
            {
                const int l = grid.addLayer (look.first, look.second);
                for (const auto& f : fills)
                {
                    if (f.kind == 0)
                        grid.fillRoundedRect (l, f.rect, f.a, f.b);
                    else if (f.kind == 1)
                        grid.fillRoundedRectDithered (l, f.rect, f.a, f.b);
                    else if (f.kind == 2)
                        grid.fillRing (l, f.rect.getCentreX(), f.rect.getCentreY(), f.a - 2.0f,
                                       f.rect.getWidth() / 2.0f, f.b);
                    else
                        grid.raiseCell (l, (int) f.rect.getX() / 2, (int) f.rect.getY() / 2, f.b);
                }
            }
            if (output == 0)
                grid.render (background);
            else
                grid.renderToImage();
            if (output == 2)
            {
                // A bitmap of ours, the grid's own place and size.
                auto copy = grid.canvas().createCopy();
                copy.clear (copy.getBounds(), juce::Colours::grey);
                juce::Image::BitmapData data (copy, juce::Image::BitmapData::readWrite);
                grid.blit (data.data, data.lineStride, grid.cellOriginX() * grid.cellSize(),
                           grid.cellOriginY() * grid.cellSize(), copy.getWidth(), copy.getHeight());
                return bytesOf (copy);
            }
            return bytesOf (grid.canvas());
        };
        PixelGrid fresh;
        const auto expected = run (fresh);
        ASSERT_EQ (run (reused), expected) << "frame " << frame;
    }
}

TEST (PixelGrid, DrawingOnlyTheDrawnPartsMatchesTheWholeCanvas)
{
    // Random frames on one grid (lit cells, glow, spans, now and then an opaque render between),
    // each drawn over a busy page: the grid's own draw, which blends only the parts it drew, must
    // give the bytes of the whole canvas blended at its place, and the canvas must stay the one a
    // fresh grid makes (nothing left from the frames before).
    std::mt19937 random (20261215);
    const auto uniform = [&] (float a, float b) { return std::uniform_real_distribution<float> (a, b) (random); };
    const auto pick = [&] (int a, int b) { return std::uniform_int_distribution<int> (a, b) (random); };
    const auto page = [] (juce::Graphics& g)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::darkred, 0, 0, juce::Colours::teal, 160, 120, false));
        g.fillAll();
    };
    const juce::Image background (juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());

    PixelGrid reused;
    for (int frame = 0; frame < 200; ++frame)
    {
        const juce::Rectangle<float> area { uniform (0, 20), uniform (0, 20), uniform (20, 130), uniform (20, 90) };
        const float scale = std::array { 1.0f, 2.0f, 1.5f }[(size_t) pick (0, 2)];
        const int layerCount = pick (0, 4);
        std::vector<std::tuple<Rgb, float, juce::Rectangle<float>, float>> fills;
        for (int i = 0; i < layerCount; ++i)
            fills.emplace_back (
                Rgb { uniform (0, 1), uniform (0, 1), uniform (0, 1) }, pick (0, 1) == 0 ? 0.0f : uniform (0, 3),
                juce::Rectangle<float> { uniform (-10, 140), uniform (-10, 100), uniform (0, 50), uniform (0, 30) },
                uniform (0, 1));
        const int spanCount = pick (0, 3);
        const bool opaqueFirst = pick (0, 5) == 0;
        const auto run = [&] (PixelGrid& grid)
        {
            for (int pass = opaqueFirst ? 0 : 1; pass < 2; ++pass)
            {
                grid.begin (area, scale, 12.0f, skin);
                for (const auto& [colour, glow, rect, value] : fills)
                    grid.fillRoundedRectDithered (grid.addLayer (colour, glow), rect, 3.0f, value);
                for (int i = 0; i < spanCount && grid.layerCount() > 0; ++i)
                    grid.addSpan (0, 8 * i + 3, 8 * i + 40, 2 * i, 2 * i + 3, 0.5f);
                if (pass == 0)
                    grid.render (background);
                else
                    grid.renderToImage();
            }
        };
        run (reused);
        PixelGrid fresh;
        run (fresh);
        ASSERT_EQ (bytesOf (reused.canvas()), bytesOf (fresh.canvas())) << "frame " << frame;

        const auto drawn = Wembrix::Testing::drawnImage (
            160, 120,
            [&] (juce::Graphics& g)
            {
                page (g);
                reused.drawImage (g);
            },
            scale);
        const auto whole = Wembrix::Testing::drawnImage (
            160, 120,
            [&] (juce::Graphics& g)
            {
                page (g);
                const auto place = reused.canvasBounds();
                g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
                g.drawImageTransformed (
                    reused.canvas(),
                    juce::AffineTransform::scale (1.0f / scale).translated (place.getX(), place.getY()));
            },
            scale);
        ASSERT_EQ (bytesOf (drawn), bytesOf (whole)) << "frame " << frame << " at scale " << scale;
    }
}

TEST (PixelGrid, PaintingStraightIntoTheImageMatchesTheCanvasBlend)
{
    // Random frames painted by one grid with paint (straight into the image where it can, now and
    // then through its canvas) and by another through its canvas and drawImage, over a page whose
    // alpha varies, under origins, clips, a transparency layer and scales: the images must match
    // byte for byte, and the canvas left behind by straight paints must not leak into later frames.
    std::mt19937 random (20261216);
    const auto uniform = [&] (float a, float b) { return std::uniform_real_distribution<float> (a, b) (random); };
    const auto pick = [&] (int a, int b) { return std::uniform_int_distribution<int> (a, b) (random); };
    PixelGrid straight, blended;
    int straightPaints = 0, canvasPaints = 0;
    for (int frame = 0; frame < 160; ++frame)
    {
        const juce::Rectangle<float> area { uniform (0, 20), uniform (0, 20), uniform (20, 130), uniform (20, 90) };
        const float scale = std::array { 1.0f, 1.0f, 2.0f, 1.5f }[(size_t) pick (0, 3)];
        const juce::Point<int> origin { pick (-6, 6), pick (-6, 6) };
        const int clipKind = pick (0, 5);
        const juce::Rectangle<int> clip { pick (0, 80), pick (0, 60), pick (10, 160), pick (10, 120) };
        const bool viaCanvas = pick (0, 4) == 0;
        std::vector<std::tuple<Rgb, float, juce::Rectangle<float>, float>> fills;
        for (int i = pick (0, 4); i > 0; --i)
            fills.emplace_back (
                Rgb { uniform (0, 1), uniform (0, 1), uniform (0, 1) }, pick (0, 1) == 0 ? 0.0f : uniform (0, 3),
                juce::Rectangle<float> { uniform (-10, 140), uniform (-10, 100), uniform (0, 60), uniform (0, 40) },
                uniform (0, 1));
        const int spanCount = pick (0, 2);
        const auto paintOn = [&] (PixelGrid& grid, bool own)
        {
            juce::Image image (juce::Image::ARGB, 160, 120, true, juce::SoftwareImageType());
            {
                juce::Graphics g (image);
                g.setGradientFill (juce::ColourGradient (juce::Colours::darkred.withAlpha (0.4f), 0, 0,
                                                         juce::Colours::teal, 160, 120, false));
                g.fillAll();
                g.setOrigin (origin);
                if (scale != 1.0f)
                    g.addTransform (juce::AffineTransform::scale (scale));
                if (clipKind == 1)
                    g.reduceClipRegion (clip);
                else if (clipKind == 2)
                    g.reduceClipRegion (juce::Rectangle<int> (20, 20, 40, 30));
                else if (clipKind == 3)
                {
                    juce::Path path;
                    path.addEllipse (clip.toFloat());
                    g.reduceClipRegion (path);
                }
                else if (clipKind == 4)
                    g.beginTransparencyLayer (0.6f);
                grid.begin (area, scale, 12.0f, skin);
                for (const auto& [colour, glow, rect, value] : fills)
                    grid.fillRoundedRectDithered (grid.addLayer (colour, glow), rect, 3.0f, value);
                for (int i = 0; i < spanCount && grid.layerCount() > 0; ++i)
                    grid.addSpan (0, 8 * i + 3, 8 * i + 300, 2 * i, 2 * i + 3, 0.5f);
                if (own)
                {
                    grid.paint (g);
                    ++(grid.paintedStraight() ? straightPaints : canvasPaints);
                }
                else
                {
                    grid.renderToImage();
                    grid.drawImage (g);
                }
                if (clipKind == 4)
                    g.endTransparencyLayer();
            }
            return image;
        };
        const auto expected = paintOn (blended, false);
        if (viaCanvas)
        {
            paintOn (straight, false);
            ASSERT_EQ (bytesOf (straight.canvas()), bytesOf (blended.canvas())) << "frame " << frame;
        }
        else
            ASSERT_EQ (bytesOf (paintOn (straight, true)), bytesOf (expected)) << "frame " << frame;
    }
    EXPECT_GT (straightPaints, 40);
    EXPECT_GT (canvasPaints, 10);
}

TEST (PixelGrid, StaleValuesAfterAGeometryChangeAreCleared)
{
    // Layer 1 lights a cell in a wide grid, sits out the frame that narrows the grid, and comes
    // back with nothing: the stale cell must not show with the new row stride.
    PixelGrid grid;
    beginCells (grid, 20, 4);
    grid.addLayer (skin.skinInk, 0.0f);
    grid.raiseCell (grid.addLayer (skin.skinAmber, 0.0f), 5, 2, 1.0f);  // index 45, cell (5, 5) at stride 8
    grid.renderToImage();
    beginCells (grid, 8, 8);
    grid.addLayer (skin.skinInk, 0.0f);
    grid.renderToImage();
    beginCells (grid, 8, 8);
    grid.addLayer (skin.skinInk, 0.0f);
    const int layer = grid.addLayer (skin.skinAmber, 0.0f);
    grid.raiseCell (layer, 0, 0, 0.001f);  // below every threshold
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x != 0 || y != 0)
            {
                EXPECT_EQ (grid.valueAt (layer, x, y), 0.0f) << x << "," << y;
            }
    EXPECT_EQ (countLit (litMap (grid)), 0);
}

TEST (PixelGrid, LaterLayersWinAndAddTheirGlow)
{
    PixelGrid grid;
    beginCells (grid, 12, 12);
    const int red = grid.addLayer ({ 0.8f, 0.0f, 0.0f }, 0.0f);
    grid.fillRoundedRect (red, { 0, 0, 24, 24 }, 0.0f, 1.0f);
    const int blue = grid.addLayer ({ 0.0f, 0.0f, 0.8f }, 1.0f);
    grid.raiseCell (blue, 6, 6, 1.0f);
    grid.renderToImage();
    const auto own = argb (grid.canvas(), 12, 12), neighbour = argb (grid.canvas(), 14, 12);
    EXPECT_EQ (own.getRed(), 0);  // the last layer lighting a cell gives its colour, without its own glow
    EXPECT_EQ (own.getBlue(), 204);
    EXPECT_EQ (neighbour.getRed(), 204);
    EXPECT_GT (neighbour.getBlue(), 0);  // the blue layer's glow brightens the red cells around it
    EXPECT_EQ (argb (grid.canvas(), 0, 0).getBlue(), 0);
}

TEST (PixelGrid, DrawnAtItsPlace)
{
    PixelGrid grid;
    grid.begin ({ 10.0f, 6.0f, 8.0f, 8.0f }, 2.0f, 12.0f, skin);  // cells of 2 physical pixels
    grid.raiseCell (grid.addLayer ({ 1.0f, 1.0f, 1.0f }, 0.0f), 0, 0, 1.0f);
    grid.renderToImage();
    EXPECT_EQ (grid.canvasBounds(), juce::Rectangle<float> (10, 6, 8, 8));
    const auto image = Wembrix::Testing::drawnImage (
        40, 40, [&] (juce::Graphics& g) { grid.drawImage (g); }, 2.0f);
    EXPECT_EQ (image.getPixelAt (20, 12).getARGB(), 0xffffffffu);  // physical (20, 12): the cell's lit pixel
    EXPECT_EQ (image.getPixelAt (21, 12).getAlpha(), 255);  // its gap
    EXPECT_EQ (image.getPixelAt (19, 12).getAlpha(), 0);
}

TEST (PixelGrid, AlphaFromBrightness)
{
    juce::Image image (juce::Image::ARGB, 3, 1, true, juce::SoftwareImageType());
    {
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        auto* p = reinterpret_cast<juce::PixelARGB*> (data.data);
        p[0].setARGB (0, 40, 200, 10);
        p[2].setARGB (128, 20, 30, 40);
    }
    auto skipped = image.createCopy();
    imageAlphaFromBrightness (true, skipped);
    EXPECT_EQ (argb (skipped, 0, 0).getAlpha(), 0);
    imageAlphaFromBrightness (false, image);
    EXPECT_EQ (argb (image, 0, 0).getNativeARGB(), juce::PixelARGB (200, 40, 200, 10).getNativeARGB());
    EXPECT_EQ (argb (image, 1, 0).getNativeARGB(), 0u);
    EXPECT_EQ (argb (image, 2, 0).getNativeARGB(), juce::PixelARGB (128, 20, 30, 40).getNativeARGB());

    // The grid's glow drawn as coverage onto a white page darkens it where plain light would not.
    PixelGrid grid;
    beginCells (grid, 20, 20);
    grid.raiseCell (grid.addLayer ({ 0.0f, 0.0f, 1.0f }, 2.0f), 10, 10, 1.0f);
    const auto page = Wembrix::Testing::drawnImage (
        40, 40, [&] (juce::Graphics& g) { alphaFromBrightness (g, grid); }, 1.0f, juce::Colours::white);
    EXPECT_LT (page.getPixelAt (24, 20).getRed(), 255);
    EXPECT_EQ (page.getPixelAt (0, 0).getRed(), 255);
}

TEST (PixelGrid, SteadyFramesAllocateNothing)
{
    const auto background = Wembrix::Testing::drawnImage (
        200, 100, [] (juce::Graphics&) {}, 1.0f, juce::Colours::teal);
    PixelGrid grid;
    std::vector<uint8_t> bitmap (120 * 4 * 60);
    juce::Image page (juce::Image::ARGB, 120, 60, true, juce::SoftwareImageType());
    juce::Graphics pageGraphics (page);
    const auto frame = [&] (int n)
    {
        grid.begin ({ 4.0f, 4.0f, 110.0f, 50.0f }, 1.0f, 24.0f, skin);
        grid.fillRoundedRectDithered (grid.addLayer (skin.skinSage, 0.0f), { 10, 10, 60, 20 }, 6.0f, 0.3f);
        grid.fillRing (grid.addLayer (skin.skinAmber, 2.5f), 80.0f, 30.0f, -1.0f, 8.0f + (float) (n % 3), 0.6f);
        if (n % 2 == 0)
            grid.render (background);
        else
            grid.renderToImage();
        grid.blit (bitmap.data(), 120 * 4, 0, 0, 120, 60);
        grid.paint (pageGraphics);
        EXPECT_TRUE (grid.paintedStraight());
    };
    for (int n = 0; n < 6; ++n)  // every size of the ring, every output once
        frame (n);
    Wembrix::Testing::ScopedAllocationCounter counter;
    for (int n = 6; n < 60; ++n)
        frame (n);
    EXPECT_EQ (counter.count(), 0u);
}
