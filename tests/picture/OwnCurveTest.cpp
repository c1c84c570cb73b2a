// The own curve of the NEEDLE picture: its grid and path, its colours, its transitions, its key,
// and the band dots on the canvas.
#include "picture/OwnCurve.h"
#include "LayerTestSupport.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Testing;

namespace
{
// Counts every element the iterator yields, the opening move included, so a path of one start
// point and 970 line segments gives 971.
int vertexCount (const juce::Path& path)
{
    int n = 0;
    for (juce::Path::Iterator it (path); it.next();)
        ++n;
    return n;
}
}  // namespace

TEST (OwnCurve, NoBandIsAFlatLineAtZeroDecibelsInTheDarkAmber)
{
    const float width = 1200.0f;
    UI::OwnCurve curve;
    const UI::BandLayerView none;
    ASSERT_TRUE (curve.update (none, UI::pictureBounds (width), width));
    const auto& cache = curve.cache();
    const float zero = UI::amountToY (width, 0.0f);
    // ASSERT stops at the first grid point off the 0 dB height instead of reporting each of them.
    for (const float y : cache.shownY)
        ASSERT_EQ (y, zero);
    EXPECT_FALSE (cache.computerValid);
    EXPECT_EQ (cache.gradient.getNumColours(), 2);
    EXPECT_EQ (cache.gradient.getColour (0), juce::Colour (0xff51451c));
    EXPECT_EQ (cache.gradient.getColour (1), juce::Colour (0xff51451c));
}

TEST (OwnCurve, GridHasTwoPointsPerPixelAndThePathOneVertexPerPixel)
{
    UI::OwnCurve curve;
    const juce::Rectangle<float> plot (70.0f, 62.0f, 970.0f, 532.4f);
    curve.update (viewOf ({ bandAt (1000.0f, 6.0f) }), plot, 1200.0f);
    const auto& cache = curve.cache();
    // Two points per pixel across the 970-pixel plot, plus the closing point: 970 × 2 + 1 = 1941,
    // running from 40 Hz to 16 kHz.
    ASSERT_EQ (cache.gridHz.size(), 1941u);
    EXPECT_EQ (cache.gridHz.front(), 40.0);
    EXPECT_NEAR (cache.gridHz.back(), 16000.0, 1e-9);
    // One vertex per pixel plus the last one: 970 + 1 = 971.
    EXPECT_EQ (vertexCount (cache.path), 971);
    EXPECT_TRUE (cache.ready);
    // One STEREO band: one colour from end to end.
    EXPECT_EQ (cache.gradient.getNumColours(), 2);
    EXPECT_EQ (cache.gradient.getColour (0), juce::Colour (0xffa28b38));
    // The curve stands above 0 dB at the band.
    const size_t k = (size_t) std::lround (2.0f * (UI::frequencyToX (plot, 1000.0) - plot.getX()));
    EXPECT_LT (cache.shownY[k], UI::amountToY (1200.0f, 5.0f));
}

// The grid is given in log2 Hz, not Hz: 401 points from 9.0 to 13.0 in steps of 0.01.
TEST (OwnCurve, TransitionsShrinkToHalfTheDistanceBetweenThem)
{
    // Three keys: changes at 10.0 and 10.1 octaves (log2 Hz), one alone at 12.
    std::vector<double> grid;
    std::vector<int32_t> key;
    for (int i = 0; i <= 400; ++i)
    {
        const double l = 9.0 + i * 0.01;
        grid.push_back (l);
        // Keys change at 10.0, 10.1 and 12.0, which gives three transitions.
        key.push_back (l < 10.0 ? 0 : (l < 10.1 ? 1 : (l < 12.0 ? 2 : 3)));
    }
    const auto list = UI::curveTransitions ((int) grid.size(), grid, key);
    ASSERT_EQ (list.size(), 3u);
    // The first two changes are 0.1 octave apart, so each shrinks to half of that, 0.05. The lone
    // change at 12 keeps 1/12 octave, far less than half its 1.9-octave gap.
    EXPECT_NEAR (list[0].halfWidth, 0.05, 1e-9);
    EXPECT_NEAR (list[1].halfWidth, 0.05, 1e-9);
    EXPECT_NEAR (list[2].halfWidth, 1.0 / 12.0, 1e-12);
}

