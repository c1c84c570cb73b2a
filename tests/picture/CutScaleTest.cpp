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
