// The NEEDLE meter bars' full rows written straight into the frame give the bytes JUCE's two fills
// give, at every level and in every state the frame can be in; the straight way is refused where
// it cannot be exact.
#include "picture/MeterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
// Pixels of every alpha under the meters, as a frame holds before they are drawn.
void fillPage (juce::Image& image)
{
    // The fill starts at x 1000, so only the area under the meters is painted; the alpha term
    // wraps modulo 256, so every alpha from 0 to 255 appears somewhere under the bars.
    for (int y = 0; y < image.getHeight(); y += 1)
        for (int x = 1000; x < image.getWidth(); ++x)
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) (x * 5), (juce::uint8) (y * 3), (juce::uint8) (x + y))
                                  .withAlpha ((juce::uint8) ((x * 11 + y * 17) & 255)));
}

// One condition of the frame under which both rigs paint the same levels.
struct State
{
    const char* what;
    float scale;
    std::function<void (juce::Graphics&)> set;
    // Whether this paint is expected to write the bar rows straight; the path clip and the scales
    // 2 and 1.5 expect JUCE's fills alone.
    bool straight;
    juce::Point<int> bufferAt;  // a window's buffer starting here (physical pixels)
    bool layer = false;  // drawn inside a transparency layer
};
}  // namespace

TEST (MeterBarRows, FullRowsStraightIntoTheFrameMatchJucesFills)
{
    const auto none = [] (juce::Graphics&) {};
    // Six states are marked straight, which is the count checked at the end.
    const std::vector<State> states = {
        { "no clip", 1.0f, none, true, {} },
        { "clip cutting the bars",
          1.0f,
          [] (juce::Graphics& g) { g.reduceClipRegion (1090, 300, 80, 120); },
          true,
          {} },
        { "clip with a hole",
          1.0f,
          [] (juce::Graphics& g)
          {
              // Two excluded rectangles leave holes, so the clip is no longer one rectangle.
              g.excludeClipRegion ({ 1100, 250, 60, 7 });
              g.excludeClipRegion ({ 1105, 400, 3, 100 });
          },
          true,
          {} },
        { "a window's buffer placed at the meters", 1.0f, none, true, { 1060, 40 } },
        { "an origin", 1.0f, [] (juce::Graphics& g) { g.setOrigin (-3, 5); }, true, {} },
        { "transparency layer", 1.0f, none, true, {}, true },
        { "path clip",
          1.0f,
          [] (juce::Graphics& g)
          {
              juce::Path p;
              p.addEllipse (1085.5f, 150.25f, 90.0f, 380.0f);
              // An ellipse with fractional edges gives pixels only partly inside the clip.
              g.reduceClipRegion (p);
          },
          false,
          {} },
        { "scale 2", 2.0f, none, false, {} },
        { "scale 1.5", 1.5f, none, false, {} },
    };
    // Levels with bar tops on and between pixels, peaks above them (dotted parts, ticks).
    const std::vector<std::array<float, 3>> levels = {
        { -59.3f, -58.0f, -70.0f }, { -40.7f, -33.3f, -45.1f }, { -20.25f, -20.25f, -12.6f }, { -6.6f, -9.9f, -3.3f },
        { -0.3f, -1.17f, -0.8f },   { 2.0f, 3.0f, 1.0f },       { -30.5f, -120.0f, -24.0f },
    };

    int straightStates = 0;
    for (const auto& st : states)
    {
        SCOPED_TRACE (st.what);
        MeterRig straightRig, jucesRig;
        // Only this rig has the straight rows turned off, so its image is the reference the other
        // must match byte for byte.
        jucesRig.column.needle.barRows.enabled = false;
        double now = 1000.0;
        for (const auto& l : levels)
        {
            // Each level is painted as a new frame, 16.7 ms after the previous one.
            auto f = quietFrame (now += 16.7);
            f.reading.rmsDbLeft = l[0];
            f.reading.rmsDbRight = l[1];
            f.reading.integrated = l[2];
            f.reading.peakDbLeft = l[0] + 6.3f;
            f.reading.peakDbRight = l[1] + 2.1f;
            // Linear peak from dB: at -20.25 the left value is 10^(-12.25 / 20), about 0.244.
            f.reading.peakSincePaintLeft = std::pow (10.0f, (l[0] + 8.0f) / 20.0f);
            f.reading.peakSincePaintRight = std::pow (10.0f, (l[1] + 4.0f) / 20.0f);
            const auto draw = [&] (MeterRig& rig)
            {
                // The image is smaller by bufferAt, so an offset buffer still ends at the frame's
                // far corner: at (1060, 40) and scale 1 it is 140 by 746.
                const int w = (int) (1200 * st.scale), h = (int) (786 * st.scale);
                juce::Image image (juce::Image::ARGB, w - st.bufferAt.x, h - st.bufferAt.y, true,
                                   juce::SoftwareImageType());
                // A buffer placed at an offset keeps the cleared pixels it was created with.
                if (st.bufferAt.isOrigin())
                    fillPage (image);
                // The origin -bufferAt maps frame coordinates into the smaller buffer.
                juce::LowLevelGraphicsSoftwareRenderer renderer (image, -st.bufferAt, { image.getBounds() });
                juce::Graphics g (renderer);
                g.addTransform (juce::AffineTransform::scale (st.scale));
                st.set (g);
                if (st.layer)
                    g.beginTransparencyLayer (0.7f);
                rig.column.paint (g, f);
                if (st.layer)
                    g.endTransparencyLayer();
                return image;
            };
            // The rows' write counter is read before and after, to tell whether this paint wrote
            // straight.
            const int before = straightRig.column.needle.barRows.writes();
            const auto got = draw (straightRig);
            const auto expected = draw (jucesRig);
            EXPECT_TRUE (sameBytes (got, expected)) << "at " << l[0] << " dB";
            const bool wrote = straightRig.column.needle.barRows.writes() > before;
            // Every left level listed lies above -60 dB, so each is checked.
            if (l[0] > -60.0f)
            {
                EXPECT_EQ (wrote, st.straight) << "at " << l[0] << " dB";
            }
        }
        // A state counts once however many of its levels wrote straight.
        straightStates += straightRig.column.needle.barRows.writes() > 0 ? 1 : 0;
    }
    EXPECT_EQ (straightStates, 6);
}
