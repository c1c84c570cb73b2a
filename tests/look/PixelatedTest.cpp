// The coarse-pixel renderer: grid sizes, supersampling, thresholds and the ordered dither.
#include "look/Pixelated.h"
#include "LookTestSupport.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace Wembrix::UI;

namespace
{
// Counts only fully opaque pixels, because each cell is either lit at alpha 255 or left fully
// transparent.
int litCells (const juce::Image& image)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, y).getAlpha() == 255 ? 1 : 0;
    return n;
}

// Renders a square area at pixel size 1, so the grid is cells by cells, with each cell sampled
// once from a uniform grey of the given level. Supersampling is not needed on a flat fill, so how
// many cells light depends only on the level and the dither choice.
juce::Image renderGrey (int level, bool dither, int cells = 32)
{
    juce::Image out;
    renderPixelated (
        PixelatedKind::meterLayer, out, { 0.0f, 0.0f, (float) cells, (float) cells }, 1.0f,
        [level] (juce::Graphics& g)
        { g.fillAll (juce::Colour ((juce::uint8) level, (juce::uint8) level, (juce::uint8) level)); },
        1, dither, juce::Colours::white);
    return out;
}
}  // namespace

// Each case checks that the rendered image and pixelatedGridSize agree. For example, 25 x 35 at 10
// gives 2.5 and 3.5. These round to 2 and 4, and the columns are then lifted to the minimum of 4.
TEST (Pixelated, GridFromAreaAndPixelSize)
{
    const struct
    {
        juce::Rectangle<float> area;
        float pixelSize;
        int columns, rows;
    } cases[] = {
        { { 0, 0, 40, 30 }, 10.0f, 4, 3 },   { { 0, 0, 40, 30 }, 0.5f, 40, 30 },  // pixel size at least 1
        { { 5, 5, 5, 5 }, 10.0f, 4, 3 },  // never fewer than 4 x 3 cells
        { { 0, 0, 25, 35 }, 10.0f, 4, 4 },  // 2.5 and 3.5 round to even
        { { 0, 0, 250, 90 }, 20.0f, 12, 4 },  // 12.5 -> 12, 4.5 -> 4
    };
    for (const auto& c : cases)
    {
        juce::Image out;
        // The painter is empty and the supersample is automatic: the output image is still sized
        // to the grid.
        renderPixelated (PixelatedKind::meterLayer, out, c.area, c.pixelSize, {}, 0, true, juce::Colours::white);
        EXPECT_EQ (out.getWidth(), c.columns) << c.area.toString() << " " << c.pixelSize;
        EXPECT_EQ (out.getHeight(), c.rows) << c.area.toString() << " " << c.pixelSize;
        EXPECT_EQ (pixelatedGridSize (c.area, c.pixelSize), juce::Point<int> (c.columns, c.rows));
    }
}

// A request of 0 or below picks the supersample from the pixel size, rounded half to even and held
// between 1 and 16. So 40 gives 16 and 0.3 rounds to 0, which is lifted to 1. A positive request
// such as 3 is used as given.
TEST (Pixelated, AutomaticSupersampleFollowsThePixelSize)
{
    EXPECT_EQ (pixelatedSupersample (7.5f, 0), 8);  // 7.5 rounds to even 8
    EXPECT_EQ (pixelatedSupersample (6.5f, -1), 6);
    EXPECT_EQ (pixelatedSupersample (40.0f, 0), 16);
    EXPECT_EQ (pixelatedSupersample (0.3f, 0), 1);
    EXPECT_EQ (pixelatedSupersample (40.0f, 3), 3);

    // A cell half covered averages to 127 over its 2 x 2 block: off without dither; covered whole
    // it is on.
    const auto cell = [] (float width)
    {
        juce::Image out;
        renderPixelated (
            PixelatedKind::meterLayer, out, { 0, 0, 8, 6 }, 2.0f,
            [width] (juce::Graphics& g)
            {
                g.setColour (juce::Colours::white);
                // An 8 x 6 area at pixel size 2 makes a 4 x 3 grid, so this rect covers the full
                // height of cell (0, 0) and the given width.
                g.fillRect (0.0f, 0.0f, width, 2.0f);
            },
            2, false, juce::Colours::white);
        return out.getPixelAt (0, 0).getAlpha();
    };
    EXPECT_EQ (cell (1.0f), 0);
    EXPECT_EQ (cell (2.0f), 255);
}

