// The DOME dot image and what its cells share: the ordered dither, the shimmer, the band colours
// and the cut product from worked-out responses.
#include "picture/DotImage.h"
#include "engine/BandResponse.h"
#include "look/LookTestSupport.h"
#include "picture/BandLevels.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <tuple>

using namespace Wembrix::UI;
using Wembrix::DSP::WorkBand;
using Wembrix::Testing::bytesOf;

TEST (DotImage, DitherIsFixedToTheGrid)
{
    // litIn counts the lit cells of one 16 by 16 window whose top left is (x0, y0), so each count
    // runs from 0 to 256.
    const auto litIn = [] (float density, int x0, int y0)
    {
        int n = 0;
        for (int r = y0; r < y0 + 16; ++r)
            for (int k = x0; k < x0 + 16; ++k)
                n += ditherLit (k, r, density) ? 1 : 0;
        return n;
    };
    // 255 B + 128 < 256 L with L = int(d x 255 + 0.5): d 0.5 gives L 128, lighting B <= 127.
    EXPECT_EQ (litIn (0.5f, 0, 0), 128);
    // The window at (37, 113) gives the same 128 as the one at the origin, so the pattern repeats
    // every 16 cells in both directions and any 16 by 16 window meets each matrix value once.
    EXPECT_EQ (litIn (0.5f, 37, 113), 128);  // any 16 x 16 window
    // Density 0 gives L 0, and 255 B + 128 < 0 holds for no B, so nothing lights.
    EXPECT_EQ (litIn (0.0f, 0, 0), 0);
    // Density 1 gives L 255, and the largest B, 255, still passes: 255 x 255 + 128 = 65153 <
    // 65280, so all 256 cells light.
    EXPECT_EQ (litIn (1.0f, 0, 0), 256);
    // A density above 1 is clamped to 1, so it lights the full window like density 1.
    EXPECT_EQ (litIn (7.0f, 0, 0), 256);  // clamped
    // A negative density is clamped to 0 and lights nothing.
    EXPECT_EQ (litIn (-1.0f, 0, 0), 0);
    // NaN lights nothing, so a missing level leaves its cells dark instead of lit.
    EXPECT_EQ (litIn (std::numeric_limits<float>::quiet_NaN(), 0, 0), 0);
    // The first row of the matrix: 0, 128, 32, ... lights column 0 from the lowest density.
    EXPECT_TRUE (ditherLit (0, 0, 1.0f / 255.0f));
    // Column 1 holds 128: at d 0.5, 255 x 128 + 128 = 32768 is not below 256 x 128 = 32768, so the
    // cell stays unlit.
    EXPECT_FALSE (ditherLit (1, 0, 0.5f));
    // Column 2 holds 32: 255 x 32 + 128 = 8288 < 32768, so it lights at half density.
    EXPECT_TRUE (ditherLit (2, 0, 0.5f));
    // (18, 16) is (2, 0) moved one period right and one period down, so it must fall on the same
    // matrix value.
    EXPECT_EQ (ditherLit (18, 16, 0.3f), ditherLit (2, 0, 0.3f));

    const struct
    {
        // Each entry pairs a dB input with the offset that shimmer must return for it.
        float dB, w;
    } shimmers[] = { { 0.0f, -0.06f }, { 0.25f, 0.06f }, { 0.125f, 0.0f }, { 3.5f, -0.06f }, { 7.75f, 0.06f } };
    for (const auto& s : shimmers)
        EXPECT_NEAR (shimmer (s.dB), s.w, 1e-6) << s.dB;
}

