// Layers baked onto the background art draw exactly what blending them over the art draws, and
// the baked image follows every change of a layer, its place or the art (a changed set is left to
// the caller for a frame); layers that cannot be baked are refused so that the caller blends them.
#include "look/BakedLayers.h"
#include "LookTestSupport.h"
#include "look/ImageEffects.h"
#include "look/OpaqueCopy.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
// An opaque art image of noise-like colours, physical pixels.
BackgroundArtImage artOf (int width, int height, float scale, int seed)
{
    BackgroundArtImage art;
    art.width = width;
    art.height = height;
    art.scale = scale;
    // Pixel size truncates width x scale; each channel is a wrapping byte (x x 7, y x 13, x x y,
    // plus the seed), so neighbouring pixels differ and any misplaced copy shows, and the
    // three-channel Colour is opaque.
    art.image = juce::Image (juce::Image::ARGB, (int) ((float) width * scale), (int) ((float) height * scale), false,
                             juce::SoftwareImageType());
    for (int y = 0; y < art.image.getHeight(); ++y)
        for (int x = 0; x < art.image.getWidth(); ++x)
            art.image.setPixelAt (x, y,
                                  juce::Colour ((juce::uint8) (x * 7 + seed), (juce::uint8) (y * 13 + seed),
                                                (juce::uint8) (x * y + seed)));
    return art;
}

// A layer of translucent antialiased text and a soft shape, with pixels of every alpha.
juce::Image layerOf (int w, int h, juce::Colour colour)
{
    // Starts transparent; the ellipse at alpha 0.6 with fractional edges and the antialiased text
    // leave pixels of many alphas.
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (colour.withAlpha (0.6f));
    g.fillEllipse (2.3f, 1.7f, (float) w - 5.0f, (float) h - 4.0f);
    g.setColour (colour);
    g.setFont ((float) h * 0.6f);
    g.drawText ("cut -3.0 db", 0, 0, w, h, juce::Justification::centred);
    return image;
}

// The frame the editor drew before: the art, then each layer blended.
juce::Image blended (const BackgroundArtImage& art, const std::vector<PlacedLayer>& layers, float scale)
{
    // The reference frame in a logical-size graphics: the physical art scaled by 1 / scale, then
    // each layer through drawCachedLayer at opacity 1.
    return drawnImage (
        art.image.getWidth(), art.image.getHeight(),
        [&] (juce::Graphics& g)
        {
            g.drawImageTransformed (art.image, juce::AffineTransform::scale (1.0f / scale));
            for (const auto& l : layers)
                drawCachedLayer (g, l.image, l.origin, scale, 1.0f);
        },
        scale);
}

// Same start as blended, then the layers go through bake.draw; when it returns false the frame
// holds the art alone.
juce::Image baked (BakedLayers& bake, const BackgroundArtImage& art, const std::vector<PlacedLayer>& layers,
                   float scale, bool& drew)
{
    return drawnImage (
        art.image.getWidth(), art.image.getHeight(),
        [&] (juce::Graphics& g)
        {
            g.drawImageTransformed (art.image, juce::AffineTransform::scale (1.0f / scale));
            drew = bake.draw (g, layers, art, scale);
        },
        scale);
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    // Walks the size of a, so b must be at least as large.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}
}  // namespace

