// The band bodies and the clipped own curve: thresholds, the dashes' extent, the hole around each
// dot, and the caches.
#include "picture/BandBodies.h"
#include "LayerTestSupport.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Testing;

namespace
{
// Editor width in units; the plot and every layout below are derived from it.
constexpr float width = 1200.0f;

struct BodyRig
{
    UI::OwnCurve curve;
    UI::BandBodies bodies;
    juce::Rectangle<float> plot = UI::pictureBounds (width);

    // Updates the curve first because the row is laid out on the curve cache's frequency grid. The
    // returned reference lives in bodies, not in the rig.
    const UI::BandRow& row (const UI::BandLayerView& view)
    {
        curve.update (view, plot, width);
        return bodies.bandRowLayout (0, view.shown[0], curve.cache().gridHz, plot, width);
    }
};

// True when any pixel in column x, from y0 to y1 inclusive, has alpha above 40, so faint
// antialiasing alone does not count as ink.
bool inked (const juce::Image& image, int x, int y0, int y1)
{
    for (int y = y0; y <= y1; ++y)
        if (image.getPixelAt (x, y).getAlpha() > 40)
            return true;
    return false;
}
}  // namespace

TEST (BandBodies, ThresholdFollowsTheBandsLargestLevel)
{
    BodyRig rig;
    const auto bell = viewOf ({ bandAt (1000.0f, 6.0f) });
    const auto& row = rig.row (bell);
    // A 6 dB bell gives a threshold near 0.9. A cut band gives 0.25, and so does a row whose
    // levels stay within a few hundredths of a decibel.
    EXPECT_NEAR (UI::bandBodyThreshold (bell.shown[0], row.rowDb.data(), (int) row.rowDb.size()), 0.9f, 0.02f);

    const auto cut = viewOf ({ bandAt (300.0f, 0.0f, DSP::WorkBand::lowCut) });
    const auto& cutRow = rig.row (cut);
    EXPECT_EQ (UI::bandBodyThreshold (cut.shown[0], cutRow.rowDb.data(), (int) cutRow.rowDb.size()), 0.25f);

    const float flat[] { 0.01f, -0.02f };
    EXPECT_EQ (UI::bandBodyThreshold (bell.shown[0], flat, 2), 0.25f);
    // The deep-cut fade is 0 at -23 dB and 1 at -21 dB.
    EXPECT_EQ (UI::deepCutFade (-23.0f), 0.0f);
    EXPECT_EQ (UI::deepCutFade (-21.0f), 1.0f);
}

TEST (BandBodies, BodiesGrowWithTheRevealAndNarrowBellsHaveNone)
{
    BodyRig rig;
    auto view = viewOf ({ bandAt (1000.0f, 6.0f) });
    rig.curve.update (view, rig.plot, width);
    // Takes the union of the outline bounds of every group the body has at the given reveal,
    // starting from the first group's bounds.
    const auto bounds = [&] (float reveal)
    {
        juce::Rectangle<float> all;
        for (const auto& group : rig.bodies.bandBody (0, view, rig.curve.cache(), rig.plot, width, reveal).groups)
            all = all.isEmpty() ? group.outline.getBounds() : all.getUnion (group.outline.getBounds());
        return all;
    };
    const auto half = bounds (0.3f), full = bounds (1.0f);
    EXPECT_FALSE (half.isEmpty());
    EXPECT_GT (full.getWidth(), half.getWidth());
    EXPECT_LE (rig.bodies.bandBody (0, view, rig.curve.cache(), rig.plot, width, 1.0f).groups.size(), 10u);

    // Unchanged: no rebuild; a changed plot: nothing for the band until the curve follows.
    const int rebuilds = rig.bodies.bandBody (0, view, rig.curve.cache(), rig.plot, width, 1.0f).rebuilds;
    EXPECT_EQ (rig.bodies.bandBody (0, view, rig.curve.cache(), rig.plot, width, 1.0f).rebuilds, rebuilds);
    EXPECT_TRUE (
        rig.bodies.bandBody (0, view, rig.curve.cache(), rig.plot.withWidth (900.0f), width, 1.0f).groups.empty());

    // With 0.05 as its last argument, the bell has no body.
    auto narrow = viewOf ({ bandAt (1000.0f, 6.0f, DSP::WorkBand::bell, DSP::WorkBand::stereo, 0.05f) });
    rig.curve.update (narrow, rig.plot, width);
    EXPECT_TRUE (rig.bodies.bandBody (0, narrow, rig.curve.cache(), rig.plot, width, 1.0f).groups.empty());
}

TEST (BandBodies, TheCurveBreaksAroundEachDot)
{
    BodyRig rig;
    auto view = viewOf ({ bandAt (1000.0f, 6.0f), bandAt (150.0f, -9.0f, DSP::WorkBand::bell, DSP::WorkBand::mid) });
    // Only the first band's own curve is shown, at full level.
    view.levels[0].ownCurve = 1.0f;
    rig.curve.update (view, rig.plot, width);
    juce::Image image (juce::Image::ARGB, (int) width, 786, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        rig.bodies.paint (g, view, rig.curve.cache(), rig.plot, width, 1.0f);
    }
    writeSnapshot (image, "band-bodies", "picture-snapshots");
    for (int band = 0; band < 2; ++band)
    {
        const auto dot = view.dot[(size_t) band].toInt();
        // Within 5 pixels above and below each dot its column stays bare. Meanwhile 30 pixels to
        // the left, across 120 pixels of height, something is inked.
        EXPECT_FALSE (inked (image, dot.x, dot.y - 5, dot.y + 5)) << band;
        EXPECT_TRUE (inked (image, dot.x - 30, dot.y - 60, dot.y + 60)) << band;
    }
}
