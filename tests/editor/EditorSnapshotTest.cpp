// The whole editor drawn off screen at two widths, written as PNGs under the build folder to be
// looked at, with measures of what its background must show: an opaque picture, the textured
// ground, the picture plate darker than the other plates, the lit wordmark.
#include "editor/EditorSnapshot.h"
#include "EditorPictureChecks.h"
#include "look/LookTestSupport.h"
#include "shell/HushwardenProcessor.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

TEST (EditorSnapshot, BackgroundArtAtTwoWidths)
{
    for (const int width : { 1200, 2400 })
    {
        HushwardenProcessor processor;
        const auto image = snapshotEditor (processor, width, 30);
        ASSERT_EQ (image.getWidth(), width);
        ASSERT_EQ (image.getHeight(), width * 786 / 1200);
        EXPECT_TRUE (writeSnapshot (image, "editor-" + juce::String (width), "editor-snapshots").existsAsFile());
        EXPECT_EQ (processor.uiWidth.load(), width);

        EXPECT_TRUE (isOpaque (image));
        // The ground carries the noise texture, not a plain fill.
        EXPECT_GT (distinctColours (image, { 2, 100, 18, 400 }), 8) << width;
        // The picture plate is darkened by its shade against the strip's plain plates.
        const float picture = meanBrightness (image, { 300, 200, 400, 300 });
        const float strip = meanBrightness (image, { 300, 640, 400, 40 });
        EXPECT_LT (picture, 0.85f * strip) << width;
        EXPECT_GT (picture, 0.0f);
        // The wordmark is lit in the header's left corner; the name field shows the preset name.
        EXPECT_GT (maxBrightness (image, { 24, 8, 74, 46 }), 0.8f) << width;
        EXPECT_GT (maxBrightness (image, { 460, 20, 280, 20 }), 0.8f) << width;
    }
}
