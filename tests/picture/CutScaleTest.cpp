// The cut scale's cached labels: drawn where the mapping puts them, rendered again only when the key
// changes, faded with the main view in NEEDLE.
#include "picture/CutScale.h"
#include "look/SkinColours.h"
#include "picture/PictureAxes.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;

namespace
{
constexpr float ticks[] = { 3.0f, 12.0f, 36.0f };

juce::Image blank (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType()); }

// Rows of the image that hold ink in a column range.
std::vector<int> inkedRows (const juce::Image& image, int x0, int x1)
{
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = x0; x < x1; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                rows.push_back (y);
                break;
            }
    return rows;
}

// The cut range at 71 for one test (restored however the test ends), the painter, the plot and an
// empty editor-sized image.
struct ScaleRig
{
    ScaleRig() { cutScaleRange() = 71.0f; }
    ~ScaleRig() { cutScaleRange() = saved; }
    const float saved = cutScaleRange();
    const LookColours look;
    CutScale scale;
    const juce::Rectangle<float> plot = pictureBounds (1200.0f);
    juce::Image image = blank (1200, 786);
};
}  // namespace

TEST (CutScalePainter, NeedleLabelsSitOnTheirTicksAndRenderOncePerKey)
{
    ScaleRig rig;
    const auto& look = rig.look;
    auto& scale = rig.scale;
    const auto& plot = rig.plot;
    auto& image = rig.image;
    {
        juce::Graphics g (image);
        scale.paint (g, plot, 1200.0f, 1.0f, true, look.palette, 1.0f);
        scale.paint (g, plot, 1200.0f, 1.0f, true, look.palette, 1.0f);
    }
    EXPECT_EQ (scale.renderCount(), 1);
    // Ink only in the three label boxes, right of the plot's right edge minus 32 units.
    const auto rows = inkedRows (image, 1000, 1060);
    ASSERT_FALSE (rows.empty());
    for (const float cut : ticks)
    {
        const auto box = scaleTextArea (plot, 12.0f, cut);
        EXPECT_TRUE (
            std::any_of (rows.begin(), rows.end(), [&] (int y) { return y >= box.getY() && y < box.getBottom(); }))
            << cut;
    }
    for (const int y : rows)
    {
        const bool inBox = std::any_of (std::begin (ticks), std::end (ticks),
                                        [&] (float cut)
                                        {
                                            const auto box = scaleTextArea (plot, 12.0f, cut);
                                            return y >= box.getY() - 1 && y < box.getBottom() + 1;
                                        });
        EXPECT_TRUE (inBox) << y;
    }

    // A new range, width or scale renders again; nothing at all below the visibility threshold.
    cutScaleRange() = 36.0f;
    {
        juce::Graphics g (image);
        scale.paint (g, plot, 1200.0f, 1.0f, true, look.palette, 1.0f);
    }
    EXPECT_EQ (scale.renderCount(), 2);
    {
        juce::Graphics g (image);
        scale.paint (g, pictureBounds (1300.0f), 1300.0f, 1.0f, true, look.palette, 1.0f);
        scale.paint (g, pictureBounds (1300.0f), 1300.0f, 2.0f, true, look.palette, 1.0f);
    }
    EXPECT_EQ (scale.renderCount(), 4);
    auto hidden = blank (1200, 786);
    {
        juce::Graphics g (hidden);
        scale.paint (g, plot, 1200.0f, 1.0f, true, look.palette, 0.002f);
    }
    EXPECT_TRUE (inkedRows (hidden, 0, 1200).empty());
}

TEST (CutScalePainter, DomeDrawsTicksAndTheCaptionAtFullOpacity)
{
    ScaleRig rig;
    const auto& look = rig.look;
    auto& scale = rig.scale;
    const auto& plot = rig.plot;
    auto& image = rig.image;
    {
        juce::Graphics g (image);
        scale.paint (g, plot, 1200.0f, 1.0f, false, look.palette, 0.0f);
    }
    // The tick of 6 dB: a mark 16.8 units long ending at the plot's right edge.
    const auto area = cutArea (plot, 12.0f);
    const int y = (int) (area.getY() + cutToUnit (6.0f) * area.getHeight());
    const int mark = std::max (image.getPixelAt ((int) plot.getRight() - 8, y).getAlpha(),
                               image.getPixelAt ((int) plot.getRight() - 8, y + 1).getAlpha());
    EXPECT_GT (mark, 30);
    EXPECT_EQ (image.getPixelAt ((int) plot.getRight() - 30, y + 12).getAlpha(), 0);
    // The caption "CUT DB" near the plot top.
    EXPECT_FALSE (inkedRows (image, (int) plot.getRight() - 84, (int) plot.getRight()).empty());
    bool caption = false;
    for (int yy = (int) plot.getY() + 30; yy < (int) plot.getY() + 43; ++yy)
        for (int x = (int) plot.getRight() - 84; x < (int) plot.getRight(); ++x)
            caption = caption || image.getPixelAt (x, yy).getAlpha() > 0;
    EXPECT_TRUE (caption);
}

TEST (CutScalePainter, DrawingTheInkedPartsMatchesTheWholeImage)
{
    // At scales where only the inked parts are drawn (1, 2) and where the whole image is (1.5), in
    // both looks, NEEDLE faded (JUCE blends the first pixel of a faded run differently, so a faded
    // scale is drawn whole) and after a new range rendered the image again: over a busy page, the
    // bytes of the cached image drawn whole at its place (found from where its ink lands).
    ScaleRig rig;
    const auto inkBounds = [] (const juce::Image& image)
    {
        juce::Rectangle<int> box;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
        return box;
    };
    const auto bytes = [] (const juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        std::vector<uint8_t> out;
        for (int y = 0; y < data.height; ++y)
            out.insert (out.end(), data.getLinePointer (y), data.getLinePointer (y) + data.width * data.pixelStride);
        return out;
    };
    for (const float range : { 71.0f, 20.0f })
        for (const bool needle : { false, true })
            for (const float s : { 1.0f, 2.0f, 1.5f })
                for (const float visibility : { 1.0f, 0.7f })
                {
                    cutScaleRange() = range;
                    const int w = (int) (1200 * s), h = (int) (786 * s);
                    const auto frame = [&] (const std::function<void (juce::Graphics&)>& draw)
                    {
                        auto image = blank (w, h);
                        juce::Graphics g (image);
                        g.setGradientFill (juce::ColourGradient (juce::Colours::darkred, 0, 0, juce::Colours::teal,
                                                                 (float) w, (float) h, false));
                        g.fillAll();
                        draw (g);
                        return image;
                    };
                    const auto paint = [&] (juce::Graphics& g)
                    {
                        g.addTransform (juce::AffineTransform::scale (s));
                        rig.scale.paint (g, rig.plot, 1200.0f, s, needle, rig.look.palette, visibility);
                    };
                    auto alone = blank (w, h);
                    {
                        juce::Graphics g (alone);
                        paint (g);
                    }
                    const auto place = inkBounds (alone).getPosition() - inkBounds (rig.scale.image()).getPosition();
                    const auto parts = frame (paint);
                    const auto whole = frame (
                        [&] (juce::Graphics& g)
                        {
                            g.setOpacity (needle ? visibility : 1.0f);
                            g.drawImageAt (rig.scale.image(), place.x, place.y);
                        });
                    EXPECT_EQ (bytes (parts), bytes (whole)) << range << " " << needle << " " << s << " " << visibility;
                }
}