TEST (Pixelated, DitherAndThresholdDecideEachCell)
{
    EXPECT_EQ (litCells (renderGrey (0, true)), 0);
    EXPECT_EQ (litCells (renderGrey (255, true)), 32 * 32);
    // The 16 x 16 matrix holds each of 0 to 255 once. A 32 x 32 grid tiles it four times, and 128
    // of its entries are 127 or less, so 4 x 128 = 512 cells light.
    EXPECT_EQ (litCells (renderGrey (128, true)), 32 * 32 / 2);
    EXPECT_EQ (litCells (renderGrey (64, true, 16)), 64);  // 256 x 64 > 255 t + 128 for t <= 63
    // Without dither, a fixed threshold splits 127 (off) from 128 (on) for every cell.
    EXPECT_EQ (litCells (renderGrey (127, false)), 0);
    EXPECT_EQ (litCells (renderGrey (128, false)), 32 * 32);

    // At 128 exactly the cells whose matrix value is 127 or less are lit.
    const auto image = renderGrey (128, true, 16);
    // The 16 x 16 grid lines up one to one with the matrix, which is read row by row at index y x
    // 16 + x.
    const auto& m = ditherMatrix();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ (image.getPixelAt (x, y).getAlpha() == 255, m[(size_t) (y * 16 + x)] <= 127) << x << "," << y;
}

TEST (Pixelated, BayerMatrix)
{
    const auto& m = ditherMatrix();
    const int firstRow[] = { 0, 128, 32, 160, 8, 136, 40, 168, 2, 130, 34, 162, 10, 138, 42, 170 };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (m[(size_t) i], firstRow[i]);
    EXPECT_EQ (m[16], 192);  // second row starts with 4M + 3 of order 2 scaled: 3 x 64
    // Sorting a copy and comparing it with 0 to 255 proves that every value appears exactly once.
    auto sorted = m;
    std::sort (sorted.begin(), sorted.end());
    std::array<int, 256> expected {};
    std::iota (expected.begin(), expected.end(), 0);
    EXPECT_EQ (sorted, expected);
}

// The area starts at (100, 50), so the white square at (110, 60) falls in cell (1, 1) of the 4 x 3
// grid. The lit cell comes out at alpha 0xff although the given colour has alpha 0x40, and every
// unlit cell is fully zero.
TEST (Pixelated, CellsTakeTheColourOpaqueAndTheAreaMapsOntoTheGrid)
{
    juce::Image out;
    renderPixelated (
        PixelatedKind::bandMenuStroke, out, { 100, 50, 40, 30 }, 10.0f,
        [] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::white);
            g.fillRect (110.0f, 60.0f, 10.0f, 10.0f);
        },
        0, true, juce::Colour (0x40ff8000));
    ASSERT_EQ (out.getWidth(), 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ (out.getPixelAt (x, y).getARGB(), x == 1 && y == 1 ? 0xffff8000u : 0u) << x << "," << y;
}

// The left half fills columns 0 and 1 of the 4 x 3 grid. Drawn back over 40 x 30, each cell spans
// 10 pixels, with a hard edge at x = 20.
TEST (Pixelated, PainterStretchesTheCellsOverTheArea)
{
    const auto image = Wembrix::Testing::drawnImage (40, 30,
                                                     [] (juce::Graphics& g)
                                                     {
                                                         Skin::paintPixelated (
                                                             g, PixelatedKind::bandMenuStroke, { 0, 0, 40, 30 }, 10.0f,
                                                             [] (juce::Graphics& dg)
                                                             {
                                                                 dg.setColour (juce::Colours::white);
                                                                 dg.fillRect (0.0f, 0.0f, 20.0f, 30.0f);
                                                             },
                                                             0, true, juce::Colours::white);
                                                     });
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), x < 20 ? 255 : 0) << x << "," << y;
}
