// The picture's frequency grid as drawn, in both looks and at two editor widths: each line where
// its frequency falls on the 40 Hz to 16 kHz log axis, and each label reading its frequency in the
// box centred under it.
#include "LayerTestSupport.h"
#include "look/FxUnitEditor.h"
#include "look/SkinText.h"
#include "picture/PictureTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace Wembrix;
using namespace Wembrix::Testing;

namespace
{
struct GridLine
{
    double hz;
    const char* label;
};

constexpr GridLine gridLines[] = { { 50.0, "50" },   { 100.0, "100" }, { 200.0, "200" }, { 500.0, "500" },
                                   { 1000.0, "1K" }, { 2000.0, "2K" }, { 5000.0, "5K" }, { 10000.0, "10K" } };

struct GridCase
{
    float width;
    bool needle;
};

std::string describe (const GridCase& c)
{
    return std::string (c.needle ? "NEEDLE" : "DOME") + " at " + std::to_string ((int) c.width) + " px";
}

// Where a frequency falls across the plot: ln (f / 40) / ln 400 of its width from its left edge.
float axisX (juce::Rectangle<float> plot, double hz)
{
    return plot.getX() + plot.getWidth() * (float) (std::log (hz / 40.0) / std::log (400.0));
}

// DOME's line: a sliver as tall as the plot, 0.06 c wide but never under 0.6 px.
float lineWidth (float c) { return std::max (0.6f, 0.06f * c); }

// A label's box: 6 c wide, centred on its line, 1.2 c high, in the 2.2 c strip at the plot's bottom.
juce::Rectangle<float> labelBox (juce::Rectangle<float> plot, float c, double hz)
{
    const float top = plot.getBottom() - 2.2f * c + c + 0.537f * (11.0f * c / 12.0f) - 0.6f * c;
    return { axisX (plot, hz) - 3.0f * c, top, 6.0f * c, 1.2f * c };
}

juce::Image editorSizedImage (float width)
{
    return { juce::Image::ARGB, (int) width, (int) std::lround (786.0f * width / 1200.0f), true,
             juce::SoftwareImageType() };
}

juce::Image drawnGrid (const GridCase& c)
{
    LayerRig rig (c.width, c.needle);
    UI::FrequencyGridStage stage;
    auto image = editorSizedImage (c.width);
    juce::Graphics g (image);
    stage.paint (g, rig.frame);
    return image;
}

// The grid as it should be: each line (DOME) and each label's text in its own box, drawn straight
// into the picture with the look's text in its colour: DOME's pixel text in the palette's text
// colour at 45 %, NEEDLE's skin text in its dim ink 737c69.
juce::Image expectedGrid (const GridCase& c)
{
    const UI::LookColours look;
    const auto plot = UI::pictureBounds (c.width);
    const float cUnit = c.width / 100.0f;
    auto image = editorSizedImage (c.width);
    juce::Graphics g (image);
    if (! c.needle)
    {
        g.setColour (look.palette.text.withAlpha (0.08f));
        for (const auto& line : gridLines)
            g.fillRect (axisX (plot, line.hz), plot.getY(), lineWidth (cUnit), plot.getHeight());
    }
    for (const auto& line : gridLines)
    {
        const auto box = labelBox (plot, cUnit, line.hz);
        if (c.needle)
            UI::drawSkinText (g, box, line.label, 11.0f * cUnit / 12.0f, cUnit / 12.0f, juce::Colour (0xff737c69),
                              juce::Justification::centred, true);
        else
            Standalone::FxUnitEditor::drawPixelText (g, box, line.label, std::max (5.5f, 0.74f * cUnit),
                                                     look.palette.text.withAlpha (0.45f), juce::Justification::centred);
    }
    return image;
}

int channelDifference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
}

// Premultiplied, so that a faint pixel's colour counts only as much as it shows.
juce::Colour shown (juce::Colour c) { return juce::Colour (c.getPixelARGB().getNativeARGB()); }

