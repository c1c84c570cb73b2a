// The cut scale's cached labels: drawn where the mapping puts them, rendered again only when the key
// changes, faded with the main view in NEEDLE.
#include "picture/CutScale.h"
#include "look/SkinColours.h"
#include "picture/FieldGeometry.h"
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
    for (int yy = (int) plot.getY() + 13; yy < (int) plot.getY() + 27; ++yy)
        for (int x = (int) plot.getRight() - 84; x < (int) plot.getRight(); ++x)
            caption = caption || image.getPixelAt (x, yy).getAlpha() > 0;
    EXPECT_TRUE (caption);
}

TEST (CutScalePainter, DomeTicksAndLabelsSitAtTheirDepths)
{
    // The scale reads -1, -3, -6, -12, -24 and -36: one mark per depth, each where the mapping puts
    // it, and one label centred on each mark; nothing else in the marks' column.
    constexpr float domeTicks[] = { 1.0f, 3.0f, 6.0f, 12.0f, 24.0f, 36.0f };
    for (const int width : { 1200, 2400 })
    {
        ScaleRig rig;
        const float u = (float) width / 1200.0f;
        const auto plot = pictureBounds ((float) width);
        auto image = blank (width, width * 786 / 1200);
        {
            juce::Graphics g (image);
            rig.scale.paint (g, plot, (float) width, 1.0f, false, rig.look.palette, 1.0f);
        }
        const auto area = cutArea (plot, (float) width / 100.0f);
        const float mark = std::max (0.72f * u, 1.0f);
        // Runs of inked rows within columns x0..x1 (gaps of up to maxGap rows joined), as
        // alpha-weighted centres.
        const auto runs = [&] (int x0, int x1, int maxGap)
        {
            std::vector<float> centres;
            float sum = 0.0f, weighted = 0.0f;
            int gap = 0;
            for (int y = 0; y < image.getHeight(); ++y)
            {
                float alpha = 0.0f;
                for (int x = x0; x < x1; ++x)
                    alpha = std::max (alpha, (float) image.getPixelAt (x, y).getAlpha());
                if (alpha > 0.0f)
                {
                    sum += alpha;
                    weighted += alpha * ((float) y + 0.5f);
                    gap = 0;
                }
                else if (sum > 0.0f && ++gap > maxGap)
                {
                    centres.push_back (weighted / sum);
                    sum = weighted = 0.0f;
                }
            }
            if (sum > 0.0f)
                centres.push_back (weighted / sum);
            return centres;
        };
        const int right = (int) plot.getRight();
        // Below the caption, which lies above the cut area.
        const auto belowCaption = [&] (std::vector<float> centres)
        {
            centres.erase (std::remove_if (centres.begin(), centres.end(), [&] (float y) { return y < area.getY(); }),
                           centres.end());
            return centres;
        };
        const auto marks = belowCaption (runs (right - (int) (8 * u), right - (int) (8 * u) + 1, 0));
        ASSERT_EQ (marks.size(), std::size (domeTicks)) << width;
        const auto labels = belowCaption (runs (right - (int) (62 * u), right - (int) (20 * u), (int) (4 * u)));
        ASSERT_EQ (labels.size(), std::size (domeTicks)) << width;
        for (size_t i = 0; i < std::size (domeTicks); ++i)
        {
            const float y = area.getY() + cutToUnit (domeTicks[i]) * area.getHeight();
            EXPECT_NEAR (marks[i], y + mark / 2.0f, 0.5f) << width << " " << domeTicks[i];
            EXPECT_NEAR (labels[i], y, 2.0f * u) << width << " " << domeTicks[i];
        }
    }
}

TEST (CutScalePainter, LabelsStayClearOfWhatThePictureDrawsOverOrUnderThem)
{
    // NEEDLE: every label's ink lies right of the plot, whose last column of spectrum dots ends at
    // its right edge. DOME: the caption's ink lies above the field's first cut row (the cut bars
    // are drawn over the scale from there down) and above the FROZEN tag's line.
    for (const int width : { 1000, 1200, 2400 })
        for (const float s : { 1.0f, 2.0f })
            for (const bool needle : { true, false })
            {
                ScaleRig rig;
                const float w = (float) width, c = w / 100.0f;
                const auto plot = pictureBounds (w);
                auto image = blank ((int) std::lround (w * s), (int) std::lround (w * 786.0f / 1200.0f * s));
                {
                    juce::Graphics g (image);
                    g.addTransform (juce::AffineTransform::scale (s));
                    rig.scale.paint (g, plot, w, s, needle, rig.look.palette, 1.0f);
                }
                // Ink bounds in editor pixels within a band of rows.
                const auto ink = [&] (float y0, float y1)
                {
                    juce::Rectangle<float> box;
                    for (int y = std::max (0, (int) (y0 * s)); y < std::min (image.getHeight(), (int) (y1 * s)); ++y)
                        for (int x = 0; x < image.getWidth(); ++x)
                            if (image.getPixelAt (x, y).getAlpha() > 0)
                            {
                                const juce::Rectangle<float> px ((float) x / s, (float) y / s, 1.0f / s, 1.0f / s);
                                box = box.isEmpty() ? px : box.getUnion (px);
                            }
                    return box;
                };
                const auto where = juce::String (width) + " x" + juce::String (s) + (needle ? " needle" : " dome");
                if (needle)
                {
                    for (const float t : ticks)
                    {
                        const auto box = scaleTextArea (plot, c, t);
                        const auto label = ink (box.getY(), box.getBottom());
                        ASSERT_FALSE (label.isEmpty()) << where << " " << t;
                        EXPECT_GE (label.getX(), plot.getRight()) << where << " " << t;
                        // and inside the picture panel, off its rounded edge
                        EXPECT_LE (label.getRight(), picturePanelBounds (w).getRight() - 4.0f * c / 12.0f)
                            << where << " " << t;
                    }
                    continue;
                }
                const auto field = FieldGeometry::make (plot, plot, std::max (1.0f, 0.078f * c), s, w);
                const float firstCutRow = field.rowY (field.cutTopRow);
                const auto caption = ink (plot.getY(), firstCutRow + 9.6f * c / 12.0f);
                ASSERT_FALSE (caption.isEmpty()) << where;
                EXPECT_LE (caption.getBottom(), firstCutRow) << where;
                EXPECT_LE (caption.getBottom(), plot.getY() + 2.2f * c) << where;  // the FROZEN tag's top
            }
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
