// The band curve and the band markers: value labels, letters and arrows, the card's band, the
// label's flash, the curve's cache, and the band view read once per frame by all band layers.
#include "picture/BandMarkers.h"
#include "LayerTestSupport.h"
#include "engine/BandResponse.h"
#include "picture/BandBodies.h"
#include "picture/OwnCurve.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Testing;

namespace
{
// Paints one frame of a fresh stage into a 1200 by 786 image, using a reader that hands out view,
// and returns the texts the stage drew.
juce::StringArray markersOf (LayerRig& rig, const UI::BandLayerView& view)
{
    UI::BandCurveAndMarkers stage;
    auto frame = rig.frame;  // a paint of its own: the view is read once per frame
    frame.bandReader = [view] (UI::BandLayerView& out) { out = view; };
    juce::Image image (juce::Image::ARGB, 1200, 786, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    stage.paint (g, frame);
    return stage.drawnTexts();
}
}  // namespace

TEST (BandMarkers, ValueLabels)
{
    struct Case
    {
        DSP::WorkBand band;
        const char* text;
    };
    // 999.6 Hz rounds to 1000 HZ, while 1000 itself switches to the kilo form 1.0K. 0.04 dB prints
    // as 0.0 DB without a sign, -0.3 keeps its minus, and a cut shows only its frequency.
    for (const auto& c :
         { Case { bandAt (999.6f, 3.0f), "1000 HZ  +3.0 DB" }, Case { bandAt (1000.0f, 3.0f), "1.0K  +3.0 DB" },
           Case { bandAt (440.0f, 0.04f), "440 HZ  0.0 DB" }, Case { bandAt (440.0f, -0.3f), "440 HZ  -0.3 DB" },
           Case { bandAt (2500.0f, 0.0f, DSP::WorkBand::lowCut), "2.5K" } })
        EXPECT_EQ (UI::bandValueLabel (c.band), c.text);
}

TEST (BandMarkers, PressedLabelLettersAndArrows)
{
    LayerRig needle;
    auto view = viewOf ({ bandAt (440.0f, -6.0f, DSP::WorkBand::bell, DSP::WorkBand::left),
                          bandAt (8000.0f, 0.0f, DSP::WorkBand::highCut, DSP::WorkBand::mid) });
    view.pressed = 0;
    // Pressing band 0 adds its label. This rig draws the label and letters in lower case, and the
    // list is compared in order, with the arrow last.
    EXPECT_EQ (markersOf (needle, view), juce::StringArray ({ "440 hz  -6.0 db", "l", "m", ">" }));

    // The card's band shows neither label nor letter, only its arrow.
    view.selectedBand = 1;
    view.pressed = -1;
    // With the card on band 1 and nothing pressed, band 0 keeps only its letter and band 1 only
    // its arrow.
    EXPECT_EQ (markersOf (needle, view), juce::StringArray ({ "l", ">" }));

    LayerRig dome (1200.0f, false);
    // The rig built with false draws the letters in capitals.
    EXPECT_EQ (markersOf (dome, view), juce::StringArray ({ "L", "M", ">" }));
}

TEST (BandMarkers, AnAddedBandsLabelFadesAfterItsFlash)
{
    LayerRig rig;
    auto view = viewOf ({ bandAt (1000.0f, 0.0f) });
    view.flashBand = 0;
    view.flashEnd = 1800.0;
    view.animationNow = 1000.0;
    EXPECT_EQ (markersOf (rig, view).size(), 1);
    view.animationNow = 1800.0;
    // The label is drawn only while animationNow is before flashEnd; at exactly 1800 it is gone.
    EXPECT_EQ (markersOf (rig, view).size(), 0);
}

TEST (BandMarkers, CurveIsRebuiltOnlyForANewKey)
{
    UI::BandCurveAndMarkers stage;
    const auto plot = UI::pictureBounds (1200.0f);
    const UI::BandLayerView none;
    // With no bands the curve is a flat line on the 0 dB line.
    const auto flat = stage.bandCurve (none, plot, 1200.0f).getBounds();
    EXPECT_NEAR (flat.getHeight(), 0.0f, 1e-3f);
    EXPECT_NEAR (flat.getY(), UI::amountToY (1200.0f, 0.0f), 1e-3f);
    // The same empty view again is served from the cache, so only one rebuild is counted.
    stage.bandCurve (none, plot, 1200.0f);
    EXPECT_EQ (stage.curveRebuilds(), 1);
    const auto bell = viewOf ({ bandAt (1000.0f, 6.0f) });
    // A 6 dB bell changes the key: the curve peaks above the 5 dB line, and a second rebuild is
    // counted.
    EXPECT_LT (stage.bandCurve (bell, plot, 1200.0f).getBounds().getY(), UI::amountToY (1200.0f, 5.0f));
    EXPECT_EQ (stage.curveRebuilds(), 2);
}

TEST (BandMarkers, CutProductRowsFillOncePerGrid)
{
    const auto view = viewOf ({ bandAt (1000.0f, -6.0f, DSP::WorkBand::bell, DSP::WorkBand::side) });
    UI::CutProductRows rows;
    const std::vector<double> grid { 100.0, 1000.0, 10000.0 };
    const auto& row = UI::cutProductRow (rows, view.shown.data(), grid, DSP::WorkBand::side);
    ASSERT_EQ (row.size(), 3u);
    EXPECT_EQ (row[1], DSP::cutProductAt (view.shown.data(), DSP::WorkBand::side, 1000.0));
    // A -6 dB side bell makes the product at 1000 Hz a gain below 1.
    EXPECT_LT (row[1], 1.0f);
    // Index 2 is the slot this call filled for side. Poking it shows that a row already matching
    // the grid's length is not recomputed.
    rows.rows[2][1] = 7.0f;  // a row of the right length is returned as it is
    EXPECT_EQ (UI::cutProductRow (rows, view.shown.data(), grid, DSP::WorkBand::side)[1], 7.0f);
}

TEST (BandMarkers, BandLayersShareOneReadOfTheViewPerFrame)
{
    const auto view = viewOf ({ bandAt (440.0f, -6.0f), bandAt (3000.0f, 4.0f) });
    int reads = 0;
    const auto reader = [&] (UI::BandLayerView& out)
    {
        ++reads;
        out = view;
    };
    auto curve = std::make_shared<UI::OwnCurve>();
    UI::OwnCurveStage own (curve);
    UI::BodyAroundDotsStage bodies (curve);
    UI::BandCurveAndMarkers markers;
    juce::Image image (juce::Image::ARGB, 1200, 786, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    for (int paint = 1; paint <= 2; ++paint)
    {
        LayerRig rig;
        rig.frame.bandReader = reader;
        own.paint (g, rig.frame);
        bodies.paint (g, rig.frame);
        markers.paint (g, rig.frame);
        // Each paint uses a new rig whose frame carries the same counting reader. All three stages
        // together must read the view exactly once per paint.
        EXPECT_EQ (reads, paint);
    }
}