std::optional<juce::Point<int>> firstDifference (const juce::Image& a, const juce::Image& b, int tolerance)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (channelDifference (shown (a.getPixelAt (x, y)), shown (b.getPixelAt (x, y))) > tolerance)
                return juce::Point<int> { x, y };
    return std::nullopt;
}

// The grid line nearest to x, to name where a difference lies.
const char* nearestLabel (juce::Rectangle<float> plot, int x)
{
    const GridLine* nearest = &gridLines[0];
    for (const auto& line : gridLines)
        if (std::abs (axisX (plot, line.hz) - (float) x) < std::abs (axisX (plot, nearest->hz) - (float) x))
            nearest = &line;
    return nearest->label;
}

// The runs of ink across one row: each run's alpha-weighted centre in pixels.
std::vector<double> inkCentresAlongRow (const juce::Image& image, int y)
{
    std::vector<double> centres;
    double weight = 0.0, moment = 0.0;
    for (int x = 0; x <= image.getWidth(); ++x)
    {
        const int alpha = x < image.getWidth() ? image.getPixelAt (x, y).getAlpha() : 0;
        if (alpha > 0)
        {
            weight += alpha;
            moment += alpha * (x + 0.5);
        }
        else if (weight > 0.0)
        {
            centres.push_back (moment / weight);
            weight = moment = 0.0;
        }
    }
    return centres;
}

constexpr GridCase gridCases[] = { { 1200.0f, true }, { 2400.0f, true }, { 1200.0f, false }, { 2400.0f, false } };
}  // namespace

TEST (FrequencyGrid, LabelsReadTheirFrequencies)
{
    for (const auto& line : gridLines)
        EXPECT_EQ (UI::gridLabelText (line.hz), line.label) << line.hz;
}

TEST (FrequencyGrid, DomeDrawsALineAtEachFrequencyAndNeedleNone)
{
    for (const auto& c : gridCases)
    {
        SCOPED_TRACE (describe (c));
        const auto plot = UI::pictureBounds (c.width);
        // Half way down the plot nothing but the lines is drawn. A line's faint colour leaves its
        // edge pixels' coverage coarsely rounded, hence a quarter pixel of tolerance.
        const auto centres = inkCentresAlongRow (drawnGrid (c), (int) (plot.getCentreY()));
        if (c.needle)
        {
            EXPECT_TRUE (centres.empty()) << centres.size() << " runs of ink";
            continue;
        }
        ASSERT_EQ (centres.size(), std::size (gridLines));
        for (size_t k = 0; k < centres.size(); ++k)
            EXPECT_NEAR (centres[k], axisX (plot, gridLines[k].hz) + lineWidth (c.width / 100.0f) / 2.0f, 0.25)
                << "the line of " << gridLines[k].label;
    }
}

TEST (FrequencyGrid, EachLabelReadsItsFrequencyUnderItsLine)
{
    for (const auto& c : gridCases)
    {
        SCOPED_TRACE (describe (c));
        const auto plot = UI::pictureBounds (c.width);
        const auto expected = expectedGrid (c);
        // The expected picture has ink in every box, so an empty drawing cannot pass.
        for (const auto& line : gridLines)
        {
            const auto box = labelBox (plot, c.width / 100.0f, line.hz).getSmallestIntegerContainer();
            int ink = 0;
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    ink += expected.getPixelAt (x, y).getAlpha() > 60 ? 1 : 0;
            ASSERT_GT (ink, 10) << line.label;
        }

        // The stage draws its labels through an image of their own; laying that over the lines
        // rounds a channel by a level here and there.
        const auto at = firstDifference (drawnGrid (c), expected, 2);
        EXPECT_FALSE (at.has_value()) << "differs at " << at->toString() << ", by the label "
                                      << nearestLabel (plot, at->x);
    }
}
