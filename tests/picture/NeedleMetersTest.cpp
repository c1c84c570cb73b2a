// The NEEDLE meter column drawn without an editor: bar tops at their levels, nothing at or below
// -60 dB, the hold ticks with their intake, hold and fall, the clip lamps, the dotted peak parts
// and the hold end the repaint decision waits for.
#include "picture/MeterBarGeometry.h"
#include "picture/MeterLayout.h"
#include "picture/MeterTestSupport.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
const juce::Rectangle<float> column { 1080.0f, 62.0f, 96.0f, 544.0f };
const auto wellLeft = meterBarRect (column, 12.0f, false);
const auto wellRight = meterBarRect (column, 12.0f, true);

juce::Rectangle<float> channelBar (int ch, float scale = 1.0f)
{
    juce::Rectangle<float> bars[2];
    splitMeterBar (wellLeft, scale, 12.0f, bars[0], bars[1]);
    return bars[ch];
}

int barTop (const juce::Image& image, juce::Rectangle<float> bar)
{
    return firstInkRow (image, (int) bar.getCentreX(), (int) bar.getY() - 4, (int) bar.getBottom() + 1);
}

// The first row in the bar's middle column holding the tick ink, scaled by 0.97, of colour.
int tickRow (const juce::Image& image, juce::Rectangle<float> bar, juce::Colour colour)
{
    const auto ink = juce::Colour::fromFloatRGBA (colour.getFloatRed() * 0.97f, colour.getFloatGreen() * 0.97f,
                                                  colour.getFloatBlue() * 0.97f, 1.0f);
    for (int y = (int) bar.getY(); y < (int) bar.getBottom(); ++y)
        if (pixelsNear (image, { (int) bar.getCentreX(), y, 1, 1 }, ink, 3) > 0)
            return y;
    return -1;
}

const juce::Colour tickInk { 0xffe4e5e1 }, clipRed { 0xffff6568 }, ground { 0xff181a15 };
}  // namespace

TEST (NeedleMeters, BarTopsSitAtTheirLevels)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        MeterRig rig;
        auto f = quietFrame (1000.0);
        f.reading.rmsDbLeft = -20.0f;
        f.reading.rmsDbRight = -30.0f;
        f.reading.integrated = -14.0f;
        // The first paint shows the targets at once.
        const auto image = rig.paint (f, scale);
        const auto probe = [&] (juce::Rectangle<float> bar, float dB)
        {
            const float expected = meterY (bar, dB) * scale;
            EXPECT_NEAR ((float) barTop (image, bar * scale), expected, 1.0f) << dB << " at x" << scale;
        };
        probe (channelBar (0, scale), -20.0f);
        probe (channelBar (1, scale), -30.0f);
        probe (wellRight, -14.0f);
        // The loudness bar's top unit is solid gradient; the checker starts under it.
        const int top = barTop (image, wellRight * scale);
        EXPECT_EQ (pixelsNear (image, { (int) (wellRight.getX() * scale) + 2, top + (int) scale + 2, 8, 1 }, ground, 2),
                   4)
            << scale;
    }
}

TEST (NeedleMeters, NoBarAtOrBelowMinus60AndAFullBarAbove0)
{
    MeterRig rig;
    auto f = quietFrame (1000.0);
    f.reading.rmsDbLeft = -60.0f;
    f.reading.rmsDbRight = 3.0f;
    f.reading.integrated = -100.0f;
    const auto image = rig.paint (f);
    EXPECT_EQ (barTop (image, channelBar (0)), -1);
    EXPECT_EQ (barTop (image, wellRight), -1);
    EXPECT_NEAR (barTop (image, channelBar (1)), wellLeft.getY(), 1.0f);
}

TEST (NeedleMeters, HoldTickIntakeHoldAndFall)
{
    MeterRig rig;
    auto f = quietFrame (1000.0);
    f.reading.peakDbLeft = f.reading.peakDbRight = -40.0f;
    // The first paint takes no peak: there is no earlier intake.
    f.reading.peakSincePaintLeft = 0.5f;
    rig.paint (f);
    EXPECT_EQ (rig.column.needle.holds[0].count, 0);
    EXPECT_EQ (rig.column.holdEnd(), -1.0);

    // -10 dB arrives: held 1500 ms, the repaint time published, the tick drawn there.
    f.now = 1016.0;
    f.reading.peakSincePaintLeft = std::pow (10.0f, -0.5f);
    auto image = rig.paint (f);
    EXPECT_NEAR (rig.column.needle.hold[0], -10.0f, 1e-4);
    EXPECT_EQ (rig.column.needle.hold[1], -40.0f);  // the right shows its smoothed peak
    EXPECT_EQ (rig.column.holdEnd(), 2516.0);
    const auto bar = channelBar (0);
    EXPECT_NEAR (tickRow (image, bar, tickInk), meterY (bar, -10.0f) - 1.5f, 1.5f);

    f.reading.peakSincePaintLeft = 0.0f;
    for (const auto& [now, level] : { std::pair { 2500.0, -10.0f }, std::pair { 3016.0, -25.0f } })
    {
        f.now = now;
        rig.paint (f);
        EXPECT_NEAR (rig.column.needle.hold[0], level, 1e-3) << now;
    }
    // Fallen to the smoothed peak: the peak shows, nothing held.
    f.now = 3700.0;
    rig.paint (f);
    EXPECT_EQ (rig.column.needle.hold[0], -40.0f);
    EXPECT_EQ (rig.column.holdEnd(), -1.0);

    // After 5 s without a paint the peaks gathered meanwhile carry the last intake's time: they
    // show already falling.
    f.now = 8700.0;
    f.reading.peakSincePaintLeft = std::pow (10.0f, -0.3f);
    rig.paint (f);
    // -6 dB stamped 5000 ms ago is now at -111 dB: dropped, the smoothed peak shows.
    EXPECT_EQ (rig.column.needle.hold[0], -40.0f);
    EXPECT_EQ (rig.column.needle.holds[0].count, 0);
}

