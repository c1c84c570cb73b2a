// The meter readouts: their texts and captions, the NEEDLE peak text's 100 ms hold and its clip
// red, the hovered loudness word, the cached images, and the DOME readout block.
#include "picture/MeterReadouts.h"
#include "picture/MeterTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
const juce::Colour clipRed { 0xffff6568 };

int redInPeakValue (const juce::Image& image)
{
    return pixelsNear (image, needleValueBox (1200.0f, 0).getSmallestIntegerContainer(), clipRed, 40);
}
}  // namespace

TEST (MeterReadouts, Texts)
{
    const struct
    {
        float dB;
        const char* value;
        const char* gain;
    } cases[] = { { -60.0f, "--", "-60.0" },  { -59.9f, "-59.9", "-59.9" }, { -14.0f, "-14.0", "-14.0" },
                  { 0.0f, "0.0", "+0.0" },    { 3.46f, "3.5", "+3.5" },     { -3.0f, "-3.0", "-3.0" },
                  { -120.0f, "--", "-120.0" } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (meterValueText (c.dB), c.value) << c.dB;
        EXPECT_EQ (outputGainText (c.dB), c.gain) << c.dB;
    }
    EXPECT_EQ (meterValueText (std::numeric_limits<float>::quiet_NaN()), "--");

    const struct
    {
        int mode;
        const char *needle, *dome;
    } captions[] = {
        { 1, "lufs s", "LUFS S" }, { 2, "lufs m", "LUFS M" }, { 0, "lufs", "LUFS I" }, { 7, "lufs", "LUFS I" }
    };
    for (const auto& c : captions)
    {
        EXPECT_EQ (loudnessCaption (c.mode, true), c.needle) << c.mode;
        EXPECT_EQ (loudnessCaption (c.mode, false), c.dome) << c.mode;
    }
    // The loudness word's box is the mode word's press zone.
    EXPECT_EQ (needleCaptionBox (1200.0f, 1), (juce::Rectangle<float> { 1128.0f, 570.3f, 44.0f, 15.6f }));
    EXPECT_EQ (needleValueBox (2400.0f, 0), (juce::Rectangle<float> { 2168.0f, 1102.888f, 88.0f, 36.0f }));
}

TEST (MeterReadouts, PeakTextHoldsFor100MsAndTurnsRedAtOnce)
{
    MeterReadouts readouts;
    auto f = quietFrame (1000.0);
    const auto step = [&] (double now, float linear)
    {
        f.now = now;
        f.reading.maxSinceClear = linear;
        return drawnImage (1200, 786, [&] (juce::Graphics& g) { readouts.paintNeedle (g, f); });
    };
    const float minus6 = 0.5012f, minus10 = 0.3162f, minus20 = 0.1f;

    EXPECT_EQ (redInPeakValue (step (1000.0, 0.0f)), 0);
    EXPECT_EQ (readouts.peak.text, "--");  // nothing since the last click
    step (1010.0, minus20);
    EXPECT_EQ (readouts.peak.text, "-20.0");  // a change from "--" shows at once
    step (1060.0, minus10);
    EXPECT_EQ (readouts.peak.text, "-20.0");  // held
    step (1110.0, minus10);
    EXPECT_EQ (readouts.peak.text, "-10.0");
    // Full scale: red at once although the last text is only 10 ms old.
    auto image = step (1120.0, 1.0f);
    EXPECT_EQ (readouts.peak.text, "0.0");
    EXPECT_GT (redInPeakValue (image), 10);
    // It stays red until a later text below 0 dB is taken.
    image = step (1160.0, minus6);
    EXPECT_EQ (readouts.peak.text, "0.0");
    EXPECT_GT (redInPeakValue (image), 10);
    image = step (1220.0, minus6);
    EXPECT_EQ (readouts.peak.text, "-6.0");
    EXPECT_EQ (redInPeakValue (image), 0);
    // A cleared maximum shows "--" at once; a clock that went back never holds.
    step (1230.0, 0.0f);
    EXPECT_EQ (readouts.peak.text, "--");
    step (1240.0, minus20);
    step (1200.0, minus10);
    EXPECT_EQ (readouts.peak.text, "-10.0");
}

TEST (MeterReadouts, NeedleImageIsCachedAndFollowsTheHoveredWord)
{
    MeterReadouts readouts;
    auto f = quietFrame (1000.0);
    f.reading.integrated = -14.04f;
    const auto paint = [&] { return drawnImage (1200, 786, [&] (juce::Graphics& g) { readouts.paintNeedle (g, f); }); };
    const auto word = needleCaptionBox (1200.0f, 1);
    const auto captionArea = word.getSmallestIntegerContainer();
    const juce::Colour dim { 0xff737c69 }, mid { 0xffc0c4b9 };

    auto image = paint();
    EXPECT_GT (pixelsNear (image, captionArea, dim, 12), 0);
    paint();
    EXPECT_EQ (readouts.needleImage.renders, 1);

    f.pointer = word.getCentre();
    image = paint();
    EXPECT_TRUE (readouts.wordHovered);
    EXPECT_EQ (readouts.needleImage.renders, 2);
    EXPECT_GT (pixelsNear (image, captionArea, mid, 12), 0);
    EXPECT_EQ (pixelsNear (image, captionArea, dim, 12), 0);
    // Edges are half-open; an open sheet takes the hover away.
    f.pointer = { word.getRight(), word.getCentreY() };
    paint();
    EXPECT_FALSE (readouts.wordHovered);
    f.pointer = word.getCentre();
    f.overlayOpen = true;
    paint();
    EXPECT_FALSE (readouts.wordHovered);
}

TEST (MeterReadouts, DomeBlockInkAndCache)
{
    MeterReadouts readouts;
    auto f = quietFrame (1000.0, false);
    f.reading.rmsDb = -17.0f;
    f.reading.integrated = -14.0f;
    const auto paint = [&] { return drawnImage (1200, 786, [&] (juce::Graphics& g) { readouts.paintDome (g, f); }); };
    // RMS in the first row's left half, loudness right, the gain below; nothing outside the part.
    auto image = paint();
    EXPECT_GT (inkCount (image, 60, { 1080, 548, 48, 18 }), 20);
    EXPECT_GT (inkCount (image, 60, { 1128, 548, 48, 18 }), 20);
    EXPECT_GT (inkCount (image, 60, { 1080, 578, 96, 17 }), 10);
    EXPECT_EQ (inkCount (image, 0, { 1080, 62, 96, 485 }), 0);
    paint();
    EXPECT_EQ (readouts.domeImage.renders, 1);

    // The clip latch turns the RMS red; dragging the trim lights the gain in the accent.
    f.reading.clipLatched = true;
    image = paint();
    EXPECT_GT (pixelsNear (image, { 1080, 548, 48, 18 }, clipRed, 30), 5);
    f.trimDragging = true;
    image = paint();
    EXPECT_GT (pixelsNear (image, { 1080, 578, 96, 17 }, f.look.palette.accent, 30), 5);
    EXPECT_EQ (readouts.domeImage.renders, 3);
}