TEST (DotImage, CellsBoxAndClearing)
{
    // The dot image is a reused object, and begin sets its grid.
    DotImage dots;
    // Ten columns by six rows of 3 by 3 pixel cells give a 30 by 18 image, as the next asserts
    // check.
    dots.begin (10, 6, 3);
    ASSERT_EQ (dots.image().getWidth(), 30);
    ASSERT_EQ (dots.image().getHeight(), 18);
    // Cell (2, 1) covers pixels x 6 to 8, y 3 to 5.
    dots.write (2, 1, juce::Colours::red.withAlpha (0.5f));  // written opaque
    // Cell (4, 3) covers pixels x 12 to 14, y 9 to 11.
    dots.write (4, 3, juce::Colours::blue);
    dots.write (4, 6, juce::Colours::green);  // outside the rows: skipped
    // A negative column is skipped like an out of range row.
    dots.write (-1, 0, juce::Colours::green);
    const auto drawn = Wembrix::Testing::drawnImage (100, 100,
                                                     [&] (juce::Graphics& g) {
                                                         dots.end (g, { 10.0f, 20.0f }, 1.0f);
                                                     });
    // The dirty box spans from the first cell's corner (6, 3) to the far corner (14, 11) of the
    // second cell, which gives 9 by 9.
    EXPECT_EQ (dots.dirty(), (juce::Rectangle<int> { 6, 3, 9, 9 }));
    EXPECT_EQ (dots.image().getPixelAt (6, 3), juce::Colours::red);
    EXPECT_EQ (dots.image().getPixelAt (14, 11), juce::Colours::blue);
    // Two written cells of 9 pixels each give 18, so neither skipped write left ink.
    EXPECT_EQ (Wembrix::Testing::inkCount (dots.image()), 18);
    // Drawn at the origin: the box only.
    EXPECT_EQ (drawn.getPixelAt (16, 23), juce::Colours::red);
    // end draws only the dirty box, moved by the origin (10, 20): (6, 3) becomes (16, 23).
    EXPECT_EQ (Wembrix::Testing::inkBounds (drawn), (juce::Rectangle<int> { 16, 23, 9, 9 }));

    // The next paint clears the last one's cells; an empty paint draws nothing.
    dots.begin (10, 6, 3);
    // begin with the same size clears the earlier cells instead of making a new image.
    EXPECT_EQ (Wembrix::Testing::inkCount (dots.image()), 0);
    // With nothing written, the dirty box is empty and end draws nothing, whatever the origin.
    const auto empty = Wembrix::Testing::drawnImage (100, 100, [&] (juce::Graphics& g) { dots.end (g, {}, 1.0f); });
    EXPECT_TRUE (dots.dirty().isEmpty());
    EXPECT_EQ (Wembrix::Testing::inkCount (empty), 0);
    // Another size makes a new image.
    dots.begin (4, 4, 2);
    // Four columns of 2 pixel cells give an 8 pixel width.
    EXPECT_EQ (dots.image().getWidth(), 8);
}

TEST (DotImage, DrawingTheWrittenPartsMatchesTheWholeImage)
{
    // Random paints on one dot image (changing geometry now and then, at scale 1 and 2): drawn over
    // a busy page, the written parts alone must give the bytes of the whole image drawn at the
    // origin, and no cell of an earlier paint may stay in the image.
    std::mt19937 random (20261215);
    // The bounds are inclusive at both ends.
    const auto pick = [&] (int a, int b) { return std::uniform_int_distribution<int> (a, b) (random); };
    // A gradient page makes any pixel that end draws wrongly, or fails to draw, show up in the
    // bytes.
    const auto page = [] (juce::Graphics& g)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::darkred, 0, 0, juce::Colours::teal, 200, 150, false));
        g.fillAll();
    };
    DotImage dots;
    int columns = 40, rows = 30, cell = 2;
    for (int paint = 0; paint < 120; ++paint)
    {
        // About one paint in ten changes the geometry, so most paints reuse the image and test
        // that begin clears the cells of the paint before.
        if (pick (0, 9) == 0)
        {
            columns = pick (5, 60);
            rows = pick (5, 40);
            cell = pick (1, 3);
        }
        dots.begin (columns, rows, cell);
        std::vector<std::pair<int, int>> cells;
        for (int i = pick (0, 60); i > 0; --i)
        {
            cells.emplace_back (pick (0, columns - 1), pick (0, rows - 1));
            // The alpha is always opaque, and each write in a paint gets its own colour.
            dots.write (cells.back().first, cells.back().second, juce::Colour (0xff102030u + (juce::uint32) i * 977u));
        }
        // Writing the same cell twice inks it only once, so the expected ink counts distinct
        // cells, each holding cell x cell pixels.
        const std::set<std::pair<int, int>> distinct (cells.begin(), cells.end());
        EXPECT_EQ (Wembrix::Testing::inkCount (dots.image()), (int) distinct.size() * cell * cell) << "paint " << paint;
        const float scale = pick (0, 1) == 0 ? 1.0f : 2.0f;
        const juce::Point<float> origin { (float) pick (0, 20), (float) pick (0, 20) };
        const auto whole = Wembrix::Testing::drawnImage (
            200, 150,
            [&] (juce::Graphics& g)
            {
                page (g);
                // The reference draws the whole image through the same origin and scale that end
                // receives.
                g.drawImageTransformed (dots.image(),
                                        juce::AffineTransform::scale (1.0f / scale).translated (origin.x, origin.y));
            },
            scale);
        const auto drawn = Wembrix::Testing::drawnImage (
            200, 150,
            [&] (juce::Graphics& g)
            {
                page (g);
                dots.end (g, origin, scale);
            },
            scale);
        // The two frames must match byte for byte.
        ASSERT_EQ (bytesOf (drawn), bytesOf (whole)) << "paint " << paint;
    }
}