TEST (BakedLayers, DrawsWhatTheBlendDrewAndFollowsEveryChange)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        auto art = artOf (120, 60, scale, 0);
        const auto a = layerOf ((int) (80 * scale), (int) (16 * scale), juce::Colours::wheat);
        const auto b = layerOf ((int) (30 * scale), (int) (20 * scale), juce::Colours::orange);
        const auto c = layerOf ((int) (80 * scale), (int) (16 * scale), juce::Colours::skyblue);
        BakedLayers bake;

        struct Step
        {
            const char* what;
            std::vector<PlacedLayer> layers;
            bool newArt;
            int bakes;
        };
        // bakes is the expected running total after each step: repeating a set adds none, while
        // each move, new layer image, reorder, removal or new art adds one.
        const Step steps[] = {
            { "two overlapping layers", { { a, { 10.0f, 5.0f } }, { b, { 60.0f, 12.0f } } }, false, 1 },
            { "the same again", { { a, { 10.0f, 5.0f } }, { b, { 60.0f, 12.0f } } }, false, 1 },
            { "a layer moved", { { a, { 10.0f, 6.0f } }, { b, { 60.0f, 12.0f } } }, false, 2 },
            { "a layer moved inside the others' bounds",
              { { a, { 10.0f, 6.0f } }, { b, { 50.0f, 12.0f } } },
              false,
              3 },
            { "a layer rendered anew", { { c, { 10.0f, 6.0f } }, { b, { 50.0f, 12.0f } } }, false, 4 },
            { "the order changed", { { b, { 50.0f, 12.0f } }, { c, { 10.0f, 6.0f } } }, false, 5 },
            { "a layer fewer", { { b, { 50.0f, 12.0f } } }, false, 6 },
            { "new art", { { b, { 50.0f, 12.0f } } }, true, 7 },
        };
        int seed = 0;
        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.what);
            // Raising the seed by 50 gives the art a new pattern, so a bake left over from the old
            // art would show.
            if (step.newArt)
                art = artOf (120, 60, scale, seed += 50);
            // A set new since the last frame is left to the caller once; baked on its second frame.
            const bool changed = step.bakes != bake.bakes();
            bool drew = false;
            auto frame = baked (bake, art, step.layers, scale, drew);
            EXPECT_EQ (drew, ! changed);
            if (! drew)
                frame = baked (bake, art, step.layers, scale, drew);
            ASSERT_TRUE (drew);
            EXPECT_EQ (bake.bakes(), step.bakes);
            // Whether baked on the first frame or the second, the result must equal the blend
            // pixel for pixel.
            EXPECT_EQ (differingPixels (frame, blended (art, step.layers, scale)), 0);
        }
    }
}

