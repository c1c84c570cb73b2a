// The whole editor drawn off screen at two widths, written as PNGs under the build folder to be
// looked at, with probes of what the plain background must show: the ground, the darkened picture
// plate, the other plates, and the layout scaling with the width.
#include "editor/EditorSnapshot.h"
#include "look/LookTestSupport.h"
#include "shell/HushwardenProcessor.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;

namespace
{
// The colour at a design coordinate of an editor image.
juce::Colour at (const juce::Image& image, float x, float y)
{
    const float u = (float) image.getWidth() / 1200.0f;
    return image.getPixelAt ((int) (x * u), (int) (y * u));
}
}  // namespace

TEST (EditorSnapshot, PlainBackgroundAtTwoWidths)
{
    for (const int width : { 1200, 2400 })
    {
        HushwardenProcessor processor;
        const auto image = snapshotEditor (processor, width, 30);
        ASSERT_EQ (image.getWidth(), width);
        ASSERT_EQ (image.getHeight(), width * 786 / 1200);
        EXPECT_TRUE (Wembrix::Testing::writeSnapshot (image, "editor-" + juce::String (width), "editor-snapshots")
                         .existsAsFile());
        EXPECT_EQ (processor.uiWidth.load(), width);

        const juce::Colour ground (0xff181a15), plate (0xff21231e);
        // Ground between the panels, a plain plate (meter column, strip), the picture plate 30 %
        // darker than a plain one.
        for (const auto& p :
             { juce::Point<float> (12, 300), juce::Point<float> (1074, 300), juce::Point<float> (600, 780) })
            EXPECT_EQ (at (image, p.x, p.y), ground) << width << " " << p.toString();
        for (const auto& p : { juce::Point<float> (1128, 300), juce::Point<float> (500, 660),
                               juce::Point<float> (600, 735), juce::Point<float> (1150, 30) })
            EXPECT_EQ (at (image, p.x, p.y), plate) << width << " " << p.toString();
        const auto picture = at (image, 500, 300);
        EXPECT_EQ (picture.getRed(), (juce::uint8) (plate.getRed() * 0.7f + 0.5f)) << width;
        EXPECT_TRUE (picture.isOpaque());
        // The plates' edges: the picture plate begins at 24 units; the strip's middle panel has its
        // light line under its top edge,
        EXPECT_EQ (at (image, 23.5f, 300), ground);
        EXPECT_NE (at (image, 25, 300), ground);
        // one pixel below it.
        EXPECT_GT (image.getPixelAt (width / 2, 618 * width / 1200 + 1).getBrightness(), plate.getBrightness());
    }
}