TEST (DotImage, RunsLightTheCellsTheDitherLights)
{
    // For each of the 256 levels, bit k of row r's mask must agree with ditherLit at density level
    // / 255, across one full 16 by 16 period.
    for (int level = 0; level < 256; ++level)
        for (int r = 0; r < 16; ++r)
            for (int k = 0; k < 16; ++k)
                ASSERT_EQ (((ditherRowMasks (level)[(size_t) r] >> k) & 1u) != 0,
                           ditherLit (k, r, (float) level / 255.0f))
                    << level << " " << r << " " << k;
    // NaN maps to level 0, which lights nothing.
    EXPECT_EQ (ditherLevel (std::numeric_limits<float>::quiet_NaN()), 0);
    // A density above 1 clamps to level 255.
    EXPECT_EQ (ditherLevel (2.0f), 255);

    // Column and row runs against cell by cell, rows and columns running off the grid.
    std::mt19937 random (39);
    const auto pick = [&] (int a, int b) { return std::uniform_int_distribution<int> (a, b) (random); };
    DotImage runs, single;
    for (int paint = 0; paint < 40; ++paint)
    {
        const int columns = pick (1, 50), rows = pick (1, 40), cell = pick (1, 3);
        runs.begin (columns, rows, cell);
        single.begin (columns, rows, cell);
        // tops has five more entries than there are columns, and its values run from three rows
        // above the grid to three rows below it, so row runs meet columns and tops that are off
        // the grid.
        std::vector<int> tops ((size_t) columns + 5);
        for (auto& top : tops)
            top = pick (-3, rows + 3);
        for (int i = 0; i < 12; ++i)
        {
            // Densities reach 300 / 255, above 1, so the clamp in ditherLevel is exercised by the
            // runs.
            const float density = (float) pick (0, 300) / 255.0f;
            const auto colour = juce::Colour (0xff000000u | (juce::uint32) pick (0, 0xffffff));
            if (pick (0, 1) == 0)
            {
                // The column and both ends of the run can fall off the grid, and from can exceed
                // to; then the cell loop writes nothing, and ditherColumn must write nothing too.
                const int k = pick (-2, columns + 1), from = pick (-5, rows + 2), to = pick (-5, rows + 5);
                // The run takes a precomputed level and ink, where dither takes a density and a
                // colour.
                runs.ditherColumn (k, from, to, ditherLevel (density), DotImage::ink (colour));
                for (int r = from; r <= to; ++r)
                    single.dither (k, r, density, colour);
            }
            else
            {
                const int r = pick (-2, rows + 1), count = pick (0, columns + 5);
                // In row r, ditherRowUnder lights the columns below count whose top is at or above
                // r; count can run past the last column.
                runs.ditherRowUnder (r, tops.data(), count, ditherLevel (density), DotImage::ink (colour));
                for (int k = 0; k < count; ++k)
                    if (tops[(size_t) k] <= r)
                        single.dither (k, r, density, colour);
            }
        }
        // Both the pixels and the dirty box must agree, since end draws only the dirty box.
        ASSERT_EQ (bytesOf (runs.image()), bytesOf (single.image())) << "paint " << paint;
        ASSERT_EQ (runs.dirty(), single.dirty()) << "paint " << paint;
    }
}

