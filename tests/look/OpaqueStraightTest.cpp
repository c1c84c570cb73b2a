// Opaque images copied straight into the frame give the bytes JUCE's own draw gives, in every
// state the frame can be in: the straight copy is taken where it can be and refused elsewhere.
#include "LookTestSupport.h"
#include "look/OpaqueCopy.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
// An image of noise-like colours, opaque (RGB, or ARGB with alpha 255 everywhere).
juce::Image opaqueImage (juce::Image::PixelFormat format, int w, int h, int seed)
{
    // The image is not cleared because the loop below sets every pixel, and a Colour built from
    // three bytes has alpha 255, so an ARGB image comes out opaque as well as an RGB one.
    juce::Image image (format, w, h, false, juce::SoftwareImageType());
    // Each channel wraps through the uint8 cast, so the colours repeat. For example, x = 40, y = 2
    // and seed 0 give red 280 + 6 = 286, which is stored as 30.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) (x * 7 + y * 3 + seed), (juce::uint8) (y * 13 + seed),
                                            (juce::uint8) (x * y + seed)));
    return image;
}

// A frame already holding pixels of every alpha, as a window's buffer may.
juce::Image page (juce::Image::PixelFormat format, int w, int h)
{
    // Alpha is (11x + 17y) & 255, so alpha varies over the page from 0 to 255. For example, (1, 1)
    // gets 28 and (0, 15) gets 255.
    juce::Image image (format, w, h, true, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) (x * 5), (juce::uint8) (y * 3), (juce::uint8) (x + y))
                                  .withAlpha ((juce::uint8) ((x * 11 + y * 17) & 255)));
    return image;
}

// One drawing situation. The test runs each case once with an ARGB source image and once with an
// RGB one.
struct Case
{
    const char* what;
    float scale;  // the frame's display scale
    juce::Point<int> at;  // physical pixels
    juce::Rectangle<int> source;  // empty: the whole image
    std::function<void (juce::Graphics&)> state;  // clip, origin or layer set up before the draw
    // What copyOpaqueStraight must return. When it is false, the JUCE draw below fills in, and the
    // bytes must still match.
    bool straight;  // the copy goes straight
    // The format of the page drawn into, not of the image being copied.
    juce::Image::PixelFormat frame = juce::Image::ARGB;
    bool layer = false;  // drawn inside a transparency layer
};
}  // namespace

