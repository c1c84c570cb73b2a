// The picture's texts: the readout's words, its 100 ms memory and hysteresis, the state line, the
// grid labels and their cache.
#include "picture/PictureTexts.h"
#include "LayerTestSupport.h"
#include "picture/CutReadout.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Testing;

namespace
{
// Keeps the readout and its four tweens alive between paints, so calls on one rig share the
// readout's memory, hysteresis and cross-fades; each test starts a fresh rig to begin without
// them.
struct ReadoutRig
{
    UI::Tween light, words, frozenLine, stateFlip;
    UI::CutReadout readout;
    juce::Image image { juce::Image::ARGB, 1200, 786, true, juce::SoftwareImageType() };

    // Paints one frame at time now (in ms) into the rig's 1200-wide image and returns what the
    // readout reports it drew; the plot bounds match that width.
    const UI::CutReadout::Drawn& paint (double now, float cut, float hz, bool frozen = false,
                                        const juce::String& state = {}, bool delta = false, bool bypassed = false)
    {
        UI::CutReadout::Inputs in;
        in.now = now;
        in.cutDb = cut;
        in.hz = hz;
        in.frozen = frozen;
        in.stateText = state;
        in.deltaOn = delta;
        in.bypassed = bypassed;
        in.plot = UI::pictureBounds (1200.0f);
        juce::Graphics g (image);
        readout.paint (g, in, { light, words, frozenLine, stateFlip });
        return readout.drawn();
    }
};
}  // namespace

TEST (PictureTexts, ReadoutWords)
{
    struct Case
    {
        float cut, hz;
        bool above, shown, frozen;
        const char* text;
    };
    // Above 16 kHz the frequency reads "> 16k"; with shown false only the cut is given, and frozen
    // puts "frozen" before the cut.
    for (const auto& c : { Case { 6.0f, 16500.0f, true, true, false, "cut 6.0 db // > 16k" },
                           Case { 6.0f, 1250.0f, false, true, false, "cut 6.0 db // 1.25k" },
                           Case { 6.0f, 440.4f, false, true, false, "cut 6.0 db // 440 hz" },
                           Case { 0.0f, 0.0f, false, false, true, "frozen // cut 0.0 db" },
                           Case { 0.3f, 900.0f, false, false, false, "cut 0.3 db" } })
        EXPECT_EQ (UI::readoutText (c.cut, c.hz, c.above, c.shown, c.frozen), c.text);
}

TEST (PictureTexts, ReadoutKeepsTheDeepestCutForAHundredMilliseconds)
{
    // An empty ring reports time -1 as its deepest cut.
    UI::ReadoutRing ring;
    EXPECT_EQ (UI::deepestRecentCut (ring).time, -1.0);
    ring.add ({ 0.0, 6.0f, 1000.0f, 0 });
    ring.add ({ 0.0, 5.0f, 900.0f, 0 });  // same frame time: overwrites
    EXPECT_EQ (ring.count, 1);
    ring.add ({ 50.0, 2.0f, 300.0f, 0 });
    EXPECT_EQ (UI::deepestRecentCut (ring).cut, 5.0f);
    // After this add, the entries at 50 and 100 ms remain; both cut 2 dB, so the one at 100 ms
    // gives the hz.
    ring.add ({ 100.0, 2.0f, 400.0f, 0 });  // the first entry is exactly 100 ms old: dropped
    EXPECT_EQ (ring.count, 2);
    EXPECT_EQ (UI::deepestRecentCut (ring).hz, 400.0f);  // the newest wins a tie
    // The entries at 50 and 100 ms are 400 ms or more old by now and go, leaving one.
    ring.add ({ 500.0, 1.0f, 50.0f, 0 });
    EXPECT_EQ (ring.count, 1);
    // These 70 entries span 7 ms, so none ages out; the count stops at 64.
    for (int k = 0; k < 70; ++k)
        ring.add ({ 501.0 + k * 0.1, 1.0f, 50.0f, 0 });
    EXPECT_EQ (ring.count, 64);
}