TEST (DotImage, StraightIntoTheFrameDrawsWhatTheImageDraws)
{
    // The same cells through begin (g, ...) and through the image alone, onto a busy page in frames
    // of both pixel formats and in the states a paint may meet: byte for byte the same, and
    // straight exactly where the blit would have drawn every pixel unresampled.
    const struct
    {
        const char* name;
        float scale, x, y;
        std::function<void (juce::Graphics&)> state;
        bool straight;
    } cases[] = {
        { "plain", 1.0f, 10.0f, 20.0f, {}, true },
        { "inside a clip", 1.0f, 10.0f, 20.0f, [] (juce::Graphics& g) { g.reduceClipRegion (5, 15, 150, 100); }, true },
        { "clip cuts the grid", 1.0f, 10.0f, 20.0f, [] (juce::Graphics& g) { g.reduceClipRegion (30, 15, 150, 40); },
          false },
        { "clip with a hole", 1.0f, 10.0f, 20.0f,
          [] (juce::Graphics& g) {
              g.excludeClipRegion ({ 40, 40, 5, 5 });
          },
          false },
        { "path clip", 1.0f, 10.0f, 20.0f,
          [] (juce::Graphics& g)
          {
              juce::Path p;
              p.addEllipse (0, 0, 150, 120);
              g.reduceClipRegion (p);
          },
          false },
        { "origin", 1.0f, 0.0f, 0.0f, [] (juce::Graphics& g) { g.setOrigin (7, 3); }, true },
        { "quarter pixel", 1.0f, 10.25f, 20.75f, {}, true },
        { "near a rounding edge", 1.0f, 10.5f, 20.0f, {}, false },
        { "scale 2", 2.0f, 10.0f, 20.0f,
          [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (2.0f)); }, true },
        { "resampled", 1.0f, 10.0f, 20.0f,
          [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (1.5f)); }, false },
        { "rotated", 1.0f, 10.0f, 20.0f,
          [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::rotation (0.1f)); }, false },
        { "half opacity set", 1.0f, 10.0f, 20.0f, [] (juce::Graphics& g) { g.setOpacity (0.5f); }, true },
        { "in a layer", 1.0f, 10.0f, 20.0f, [] (juce::Graphics& g) { g.beginTransparencyLayer (0.6f); }, true },
        { "off the frame", 1.0f, 150.0f, 20.0f, {}, false },
    };
    std::mt19937 random (1215);
    const auto pick = [&] (int a, int b) { return std::uniform_int_distribution<int> (a, b) (random); };
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
        {
            // The cell size is drawn again for each case, so the cases run with cells of 1 and 2
            // pixels.
            const int columns = 60, rows = 45, cell = pick (1, 2);
            std::vector<std::tuple<int, int, juce::Colour>> writes;
            // Column and row indices run one past each edge, so some writes must be skipped on
            // both paths.
            for (int i = pick (50, 400); i > 0; --i)
                writes.emplace_back (pick (-1, columns), pick (-1, rows),
                                     juce::Colour ((juce::uint32) pick (0, 0x7fffffff) * 2u + 1u));
            // throughG selects begin with the Graphics, which may write straight into the frame;
            // otherwise the cells go only into the image that end then blits.
            const auto frame = [&] (bool throughG)
            {
                juce::Image image (format, 200, 150, true, juce::SoftwareImageType());
                juce::Graphics g (image);
                // The teal end is partly transparent, so the ARGB frame has pixels that are not
                // opaque under the dots.
                g.setGradientFill (juce::ColourGradient (juce::Colours::darkred, 0, 0,
                                                         juce::Colours::teal.withAlpha (0.6f), 200, 150, false));
                g.fillAll();
                {
                    // The case's clip, transform, opacity or layer is undone when this scope ends.
                    const juce::Graphics::ScopedSaveState saved (g);
                    if (c.state)
                        c.state (g);
                    DotImage dots;
                    if (throughG)
                        dots.begin (g, { c.x, c.y }, c.scale, columns, rows, cell);
                    else
                        dots.begin (columns, rows, cell);
                    // Every third write through putWhen, half of them unlit.
                    int i = 0;
                    for (const auto& [k, r, colour] : writes)
                        if (++i % 3 != 0)
                            dots.write (k, r, colour);
                        else if (throughG)
                            dots.putWhen (i % 2 == 0, k, r, DotImage::ink (colour));
                        else if (i % 2 == 0)
                            dots.write (k, r, colour);
                    dots.end (g, { c.x, c.y }, c.scale);
                    if (throughG)
                    {
                        // Only the path through Graphics can write straight, so the flag is
                        // checked there alone.
                        EXPECT_EQ (dots.wroteStraight(), c.straight) << c.name << " " << (int) format;
                    }
                    // The layer opened by the case is ended here, so its contents reach the image
                    // before it is returned.
                    if (c.name == juce::String ("in a layer"))
                        g.endTransparencyLayer();
                }
                return image;
            };
            // Both frames must match byte for byte, whether or not the straight path was taken.
            ASSERT_EQ (bytesOf (frame (true)), bytesOf (frame (false))) << c.name << " " << (int) format;
        }
}

