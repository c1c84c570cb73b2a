// The DOME meter column's cheaper ways to the same pixels: level layer cells worked out without a
// drawing context against the layer drawn and pixelated as before, and the column written straight
// into the frame against the column drawn through its images.
#include "look/LookTestSupport.h"
#include "picture/DomeMeters.h"
#include "picture/MeterLayerCells.h"
#include "picture/MeterLayout.h"
#include "picture/MeterTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <random>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

TEST (MeterLayerCells, LightTheCellsThePixelatedLayerLights)
{
    // Random geometry (fractional places, pitches below and above one cell per pixel) and levels
    // (no level, the -60 dB floor, above 0 dB, the peak above, between and below the RMS), both
    // fades: byte for byte the image renderMeterLayerPixelated makes.
    std::mt19937 random (3915);
    const auto uniform = [&] (float a, float b) { return std::uniform_real_distribution<float> (a, b) (random); };
    const auto level = [&]
    {
        switch (std::uniform_int_distribution<int> (0, 7) (random))
        {
            case 0: return -200.0f;
            case 1: return meterNoLevelDb;
            case 2: return std::round (uniform (-61.0f, 3.0f) / 0.05f) * 0.05f;
            case 3: return uniform (-60.0f, -59.0f);
            default: return std::round (uniform (-60.0f, 0.0f) / 0.05f) * 0.05f;
        }
    };
    // One per fade for all, as a paint keeps them: nothing of an earlier geometry or level may
    // survive, and the cells under the levels come from the full layer.
    MeterLayerCells falling, rising;
    int lit = 0;
    for (int i = 0; i < 150; ++i)
    {
        const float width = i % 4 == 0 ? 1200.0f : uniform (700.0f, 2900.0f);
        const float c = width / 100.0f;
        const float pitch = i % 5 == 0 ? uniform (0.4f, 4.0f) : std::max (1.0f, 0.078f * c);
        auto column = meterColumnRect (width);
        if (i % 3 == 0)
            column = column.withX (column.getX() + uniform (-3.0f, 3.0f)).withY (column.getY() + uniform (-3.0f, 3.0f));
        const auto layout = meterLayout (column, c);
        const float halfWidth = (layout.leftBar.getWidth() - std::max (3.0f * pitch, 3.0f)) / 2.0f;
        for (int set = 0; set < 8; ++set)
        {
            const DomeLevels levels { layout.barArea,
                                      layout.leftBar,
                                      layout.rightBar,
                                      layout.leftBar.withWidth (halfWidth),
                                      layout.leftBar.withLeft (layout.leftBar.getRight() - halfWidth),
                                      pitch,
                                      level(),
                                      level(),
                                      level(),
                                      level() };
            for (const auto fade : { MeterFade::falling, MeterFade::rising })
            {
                auto& cells = fade == MeterFade::falling ? falling : rising;
                const auto colour = juce::Colour ((juce::uint32) random() | 0xff000000u);
                juce::Image before, after;
                renderMeterLayerPixelated (levels, before, fade, colour);
                ASSERT_TRUE (cells.render (levels, fade)) << i;
                cells.toImage (after, colour);
                ASSERT_EQ (bytesOf (after), bytesOf (before))
                    << i << " " << set << " width " << width << " pitch " << pitch;
                lit += inkCount (after);
            }
        }
    }
    EXPECT_GT (lit, 100000);

    // Moving levels at one geometry, as paint after paint: nothing allocated.
    const auto layout = meterLayout (meterColumnRect (1200.0f), 12.0f);
    DomeLevels moving { layout.barArea, layout.leftBar, layout.rightBar, layout.leftBar.withWidth (10.98f),
                        layout.leftBar.withLeft (layout.leftBar.getRight() - 10.98f) };
    falling.render (moving, MeterFade::falling);
    {
        Wembrix::Testing::ScopedAllocationCounter counter;
        for (int i = 0; i < 50; ++i)
        {
            moving.peak = -3.0f - 0.05f * (float) i;
            moving.rmsLeft = -20.0f + 0.35f * (float) i;
            moving.rmsRight = -40.0f + 0.5f * (float) i;
            moving.shortTerm = -10.0f - 0.6f * (float) i;
            falling.render (moving, MeterFade::falling);
        }
        EXPECT_EQ (counter.count(), 0u);
    }
    // A layer it cannot follow says so.
    DomeLevels broken;
    broken.barArea = { 0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 10.0f };
    EXPECT_FALSE (falling.render (broken, MeterFade::falling));
}