TEST (OwnCurve, TargetColoursMeetInGradientStops)
{
    UI::OwnCurve curve;
    const auto plot = UI::pictureBounds (1200.0f);
    // Two bells on different channels, mid at 200 Hz and left at 4 kHz, so the gradient must hold
    // both of their target colours.
    curve.update (viewOf ({ bandAt (200.0f, -8.0f, DSP::WorkBand::bell, DSP::WorkBand::mid),
                            bandAt (4000.0f, -8.0f, DSP::WorkBand::bell, DSP::WorkBand::left) }),
                  plot, 1200.0f);
    const auto& cache = curve.cache();
    ASSERT_TRUE (cache.anyKind);
    bool ember = false, straw = false;
    for (int i = 0; i < cache.gradient.getNumColours(); ++i)
    {
        ember = ember || cache.gradient.getColour (i) == juce::Colour (0xffd86f2e);
        straw = straw || cache.gradient.getColour (i) == juce::Colour (0xffece89a);
    }
    EXPECT_TRUE (ember);
    EXPECT_TRUE (straw);
    // Beyond the two end stops, the stops come in whole groups of nine.
    EXPECT_EQ ((cache.gradient.getNumColours() - 2) % 9, 0);
}

TEST (OwnCurve, RebuildsOnlyWhenItsKeyChanges)
{
    UI::OwnCurve curve;
    const auto plot = UI::pictureBounds (1200.0f);
    auto view = viewOf ({ bandAt (1000.0f, 6.0f) });
    EXPECT_TRUE (curve.update (view, plot, 1200.0f));
    // Identical input leaves the cache alone and returns false.
    EXPECT_FALSE (curve.update (view, plot, 1200.0f));
    view.shown[0].weight += 0.001f;
    EXPECT_TRUE (curve.update (view, plot, 1200.0f));
    EXPECT_TRUE (curve.update (view, plot.withWidth (plot.getWidth() - 1.0f), 1200.0f));
    // Three rebuilds: the first update, the weight change and the narrower plot.
    EXPECT_EQ (curve.cache().rebuilds, 3);
}

TEST (OwnCurve, DotsAreRingsUntilSelectedThenDiscs)
{
    LayerRig rig;
    auto view = viewOf ({ bandAt (1000.0f, 0.0f) });
    const auto centre = view.dot[0];
    // Maps a picture point to a grid cell. It divides by the cell width in picture units (cell
    // size over scale), floors, then subtracts the grid's cell origin.
    const auto cellAt = [&rig] (juce::Point<float> p)
    {
        const float w = (float) rig.grid.cellSize() / rig.grid.scale();
        return juce::Point<int> ((int) std::floor (p.x / w) - rig.grid.cellOriginX(),
                                 (int) std::floor (p.y / w) - rig.grid.cellOriginY());
    };
    // The cell 6 units right of the dot's centre falls on the ring.
    const auto middle = cellAt (centre), onRing = cellAt (centre + juce::Point<float> (6.0f, 0.0f));

    UI::OwnCurve::paintDots (rig.grid, view, rig.unit(), 1.0f, rig.look.skin);
    EXPECT_GT (rig.grid.valueAt (0, onRing.x, onRing.y), 0.5f);  // the near-white stereo ring
    EXPECT_EQ (rig.grid.valueAt (0, middle.x, middle.y), 0.0f);
    EXPECT_EQ (rig.grid.valueAt (2, middle.x, middle.y), 0.0f);

    // A fresh rig, so the first paint's ring is not left behind in this grid.
    LayerRig selected;
    view.levels[0].select = 1.0f;
    UI::OwnCurve::paintDots (selected.grid, view, selected.unit(), 1.0f, selected.look.skin);
    // Once selected, the ring cell is dark on channel 0 and the centre is lit on channel 2.
    EXPECT_EQ (selected.grid.valueAt (0, onRing.x, onRing.y), 0.0f);
    EXPECT_GT (selected.grid.valueAt (2, middle.x, middle.y), 0.5f);  // the selected disc
}