TEST (NeedleMeters, ClipTurnsTheChannelTickRedAndFadesAfterTheHold)
{
    MeterRig rig;
    auto f = quietFrame (1000.0);
    f.reading.peakDbLeft = f.reading.peakDbRight = -12.0f;
    f.reading.clipHoldLeft = 3.0f;
    auto image = rig.paint (f);
    EXPECT_GE (tickRow (image, channelBar (0), clipRed), 0);
    EXPECT_EQ (tickRow (image, channelBar (0), tickInk), -1);
    EXPECT_GE (tickRow (image, channelBar (1), tickInk), 0);  // the right is unaffected

    f.reading.clipHoldLeft = 0.0f;
    f.now = 1100.0;
    rig.paint (f);
    EXPECT_EQ (rig.clipLeft.value, 1.0f);  // the fade starts when the hold has run out
    f.now = 1200.0;
    rig.paint (f);
    EXPECT_NEAR (rig.clipLeft.value, 0.5f, 1e-4);  // smoothstep halfway down 200 ms
    f.now = 1300.0;
    image = rig.paint (f);
    EXPECT_EQ (rig.clipLeft.value, 0.0f);
    EXPECT_GE (tickRow (image, channelBar (0), tickInk), 0);
}

TEST (NeedleMeters, DottedPeakPartOnlyAboveTheLevel)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        MeterRig rig;
        auto f = quietFrame (1000.0);
        f.reading.rmsDbLeft = f.reading.rmsDbRight = -30.0f;
        f.reading.peakDbLeft = -12.0f;  // above the level: dotted from the tick down to the bar
        f.reading.peakDbRight = -36.0f;  // below it: nothing above the bar
        const auto image = rig.paint (f, scale);
        const auto rows = [&] (int ch)
        {
            const auto bar = channelBar (ch, scale);
            const int top = (int) std::ceil ((meterY (bar, -12.0f) + 3.0f) * scale);
            const int bottom = (int) std::floor (meterY (bar, -30.0f) * scale) - 1;
            return juce::Rectangle<int> ((int) std::ceil (bar.getX() * scale), top,
                                         (int) std::floor (bar.getWidth() * scale) - 1, bottom - top);
        };
        const auto left = rows (0);
        const int area = left.getWidth() * left.getHeight();
        // Ground with one lit block in every four.
        EXPECT_NEAR (pixelsNear (image, left, ground, 2), area * 3 / 4, area / 10) << scale;
        EXPECT_GT (inkCount (image, 200, left), area * 9 / 10) << scale;
        EXPECT_EQ (inkCount (image, 0, rows (1)), 0) << scale;
    }
}

TEST (NeedleMeters, CheckerAndDotsAreCachedAndSnapToPhysicalPixels)
{
    MeterRig rig;
    auto f = quietFrame (1000.0);
    f.reading.rmsDbLeft = f.reading.rmsDbRight = -30.0f;
    f.reading.peakDbLeft = -12.0f;
    f.reading.integrated = -20.0f;
    const auto first = rig.paint (f);
    for (int i = 1; i <= 10; ++i)
    {
        f.now += 16.0;
        f.reading.rmsDbLeft = -30.0f + 0.37f * (float) i;  // a moving level
        rig.paint (f);
    }
    EXPECT_EQ (rig.column.needle.pattern.renders, 1);
    EXPECT_EQ (rig.column.needle.peakDots.renders, 1);
    // A scale change draws both again.
    rig.paint (f, 2.0f);
    EXPECT_EQ (rig.column.needle.pattern.renders, 2);
    EXPECT_EQ (rig.column.needle.peakDots.renders, 2);

    // The checker of a bar is the same pattern whatever its level: absolute pixels.
    const auto bar = channelBar (1);
    auto g = quietFrame (1000.0);
    g.reading.rmsDbRight = -10.0f;
    MeterRig other;
    const auto second = other.paint (g);
    const int y0 = (int) meterY (bar, -30.0f) + 4;
    for (int y = y0; y < y0 + 4; ++y)
        for (int x = (int) bar.getX() + 1; x < (int) bar.getRight() - 1; ++x)
            EXPECT_EQ (first.getPixelAt (x, y) == ground, second.getPixelAt (x, y) == ground) << x << " " << y;
}
