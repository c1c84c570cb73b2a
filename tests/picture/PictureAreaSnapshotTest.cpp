// The note-card area snapshot: where the area lies, which image it comes from, and the card flip
// blended over the previous snapshot.
#include "picture/PictureAreaSnapshot.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;

namespace
{
juce::Image filled (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics (image).fillAll (colour);
    return image;
}
}  // namespace

TEST (PictureAreaSnapshot, RegionIsTheCardAreaInThePanelImage)
{
    // At 1200 wide the grown panel starts at (0, 38): the card area sits at (736, 74).
    EXPECT_EQ (pictureAreaRegion (1200, 1.0f), juce::Rectangle<int> (736, 74, 308, 478));
    EXPECT_EQ (pictureAreaRegion (1200, 2.0f), juce::Rectangle<int> (1472, 148, 616, 956));
    // 1000 wide: u = 5/6, panel from (0, 31.67) to the integer rectangle at y 31.
    EXPECT_EQ (pictureAreaRegion (1000, 1.0f), juce::Rectangle<int> (613, 62, 257, 399));
}

TEST (PictureAreaSnapshot, CopiesFromTheCompositeOrThePanelImage)
{
    PictureAreaSnapshot snapshot;
    PictureAreaSources sources;
    sources.panelImage = filled (1200, 700, juce::Colours::red);
    sources.browserComposite = filled (1200, 700, juce::Colours::blue);

    // Not layered: the panel's image.
    snapshotPictureArea (snapshot, sources);
    ASSERT_TRUE (snapshot.image.isValid());
    EXPECT_EQ (snapshot.image.getBounds(), juce::Rectangle<int> (0, 0, 308, 478));
    EXPECT_EQ (snapshot.image.getPixelAt (10, 10), juce::Colours::red);
    EXPECT_EQ (snapshot.region, juce::Rectangle<int> (736, 74, 308, 478));
    EXPECT_EQ (snapshot.taken, 1);

    // Layered, card flip done: the composite, no blend.
    snapshot.layered = true;
    snapshotPictureArea (snapshot, sources);
    EXPECT_EQ (snapshot.image.getPixelAt (10, 10), juce::Colours::blue);
    EXPECT_EQ (snapshot.previous.getPixelAt (10, 10), juce::Colours::red);

    // Images too small for the area: nothing is copied, the old snapshot becomes the previous one.
    sources.panelImage = filled (800, 400, juce::Colours::red);
    sources.browserComposite = {};
    snapshotPictureArea (snapshot, sources);
    EXPECT_FALSE (snapshot.image.isValid());
    EXPECT_EQ (snapshot.previous.getPixelAt (10, 10), juce::Colours::blue);
    EXPECT_EQ (snapshot.taken, 3);
}

TEST (PictureAreaSnapshot, CardFlipBlendsThePreviousSnapshotOver)
{
    PictureAreaSnapshot snapshot;
    PictureAreaSources sources;
    sources.panelImage = filled (1200, 700, juce::Colours::white);
    snapshotPictureArea (snapshot, sources);

    sources.browserComposite = filled (1200, 700, juce::Colours::black);
    snapshot.layered = true;
    snapshot.crossFade = 0.5f;
    snapshotPictureArea (snapshot, sources);
    // h = 128: black keeps 127/255 of itself and takes 128/256 of the white.
    EXPECT_EQ (snapshot.image.getPixelAt (5, 5), juce::Colour (128, 128, 128));

    // A flip at its start shows the previous card whole; a transparent previous card adds nothing.
    snapshot.crossFade = 0.0f;
    snapshot.image = filled (308, 478, juce::Colours::white);
    snapshotPictureArea (snapshot, sources);
    EXPECT_EQ (snapshot.image.getPixelAt (5, 5), juce::Colours::white);
    snapshot.image = filled (308, 478, juce::Colours::transparentBlack);
    snapshotPictureArea (snapshot, sources);
    EXPECT_EQ (snapshot.image.getPixelAt (5, 5), juce::Colours::black);
}