TEST (PictureTexts, ReadoutHysteresisAndVisibility)
{
    // Shown, the place stays from 0.4 dB up; hidden, it comes back from 0.5 dB. Each cut is read
    // once the words' 140 ms cross-fade after a change is over; steps 300 ms apart, beyond the
    // readout's memory.
    struct Step
    {
        float cut;
        bool shown;
    };
    ReadoutRig rig;
    double now = 0.0;
    // The cut disappears at 0.39, stays hidden at 0.45 and 0.49, returns at 0.5, stays through 0.4
    // and disappears again at 0.3999.
    for (const auto& step :
         { Step { 6.0f, true }, Step { 0.45f, true }, Step { 0.4f, true }, Step { 0.39f, false }, Step { 0.45f, false },
           Step { 0.49f, false }, Step { 0.5f, true }, Step { 0.4f, true }, Step { 0.3999f, false } })
    {
        // The first paint brings in the new cut; the second, 150 ms later, reads the settled
        // words.
        rig.paint (now, step.cut, 1250.0f);
        const auto& drawn = rig.paint (now + 150.0, step.cut, 1250.0f);
        EXPECT_EQ (drawn.opacity, 1.0f) << step.cut << " at " << now;
        EXPECT_EQ (drawn.text, UI::readoutText (step.cut, 1250.0f, false, step.shown, false))
            << step.cut << " at " << now;
        now += 300.0;
    }

    ReadoutRig frozen;
    // Frozen with no cut, the readout is still drawn.
    const auto& drawn = frozen.paint (0.0, 0.0f, 0.0f, true);
    EXPECT_EQ (drawn.text, "frozen // cut 0.0 db");
    EXPECT_TRUE (drawn.visible);

    // A state text hides a shown cut unless delta is on.
    ReadoutRig waiting;
    // The two paints are 20 ms apart on one rig.
    EXPECT_FALSE (waiting.paint (0.0, 6.0f, 1250.0f, false, "WAITING FOR AUDIO").visible);
    EXPECT_TRUE (waiting.paint (20.0, 6.0f, 1250.0f, false, "WAITING FOR AUDIO", true).visible);
}

TEST (PictureTexts, ReadoutCrossFadesWhenItsStateChanges)
{
    ReadoutRig rig;
    // At 0 ms there is no cut; at 20 ms a 6 dB cut arrives, so at 40 ms the old words are still
    // fading out.
    rig.paint (0.0, 0.0f, 0.0f);
    rig.paint (20.0, 6.0f, 1250.0f);
    const auto& early = rig.paint (40.0, 6.0f, 1250.0f);
    EXPECT_EQ (early.previousText, "cut 0.0 db");
    EXPECT_GT (early.previousOpacity, 0.0f);
    // By 400 ms, well past the cross-fade, only the new words remain.
    const auto& late = rig.paint (400.0, 6.0f, 1250.0f);
    EXPECT_TRUE (late.previousText.isEmpty());
    EXPECT_EQ (late.opacity, 1.0f);
}

TEST (PictureTexts, StateLine)
{
    // The state text is lowercased and its " / " becomes " // "; an empty text with the first flag
    // set gives the delta line.
    EXPECT_EQ (UI::stateLineText ("BYPASSED / DRY", true, true), "bypassed // dry");
    EXPECT_EQ (UI::stateLineText ("DRY / MIX 0 %", false, false), "dry // mix 0 %");
    EXPECT_EQ (UI::stateLineText ({}, true, false), "delta // only what it takes");

    ReadoutRig rig;
    const auto& drawn = rig.paint (0.0, 0.0f, 0.0f, false, "BYPASSED / DRY", true, true);
    EXPECT_EQ (drawn.stateText, "bypassed // dry");
    EXPECT_EQ (drawn.stateColour, juce::Colour (0xffd8b94a));
    // At its first frame the new state line starts invisible; by 140 ms it is fully in.
    EXPECT_EQ (drawn.stateOpacity, 0.0f);  // it flips in from an empty line
    EXPECT_EQ (rig.paint (140.0, 0.0f, 0.0f, false, "BYPASSED / DRY", true, true).stateOpacity, 1.0f);
    // The state changes at 210 ms, so its colour changes too, and the old and new lines cross-fade
    // with opacities that add up to 1.
    const auto& next = rig.paint (210.0, 0.0f, 0.0f, false, "NO INPUT");
    EXPECT_EQ (next.stateColour, juce::Colour (0xffc0c4b9));
    EXPECT_EQ (next.previousStateText, "bypassed // dry");
    EXPECT_NEAR (next.stateOpacity + next.previousStateOpacity, 1.0f, 1e-6f);
}

TEST (PictureTexts, GridLabelsRenderOncePerKey)
{
    std::vector<juce::String> labels;
    for (const double hz : { 50.0, 500.0, 1000.0, 10000.0 })
        labels.push_back (UI::gridLabelText (hz));
    EXPECT_EQ (labels, (std::vector<juce::String> { "50", "500", "1K", "10K" }));

    LayerRig rig;
    UI::FrequencyGridStage stage;
    juce::Image image (juce::Image::ARGB, 1200, 786, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // Painting the same frame twice renders the labels once; changing the needle flag makes the
    // stage render them again.
    stage.paint (g, rig.frame);
    stage.paint (g, rig.frame);
    EXPECT_EQ (stage.renderCount(), 1);
    rig.frame.needle = false;
    stage.paint (g, rig.frame);
    EXPECT_EQ (stage.renderCount(), 2);
}

TEST (PictureTexts, DomeReadoutLineJoinsStateAndReadout)
{
    // State and readout are joined by three spaces; with no state, the readout stands alone.
    EXPECT_EQ (UI::domeReadoutText ("NO INPUT", "CUT 0.0 DB"), "NO INPUT   CUT 0.0 DB");
    EXPECT_EQ (UI::domeReadoutText ({}, "CUT 4.2 DB  1.25K"), "CUT 4.2 DB  1.25K");
}