TEST (BandLevels, TargetColours)
{
    const struct
    {
        int target;
        juce::uint32 argb;
    } cases[] = { { -3, 0xffa28b38 }, { 0, 0xffa28b38 }, { 1, 0xffd86f2e }, { 2, 0xffd86f2e },
                  { 3, 0xffece89a },  { 4, 0xffece89a }, { 9, 0xffece89a } };
    for (const auto& c : cases)
        EXPECT_EQ (bandLevelColour (c.target).getARGB(), c.argb) << c.target;
}

TEST (BandLevels, CutProductFromValuesEqualsTheEngine)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (int set = 0; set < 50; ++set)
    {
        WorkBand bands[8];
        for (auto& b : bands)
        {
            // About a fifth of the bands get 0 Hz; the rest are spread log-uniformly from 40 Hz to
            // 40 x 400 = 16000 Hz.
            b.hz = unit (random) < 0.2f ? 0.0f : 40.0f * std::pow (400.0f, unit (random));
            b.weight = -1.0f + 9.0f * unit (random);
            b.width = 0.05f + 3.95f * unit (random);
            b.shape = (int) (unit (random) * 4.99f);
            b.target = (int) (unit (random) * 4.99f);
            // About 85 percent of the bands are on, so some sets include bands that are off.
            b.on = unit (random) < 0.85f ? 1 : 0;
        }
        for (int i = 0; i < 8; ++i)
        {
            const double f = 40.0 * std::pow (400.0, unit (random));
            float boost[8], cut[8];
            for (int b = 0; b < 8; ++b)
            {
                // Each band's boost and cut are taken at f first, and the product worked out from
                // these values must equal the engine's product at f.
                boost[b] = bands[b].boostAt (f);
                cut[b] = bands[b].cutAt (f);
            }
            for (int target = 0; target <= 4; ++target)
                EXPECT_FLOAT_EQ (cutProductFromValues (bands, target, boost, cut),
                                 Wembrix::DSP::cutProductAt (bands, target, f))
                    << set << " " << target;
        }
    }
    const WorkBand none[8] {};
    const float ones[8] { 1, 1, 1, 1, 1, 1, 1, 1 }, zeros[8] {};
    // Default bands, with a boost of zero and a cut of one each, must give a product of exactly 1.
    EXPECT_EQ (cutProductFromValues (none, 0, zeros, ones), 1.0f);
}