TEST (BakedLayers, RefusesWhatItCannotBake)
{
    const auto art = artOf (120, 60, 2.0f, 0);
    const auto layer = layerOf (40, 20, juce::Colours::wheat);
    struct Case
    {
        const char* what;
        std::vector<PlacedLayer> layers;
        float scale;
        // The scale drawnImage renders at, apart from the scale given to draw.
        float frameScale = 2.0f;
    };
    // The layer is 40 x 20 pixels, 20 x 10 units at scale 2: origin 10.25 lands on physical 20.5,
    // origin 110 reaches 130 beyond the art's 120, and the third field 0.5 leaves the layer not
    // fully shown.
    const Case cases[] = {
        { "no layers", {}, 2.0f },
        { "off whole physical pixels", { { layer, { 10.25f, 5.0f } } }, 2.0f },
        { "another scale than the art's", { { layer, { 10.0f, 5.0f } } }, 1.0f, 1.0f },
        { "reaching outside the art", { { layer, { 110.0f, 5.0f } } }, 2.0f },
        { "an invalid layer", { { juce::Image(), { 10.0f, 5.0f } } }, 2.0f },
        { "a layer not fully shown", { { layer, { 10.0f, 5.0f }, 0.5f } }, 2.0f },
        { "a frame resampled (scale 5 taken as 4)", { { layer, { 10.0f, 5.0f } } }, 2.0f, 5.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BakedLayers bake;
        bool drew = false;
        const auto frame = drawnImage (
            240, 120,
            [&] (juce::Graphics& g)
            {
                // Three frames, so the refusal of a new set's first frame cannot hide a bake on a
                // later one; the OR keeps any true.
                for (int frameCount = 0; frameCount < 3; ++frameCount)
                    drew = drew || bake.draw (g, c.layers, art, c.scale);
            },
            c.frameScale);
        EXPECT_FALSE (drew);
        // No art is drawn either, so any ink at all would come from the bake.
        EXPECT_EQ (inkCount (frame), 0);  // nothing drawn
    }
    // No art at all.
    BakedLayers bake;
    juce::Image target (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (target);
    // A default BackgroundArtImage has no image to bake onto.
    EXPECT_FALSE (bake.draw (g, { { layer, { 0.0f, 0.0f } } }, BackgroundArtImage {}, 1.0f));
}

TEST (OpaqueCopy, CopiesOnlyOpaqueImagesAndFollowsChanges)
{
    OpaqueCopy copy;
    const auto art = artOf (40, 20, 1.0f, 3).image;
    // The copy drops the alpha channel yet keeps every pixel of the opaque art.
    const auto& rgb = copy.of (art);
    EXPECT_FALSE (rgb.hasAlphaChannel());
    EXPECT_EQ (differingPixels (rgb, art), 0);
    // Asking again for the same image reuses the copy, so the count stays at 1.
    copy.of (art);
    EXPECT_EQ (copy.copies(), 1);

    const auto translucent = layerOf (40, 20, juce::Colours::wheat);
    // Image equality means the same shared pixel data, so the translucent image comes back as
    // itself, uncopied.
    EXPECT_TRUE (copy.of (translucent) == translucent);  // drawn as it is
    EXPECT_EQ (copy.copies(), 1);

    const auto other = artOf (40, 20, 1.0f, 9).image;
    // A different opaque image replaces the copy and counts as the second.
    EXPECT_EQ (differingPixels (copy.of (other), other), 0);
    EXPECT_EQ (copy.copies(), 2);
    EXPECT_FALSE (copy.of (juce::Image()).isValid());
}

// The editor leaves the art out under what the last frame copied; the next draw copies it again
// or, when the set changed, draws the art there itself first. Each frame starts from stale pixels,
// as a window's buffer may.
TEST (BakedLayers, TheArtLeftOutUnderCopiesIsDrawnWhenNotCopiedAgain)
{
    for (const float scale : { 1.0f, 2.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        const auto art = artOf (120, 60, scale, 0);
        const auto a = layerOf ((int) (80 * scale), (int) (16 * scale), juce::Colours::wheat);
        const auto b = layerOf ((int) (30 * scale), (int) (20 * scale), juce::Colours::orange);
        // All positions land on whole physical pixels at every scale, e.g. 6 x 1.5 = 9 and 8 x 1.5
        // = 12, so no set is refused for its place.
        const std::vector<PlacedLayer> both { { a, { 10.0f, 6.0f } }, { b, { 60.0f, 12.0f } } },
            moved { { a, { 10.0f, 8.0f } }, { b, { 60.0f, 12.0f } } }, fewer { { b, { 60.0f, 12.0f } } };
        BakedLayers bake;
        struct Step
        {
            const char* what;
            const std::vector<PlacedLayer>* layers;
            bool artAsIs = true;
        };
        const Step steps[] = { { "first", &both },  { "baked", &both },         { "copied again", &both },
                               { "moved", &moved }, { "moved, baked", &moved }, { "copied again", &moved },
                               { "fewer", &fewer }, { "copied again", &fewer }, { "art not as it is", &fewer, false },
                               { "after", &fewer }, { "baked again", &fewer },  { "copied again", &fewer } };
        // Counts frames that drew the art with the copied areas cut out.
        int leftOutFrames = 0;
        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.what);
            const auto frame = drawnImage (
                art.image.getWidth(), art.image.getHeight(),
                [&] (juce::Graphics& g)
                {
                    // Magenta stands for the stale buffer: any pixel that neither the art nor the
                    // layers cover fails the comparison.
                    g.fillAll (juce::Colours::magenta);
                    // Areas the last frame copied; while the art is as it is, the art is drawn
                    // everywhere but there, and drawOrBlend must fill them by copying again or by
                    // drawing the art itself.
                    const auto& reserved = bake.reserveCopiedAreas();
                    if (step.artAsIs && ! reserved.isEmpty())
                    {
                        ++leftOutFrames;
                        const juce::Graphics::ScopedSaveState saved (g);
                        for (const auto& area : reserved)
                            g.excludeClipRegion (area);
                        g.drawImageTransformed (art.image, juce::AffineTransform::scale (1.0f / scale));
                    }
                    else
                    {
                        // Otherwise the reservation is dropped and the whole art drawn, and
                        // drawOrBlend gets no art, so it must blend.
                        bake.releaseReserved();
                        g.drawImageTransformed (art.image, juce::AffineTransform::scale (1.0f / scale));
                    }
                    bake.drawOrBlend (g, *step.layers, step.artAsIs ? &art : nullptr, scale);
                },
                scale);
            EXPECT_EQ (differingPixels (frame, blended (art, *step.layers, scale)), 0);
        }
        // Left out on every frame after a copied one with the art as it is: three copied again,
        // moved, fewer, baked again.
        EXPECT_EQ (leftOutFrames, 6);
    }
}