// For each case, the same page is drawn twice: once through JUCE's draw only, and once trying the
// straight copy first. The bytes must be equal, and the straight copy must be taken exactly when
// the case says so.
TEST (OpaqueStraight, CopiesTheBytesJucesDrawWritesOrRefuses)
{
    const auto none = [] (juce::Graphics&) {};
    // Five cases must be refused: scale 1.5, a path clip, a rotation, a half-pixel translation and
    // an RGB frame. All others expect the straight copy, including an empty clip, an image wholly
    // off the frame and a transparency layer.
    const std::vector<Case> cases = {
        { "whole, no clip", 1.0f, { 10, 6 }, {}, none, true },
        { "a part, placed elsewhere", 1.0f, { 3, 40 }, { 7, 5, 30, 11 }, none, true },
        { "clip inside", 1.0f, { 10, 6 }, {}, [] (juce::Graphics& g) { g.reduceClipRegion (20, 10, 17, 9); }, true },
        { "clip cutting the image",
          1.0f,
          { 10, 6 },
          {},
          [] (juce::Graphics& g) { g.reduceClipRegion (40, 0, 100, 20); },
          true },
        { "clip with a hole",
          1.0f,
          { 10, 6 },
          {},
          [] (juce::Graphics& g)
          {
              // Each exclusion turns the clip into a rectangle list with a hole. The second one
              // cuts a strip across the whole frame.
              g.excludeClipRegion ({ 25, 12, 9, 7 });
              g.excludeClipRegion ({ 0, 30, 200, 3 });
          },
          true },
        { "clip list of two",
          1.0f,
          { 10, 6 },
          {},
          [] (juce::Graphics& g)
          {
              // Two disjoint rectangles, so the clip is a list rather than a single rectangle.
              juce::RectangleList<int> list;
              list.add ({ 12, 8, 10, 30 });
              list.add ({ 50, 20, 30, 4 });
              g.reduceClipRegion (list);
          },
          true },
        { "clip away from the image",
          1.0f,
          { 10, 6 },
          {},
          [] (juce::Graphics& g) { g.reduceClipRegion (100, 60, 10, 10); },
          true },
        { "empty clip", 1.0f, { 10, 6 }, {}, [] (juce::Graphics& g) { g.reduceClipRegion (0, 0, 0, 0); }, true },
        { "an origin", 1.0f, { 10, 6 }, {}, [] (juce::Graphics& g) { g.setOrigin (7, -3); }, true },
        { "partly off the frame", 1.0f, { -20, 50 }, {}, none, true },
        { "wholly off the frame", 1.0f, { 300, 6 }, {}, none, true },
        { "scale 2", 2.0f, { 10, 6 }, {}, [] (juce::Graphics& g) { g.reduceClipRegion (3, 2, 40, 25); }, true },
        { "scale 2, a part at an odd pixel", 2.0f, { 13, 7 }, { 5, 3, 21, 17 }, none, true },
        { "scale 1.5", 1.5f, { 10, 6 }, {}, none, false },
        { "path clip",
          1.0f,
          { 10, 6 },
          {},
          [] (juce::Graphics& g)
          {
              // An ellipse at fractional coordinates gives a clip with partly covered edge pixels,
              // which a list of whole-pixel rectangles cannot describe.
              juce::Path p;
              p.addEllipse (15.3f, 8.7f, 50.0f, 30.0f);
              g.reduceClipRegion (p);
          },
          false },
        { "rotated",
          1.0f,
          { 10, 6 },
          {},
          [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::rotation (0.1f)); },
          false },
        { "half-pixel origin",
          1.0f,
          { 10, 6 },
          {},
          [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::translation (0.5f, 0.0f)); },
          false },
        { "RGB frame", 1.0f, { 10, 6 }, {}, none, false, juce::Image::RGB },
        { "transparency layer",
          1.0f,
          { 10, 6 },
          {},
          [] (juce::Graphics& g) { g.reduceClipRegion (5, 4, 70, 40); },
          true,
          juce::Image::ARGB,
          true },
    };

    // Counts straight copies over both source formats, so the final check fails if the straight
    // path is refused everywhere.
    int straight = 0;
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (format == juce::Image::RGB ? ", RGB image" : ", ARGB image"));
            // The image is sized in physical pixels: 64 x 40 times the scale, truncated, so scale
            // 1.5 gives 96 x 60. The running count doubles as the seed, so the pixels differ from
            // case to case.
            const auto image = opaqueImage (format, (int) (64 * c.scale), (int) (40 * c.scale), (int) straight);
            const auto source = c.source.isEmpty() ? image.getBounds() : c.source;
            // The frame is 120 x 80 logical units, in physical pixels. At scale 2 it is 240 x 160.
            const int w = (int) (120 * c.scale), h = (int) (80 * c.scale);
            // Each call builds a fresh page, so both runs start from the same bytes, with the same
            // clip, origin and layer set up in the same order.
            const auto draw = [&] (bool tryStraight, bool& went)
            {
                auto frame = page (c.frame, w, h);
                juce::Graphics g (frame);
                g.addTransform (juce::AffineTransform::scale (c.scale));
                c.state (g);
                if (c.layer)
                    g.beginTransparencyLayer (0.6f);
                // The && short-circuits, so the reference run never calls copyOpaqueStraight.
                went = tryStraight && copyOpaqueStraight (g, image, source, c.at, c.scale);
                if (! went)
                {
                    // The saved state is restored before endTransparencyLayer, so the opacity set
                    // for this draw does not carry over.
                    juce::Graphics::ScopedSaveState save (g);
                    g.setOpacity (1.0f);
                    // Scaling by 1 / scale and translating by at / scale cancels the context's
                    // scale. With scale 2 and at (13, 7), the image lands at logical (6.5, 3.5),
                    // which is physical (13, 7).
                    g.drawImageTransformed (image.getClippedImage (source),
                                            juce::AffineTransform::scale (1.0f / c.scale)
                                                .translated ((float) c.at.x / c.scale, (float) c.at.y / c.scale));
                }
                if (c.layer)
                    g.endTransparencyLayer();
                return frame;
            };
            bool wentOld = false, wentStraight = false;
            const auto expected = draw (false, wentOld);
            const auto got = draw (true, wentStraight);
            EXPECT_EQ (wentStraight, c.straight);
            EXPECT_TRUE (sameBytes (expected, got));
            straight += wentStraight ? 1 : 0;
        }
    // Fourteen cases expect the straight copy in each of the two formats, 28 in all.
    EXPECT_GT (straight, 20);
}

// The straight copy runs on every frame: it allocates nothing, where JUCE's draw makes an edge
// table of the clip each time.
TEST (OpaqueStraight, CopyingAllocatesNothing)
{
    const auto art = opaqueImage (juce::Image::ARGB, 200, 120, 3);
    const auto baked = opaqueImage (juce::Image::RGB, 200, 30, 5);
    auto frame = page (juce::Image::ARGB, 220, 140);
    juce::Graphics g (frame);
    // The hole makes the clip a rectangle list. The straight copy must handle it without
    // allocating.
    g.excludeClipRegion ({ 10, 10, 30, 30 });
    size_t allocations = 0;
    bool copied = true;
    {
        // Only allocations made while the counter is in scope are counted, so building the images
        // and the page above is excluded.
        Wembrix::Testing::ScopedAllocationCounter counter;
        for (int i = 0; i < 10; ++i)
        {
            // The call sits to the left of &&, so it still runs on every pass after an earlier
            // copy has returned false.
            copied = copyOpaqueStraight (g, art, art.getBounds(), { 0, 0 }, 1.0f) && copied;
            // A part of an RGB image placed at (30, 90). It covers rows 90 to 109 of the 140-row
            // frame.
            copied = copyOpaqueStraight (g, baked, { 20, 4, 100, 20 }, { 30, 90 }, 1.0f) && copied;
        }
        // Read inside the block, before the counter goes out of scope.
        allocations = counter.count();
    }
    EXPECT_TRUE (copied);
    EXPECT_EQ (allocations, 0u);
}
