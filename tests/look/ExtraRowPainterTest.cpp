// The extra row: when it draws at all, the cells' reveal (opacity and rise), MIX arriving with
// OUT, and the tilt section's lamp, labels and slope lines.
#include "look/ExtraRowPainter.h"
#include "StripTestSupport.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
StripPaintState rowState()
{
    auto s = makeStripState (1200);
    s.drawerFrost = 0.0f;
    s.drawerCell = {};
    return s;
}

juce::Image paintRow (ExtraRowPainter& painter, const StripPaintState& s)
{
    return drawnImage (1200, 786, [&] (juce::Graphics& g) { painter.paint (g, s, 1.0f); });
}

juce::Image paintTilt (const StripPaintState& s, int hovered, int dragged)
{
    const auto layout = StripPanelLayout::build (1200, true);
    return drawnImage (1200, 786, [&] (juce::Graphics& g) { paintTiltSection (g, layout, 1.0f, s, hovered, dragged); });
}

int maxAlpha (const juce::Image& image, juce::Rectangle<int> r)
{
    int m = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            m = std::max (m, (int) image.getPixelAt (x, y).getAlpha());
    return m;
}

bool nearColour (juce::Colour a, Rgb b, int tolerance = 12)
{
    const auto c = colourFromFloats (b, 1.0f);
    return std::abs (a.getRed() - c.getRed()) <= tolerance && std::abs (a.getGreen() - c.getGreen()) <= tolerance
        && std::abs (a.getBlue() - c.getBlue()) <= tolerance && a.getAlpha() > 200;
}

int countNear (const juce::Image& image, juce::Rectangle<int> r, Rgb colour)
{
    int n = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            n += nearColour (image.getPixelAt (x, y), colour) ? 1 : 0;
    return n;
}

const juce::Rectangle<int> firstCell { 40, 708, 130, 52 }, mixCell { 880, 708, 100, 52 }, outCell { 990, 708, 150, 52 };
}  // namespace

TEST (ExtraRowPainter, DrawsOnlyWhenTallAndRevealed)
{
    ExtraRowPainter painter;
    auto s = rowState();
    s.drawerFrost = 1.0f;
    s.drawerCell = { 1, 1, 1, 1, 1, 1 };
    s.tallLayout = false;
    const auto page = juce::Colours::darkslategrey;
    const auto untouched = drawnImage (
        1200, 786, [] (juce::Graphics&) {}, 1.0f, page);
    const auto notTall = drawnImage (
        1200, 786, [&] (juce::Graphics& g) { painter.paint (g, s, 1.0f); }, 1.0f, page);
    EXPECT_EQ (inkCount (notTall, 0), inkCount (untouched, 0));
    for (int y = 700; y < 786; y += 3)
        for (int x = 0; x < 1200; x += 7)
            ASSERT_EQ (notTall.getPixelAt (x, y), page);

    s.tallLayout = true;
    s.drawerFrost = 0.0f;
    s.drawerCell = {};
    EXPECT_EQ (inkCount (paintRow (painter, s)), 0);  // tall, but nothing revealed
    s.drawerFrost = 1.0f;
    EXPECT_GT (inkCount (paintRow (painter, s)), 0);  // the dividers alone
}

TEST (ExtraRowPainter, CellsRiseAndFadeIn)
{
    ExtraRowPainter painter;
    auto s = rowState();
    s.drawerCell[0] = 1.0f;
    const auto full = paintRow (painter, s);
    s.drawerCell[0] = 0.5f;
    const auto half = paintRow (painter, s);
    ASSERT_TRUE (firstCell.contains (inkBounds (full, 0)));
    // Half opacity, 4 units x (1 - 0.5) lower: every pixel, moved down by 2, at half its alpha.
    for (int y = firstCell.getY() - 2; y < firstCell.getBottom(); ++y)
        for (int x = firstCell.getX(); x < firstCell.getRight(); ++x)
            ASSERT_NEAR (half.getPixelAt (x, y + 2).getAlpha(), full.getPixelAt (x, y).getAlpha() / 2.0, 1.0)
                << x << "," << y;
    EXPECT_EQ (maxAlpha (full, firstCell), 255);
    s.drawerCell[0] = 0.0f;
    EXPECT_EQ (inkCount (paintRow (painter, s)), 0);
}

