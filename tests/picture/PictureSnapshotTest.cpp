// The whole editor with the picture running: the processor plays tones over noise between the
// display frames, the editor draws off screen at two widths, and the PNGs are written under the
// build folder to be looked at.
#include "EditorWhilePlaying.h"
#include "editor/EditorPictureChecks.h"
#include "look/LookTestSupport.h"
#include "shell/HushwardenProcessor.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

TEST (PictureSnapshot, TonesOverNoiseAtTwoWidths)
{
    for (const int width : { 1200, 2400 })
    {
        HushwardenProcessor processor;
        const auto image = pictureWhilePlaying (processor, width, 120);
        ASSERT_EQ (image.getWidth(), width);
        EXPECT_TRUE (writeSnapshot (image, "picture-" + juce::String (width), "picture-snapshots").existsAsFile());
    }
}

// The old look draws the level curve and its cut scale with its caption itself.
TEST (PictureSnapshot, TonesOverNoiseInTheOldLook)
{
    ScopedPictureMode dome (Wembrix::UI::pictureModeDome);
    HushwardenProcessor processor;
    const auto image = pictureWhilePlaying (processor, 1200, 120);
    ASSERT_EQ (image.getWidth(), 1200);
    EXPECT_TRUE (writeSnapshot (image, "picture-dome-1200", "picture-snapshots").existsAsFile());
    // The level curve rises at the 1.8 kHz tone (x 686) above the noise around it.
    EXPECT_GT (maxBrightness (image, { 676.0f, 360.0f, 20.0f, 100.0f }), 0.5f);
}