TEST (DomeMeters, StraightIntoTheFrameDrawsWhatTheImagesDraw)
{
    juce::Image page;
    // The column through its images and straight into the frame, over frames whose levels move, in
    // frames of both pixel formats on a busy page and in the states a paint may meet: byte for byte
    // the same, and straight exactly where both layers are plain blits.
    const struct
    {
        const char* name;
        float width, scale;
        std::function<void (juce::Graphics&)> state;
        bool straight;
    } cases[] = {
        { "1200", 1200.0f, 1.0f, {}, true },
        { "1000", 1000.0f, 1.0f, {}, true },
        { "inside a clip", 1200.0f, 1.0f, [] (juce::Graphics& g) { g.reduceClipRegion (1000, 40, 190, 700); }, true },
        { "clip cuts the column", 1200.0f, 1.0f, [] (juce::Graphics& g) { g.reduceClipRegion (1000, 300, 190, 100); },
          false },
        { "clip with a hole", 1200.0f, 1.0f,
          [] (juce::Graphics& g) {
              g.excludeClipRegion ({ 1100, 300, 4, 4 });
          },
          false },
        { "path clip", 1200.0f, 1.0f,
          [] (juce::Graphics& g)
          {
              juce::Path p;
              p.addEllipse (900, 0, 400, 800);
              g.reduceClipRegion (p);
          },
          false },
        { "origin", 1200.0f, 1.0f, [] (juce::Graphics& g) { g.setOrigin (-7, 3); }, true },
        { "scale 2", 1200.0f, 2.0f, {}, false },
        { "resampled", 1200.0f, 1.0f, [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (1.01f)); },
          false },
        { "2400", 2400.0f, 1.0f, {}, false },
        { "half opacity set", 1200.0f, 1.0f, [] (juce::Graphics& g) { g.setOpacity (0.5f); }, true },
        { "in a layer", 1200.0f, 1.0f, [] (juce::Graphics& g) { g.beginTransparencyLayer (0.6f); }, true },
        { "off the frame", 1200.0f, 1.0f, [] (juce::Graphics& g) { g.setOrigin (60, 0); }, false },
    };
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
        {
            const auto paintFrames = [&c, &page, format] (bool straight)
            {
                MeterRig rig;
                rig.column.dome.straightAllowed = straight;
                std::vector<std::vector<uint8_t>> frames;
                std::mt19937 random (39);
                const auto uniform = [&] (float a, float b)
                { return std::uniform_real_distribution<float> (a, b) (random); };
                auto f = quietFrame (1000.0, false, c.width);
                for (int i = 0; i < 12; ++i)
                {
                    f.now += 16.0;
                    f.reading.rmsDbLeft = uniform (-62.0f, 2.0f);
                    f.reading.rmsDbRight = i == 3 ? -120.0f : uniform (-62.0f, 2.0f);
                    f.reading.shortTerm = uniform (-62.0f, 2.0f);
                    f.reading.peakDb = uniform (-40.0f, 3.0f);
                    f.reading.peakDbLeft = f.reading.peakDb;
                    f.reading.peakDbRight = uniform (-40.0f, 0.0f);
                    f.reading.integrated = uniform (-40.0f, -5.0f);
                    f.reading.clipLatched = i % 4 == 1;
                    const int w = juce::roundToInt (c.width * c.scale),
                              h = juce::roundToInt (c.width * 786.0f / 1200.0f * c.scale);
                    if (! page.isValid() || page.getFormat() != format || page.getWidth() != w)
                    {
                        page = juce::Image (format, w, h, true, juce::SoftwareImageType());
                        juce::Graphics g (page);
                        g.setGradientFill (juce::ColourGradient (juce::Colours::darkred, 0, 0,
                                                                 juce::Colours::teal.withAlpha (0.6f), (float) w,
                                                                 (float) h, false));
                        g.fillAll();
                    }
                    // Every third frame on another page: what lies under the column changes.
                    auto image = page.createCopy();
                    if (i % 3 == 2)
                        juce::Graphics (image).fillAll (juce::Colour (0x80406080u + (juce::uint32) i));
                    {
                        juce::Graphics g (image);
                        if (c.scale != 1.0f)
                            g.addTransform (juce::AffineTransform::scale (c.scale));
                        const juce::Graphics::ScopedSaveState saved (g);
                        if (c.state)
                            c.state (g);
                        rig.column.paint (g, f);
                        if (straight)
                        {
                            EXPECT_EQ (rig.column.dome.wroteStraight, c.straight) << c.name << " " << (int) format;
                        }
                        if (c.name == juce::String ("in a layer"))
                            g.endTransparencyLayer();
                    }
                    frames.push_back (bytesOf (image));
                }
                return frames;
            };
            const auto straight = paintFrames (true), images = paintFrames (false);
            for (size_t i = 0; i < straight.size(); ++i)
                ASSERT_TRUE (straight[i] == images[i]) << c.name << " " << (int) format << " frame " << i;
        }
}
