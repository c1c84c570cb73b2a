// The level curves' own stroke: close to JUCE's curved, rounded stroke of the same width (no pixel
// far off, about the same ink), drawn only where it can write the frame itself, nothing drawn
// where it declines, and no allocation once its storage has grown.
#include "look/CurveStroke.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <random>

using namespace Wembrix::UI;

namespace
{
// A spectrum-like curve, left to right, a point every pitch pixels; with gaps when broken.
juce::Path spectrumCurve (std::mt19937& random, float width, float height, float pitch, bool broken)
{
    // Draws fall in [0, 1); every random choice below compares one of them to a threshold.
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    juce::Path curve;
    // The curve starts between 30% and 70% of the height.
    float y = height * (0.3f + 0.4f * unit (random));
    bool open = false;
    // Points run from x = 10 to just short of width - 10. For example, width 320 at pitch 1 gives
    // 300 candidate points.
    for (float x = 10.0f; x < width - 10.0f; x += pitch)
    {
        // About one step in twenty is a jump scaled by half the height; the rest are scaled by 8%.
        const float jump = unit (random) < 0.05f ? 0.5f : 0.08f;
        // Each step moves by at most half of height * jump either way, and the result is clamped 4
        // units inside the edges. At height 180 an ordinary step is at most ±7.2.
        y = juce::jlimit (4.0f, height - 4.0f, y + (unit (random) - 0.5f) * height * jump);
        // A broken curve drops about 4% of its points, and the point after each drop starts a new
        // subpath, leaving a gap.
        if (broken && unit (random) < 0.04f)
        {
            open = false;
            continue;
        }
        // The first point, and the first after a gap, begins a subpath; the others extend it.
        open ? curve.lineTo (x, y) : curve.startNewSubPath (x, y);
        open = true;
    }
    return curve;
}

// The gradient makes the blank page differ from pixel to pixel, so ink is found by comparing
// against an untouched copy.
juce::Image page (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff101214), 0.0f, 0.0f, juce::Colour (0xff302820),
                                             (float) width, (float) height, false));
    g.fillAll();
    return image;
}

struct Difference
{
    // The largest difference in any one channel, over all pixels.
    int largest = 0;  // per channel
    // differing counts pixels that differ at all between the two strokes; the ink counts are
    // pixels each stroke changed from the blank page.
    int differing = 0, inkJuce = 0, inkOwn = 0;
};

Difference compare (const juce::Image& juce, const juce::Image& own, const juce::Image& blank)
{
    Difference d;
    for (int y = 0; y < juce.getHeight(); ++y)
        for (int x = 0; x < juce.getWidth(); ++x)
        {
            // The images are walked at the size of the first one; all three come from one page
            // here.
            const auto a = juce.getPixelAt (x, y), b = own.getPixelAt (x, y), c = blank.getPixelAt (x, y);
            const int diff =
                std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                            std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
            d.largest = std::max (d.largest, diff);
            d.differing += diff > 0 ? 1 : 0;
            // Any change from the page counts as ink, however faint.
            d.inkJuce += a != c ? 1 : 0;
            d.inkOwn += b != c ? 1 : 0;
        }
    return d;
}
}  // namespace