TEST (ExtraRowPainter, MixComesWithOut)
{
    ExtraRowPainter painter;
    auto s = rowState();
    s.drawerCell[4] = 1.0f;  // MIX revealed, OUT not yet
    auto image = paintRow (painter, s);
    EXPECT_EQ (inkCount (image, 0, mixCell), 0);
    s.drawerCell[5] = 0.2f;  // both at the larger reveal
    image = paintRow (painter, s);
    EXPECT_EQ (maxAlpha (image, mixCell), 255);
    EXPECT_EQ (maxAlpha (image, outCell), 255);
    const int composed = painter.renderCounts().mixOut;
    paintRow (painter, s);
    EXPECT_EQ (painter.renderCounts().mixOut, composed);
}

TEST (ExtraRowPainter, SlopeLines)
{
    // Slope 1 (level high, box from 446, 730, 26 x 18): its line starts on the zero line at the
    // box's left end and ends at the right end 5.5 units above the middle (739.5 at scale 1).
    auto s = rowState();
    s.tiltOn = true;
    s.slopeValues[1] = s.slopeSettings[1] = 1.0f;
    const auto image = paintTilt (s, -1, -1);
    const auto topInk = [&] (int x, int threshold)
    {
        for (int y = 731; y < 747; ++y)
            if (image.getPixelAt (x, y).getAlpha() > threshold)
                return y;
        return -1;
    };
    EXPECT_EQ (topInk (450, 200), 739);  // the line's inner end on the zero line
    EXPECT_NEAR (topInk (467, 100), 734, 1);  // 739.5 - 5.5, at the outer end
    // Under the line the wedge is filled, above it nothing.
    EXPECT_GT (image.getPixelAt (466, 738).getAlpha(), 40);
    EXPECT_LT (image.getPixelAt (452, 734).getAlpha(), 20);  // the box's faint fill only

    // Slope 0 at 0 shows the zero line only: above and below it just the box's fill.
    for (int y = 732; y < 747; ++y)
        if (y != 739)
        {
            for (int x = 420; x < 437; ++x)
                EXPECT_LT (image.getPixelAt (x, y).getAlpha(), 20) << x << "," << y;
        }
    EXPECT_GT (image.getPixelAt (428, 739).getAlpha(), 0);
}

TEST (ExtraRowPainter, DraggedSlopeAndLamp)
{
    auto s = rowState();
    s.slopeValues[3] = s.slopeSettings[3] = 0.6f;
    const auto& skin = s.skin;
    const auto dragged = paintTilt (s, 3, 3);
    const juce::Rectangle<int> detailLabel { 484, 718, 40, 12 }, box3 { 515, 730, 26, 18 }, box2 { 484, 730, 26, 18 };
    EXPECT_GT (countNear (dragged, detailLabel, skin.skinAmber), 5);
    EXPECT_GT (countNear (dragged, box3, skin.skinAmber), 40);  // outline and line
    EXPECT_EQ (countNear (dragged, box2, skin.skinAmber), 0);
    EXPECT_EQ (countNear (paintTilt (s, -1, -1), detailLabel, skin.skinAmber), 0);

    // The lamp after "tilt" at (371.2, 723): a ring while off, filled while on, a glow when pressed.
    const auto lampCentre = [] (const juce::Image& image) { return image.getPixelAt (371, 723); };
    const auto off = paintTilt (s, -1, -1);
    EXPECT_LT (lampCentre (off).getAlpha(), 60);  // the ring's hole
    EXPECT_GT (inkCount (off, 0, { 368, 720, 7, 7 }), 6);
    s.tiltOn = true;
    const auto on = paintTilt (s, -1, -1);
    EXPECT_TRUE (nearColour (lampCentre (on), skin.skinAmber));
    EXPECT_EQ (on.getPixelAt (375, 723).getAlpha(), 0);
    s.tiltLampFlash = 1.0f;
    EXPECT_GT (paintTilt (s, -1, -1).getPixelAt (375, 723).getAlpha(), 0);
}