TEST (CurveStroke, DrawsCloseToJucesCurvedRoundedStroke)
{
    struct Case
    {
        float pitch, width, scale;
        juce::Point<int> origin;
        bool broken;
    };
    const Case cases[] = {
        { 1.0f, 1.22f, 1.0f, {}, false },
        { 2.0f, 1.22f, 1.0f, { 30, 12 }, false },
        { 1.0f, 0.98f, 1.0f, {}, true },
        { 1.0f, 1.0f, 2.0f, { -40, -20 }, false },
        { 0.5f, 2.45f, 2.0f, {}, true },
        { 3.0f, 1.5f, 1.0f, { 7, 3 }, false },
        { 1.0f, 1.22f, 4.0f, { -2, -1 }, false },
    };
    // A fixed seed gives the same curves on every run.
    std::mt19937 random (17);
    // One stroke object serves every case, so its storage carries over from case to case.
    CurveStroke stroke;
    int worst = 0;
    for (const auto& c : cases)
        for (int round = 0; round < 3; ++round)
        {
            constexpr int width = 320, height = 180;
            // The curve is built in user units, frame size divided by scale, so after the
            // transform it spans the 320 x 180 frame. At scale 4 that is 80 x 45.
            const auto curve = spectrumCurve (random, width / c.scale, height / c.scale, c.pitch, c.broken);
            // Partial alpha makes both strokes blend with the gradient rather than cover it.
            const auto colour = juce::Colour (0xfff0ead8).withAlpha (0.8f);
            const auto blank = page (width, height);
            auto byJuce = blank.createCopy(), byOwn = blank.createCopy();
            {
                juce::Graphics g (byJuce);
                // Both frames get the same clip, x 5 to 305 and y 8 to 168; row 7, checked below,
                // lies just above it.
                g.reduceClipRegion (5, 8, 300, 160);
                // The origin shifts before the scale applies; the negative origins push part of
                // the curve out of the clip.
                g.setOrigin (c.origin);
                g.addTransform (juce::AffineTransform::scale (c.scale));
                g.setColour (colour);
                g.strokePath (
                    curve, juce::PathStrokeType (c.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
            {
                juce::Graphics g (byOwn);
                g.reduceClipRegion (5, 8, 300, 160);
                g.setOrigin (c.origin);
                g.addTransform (juce::AffineTransform::scale (c.scale));
                // Every case here is expected to be accepted; a decline stops the test.
                ASSERT_TRUE (stroke.stroke (g, curve, c.width, colour));
            }
            const auto d = compare (byJuce, byOwn, blank);
            // Edge pixels differ by a part of the colour; no pixel is lit or dark where the other
            // draws the opposite, and the ink covers about the same pixels.
            EXPECT_LE (d.largest, 96) << "case " << (&c - cases);
            // Makes sure the reference actually drew, so the ink ratio below means something.
            EXPECT_GT (d.inkJuce, 200);
            // For example, 1000 reference ink pixels allows 850 to 1150 of its own.
            EXPECT_NEAR ((double) d.inkOwn / d.inkJuce, 1.0, 0.15) << "case " << (&c - cases);
            // Nothing outside the clip.
            for (int x = 0; x < width; ++x)
                ASSERT_EQ (byOwn.getPixelAt (x, 7), blank.getPixelAt (x, 7));
            // The worst difference over all 21 strokes, 7 cases of 3 rounds each.
            worst = std::max (worst, d.largest);
        }
    EXPECT_GT (worst, 0);  // it is an own stroke, not JUCE's
}

TEST (CurveStroke, DeclinesWhatItCannotDrawAndDrawsNothingThen)
{
    // A plain two-segment, left-to-right path; each case below changes one thing from it or from
    // its frame.
    juce::Path line;
    line.startNewSubPath (10.0f, 10.0f);
    line.lineTo (50.0f, 40.0f);
    line.lineTo (90.0f, 20.0f);
    // Its x runs backwards, from 90 to 50.
    juce::Path backwards;
    backwards.startNewSubPath (90.0f, 10.0f);
    backwards.lineTo (50.0f, 40.0f);
    // The same line, followed by a quadratic segment.
    juce::Path curved (line);
    curved.quadraticTo (100.0f, 30.0f, 110.0f, 50.0f);
    juce::Path pathClip;
    // An ellipse, so the clip is not made of rectangles.
    pathClip.addEllipse (0.0f, 0.0f, 100.0f, 60.0f);

    struct Case
    {
        const char* name;
        juce::Image::PixelFormat format;
        float scale;
        const juce::Path* path;
        bool clipToPath, twoRectangles;
    };
    const Case cases[] = {
        { "RGB frame", juce::Image::RGB, 1.0f, &line, false, false },
        { "scale 1.5", juce::Image::ARGB, 1.5f, &line, false, false },
        { "right to left", juce::Image::ARGB, 1.0f, &backwards, false, false },
        { "a curve in the path", juce::Image::ARGB, 1.0f, &curved, false, false },
        { "path clip", juce::Image::ARGB, 1.0f, &line, true, false },
        { "two clip rectangles", juce::Image::ARGB, 1.0f, &line, false, true },
    };
    CurveStroke stroke;
    for (const auto& c : cases)
    {
        juce::Image image (c.format, 120, 80, true, juce::SoftwareImageType());
        const auto before = image.createCopy();
        {
            juce::Graphics g (image);
            if (c.clipToPath)
                g.reduceClipRegion (pathClip);
            if (c.twoRectangles)
                g.excludeClipRegion ({ 40, 0, 10, 80 });
            g.addTransform (juce::AffineTransform::scale (c.scale));
            // Each case must be declined with false.
            EXPECT_FALSE (stroke.stroke (g, *c.path, 1.2f, juce::Colours::white)) << c.name;
        }
        // Every pixel must match the copy taken before the call: a decline draws nothing.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x)
                ASSERT_EQ (image.getPixelAt (x, y), before.getPixelAt (x, y)) << c.name;
    }
}

TEST (CurveStroke, RepeatedStrokesAllocateNothing)
{
    std::mt19937 random (23);
    auto image = page (400, 200);
    juce::Graphics g (image);
    std::vector<juce::Path> curves;
    for (int i = 0; i < 6; ++i)
        curves.push_back (spectrumCurve (random, 400.0f, 200.0f, 1.0f + (float) (i % 3), i % 2 == 1));
    CurveStroke stroke;
    for (const auto& curve : curves)  // the storage grows to the longest
        stroke.stroke (g, curve, 1.22f, juce::Colours::white);
    // Allocations are counted only from here, after the warm-up strokes.
    Wembrix::Testing::ScopedAllocationCounter counter;
    for (int n = 0; n < 3; ++n)
        for (const auto& curve : curves)
            EXPECT_TRUE (stroke.stroke (g, curve, 1.22f, juce::Colours::white));
    EXPECT_EQ (counter.count(), 0u);
}
