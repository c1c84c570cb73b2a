// The whole editor with the picture running: the processor plays tones over noise between the
// display frames, the editor draws off screen at two widths, and the PNGs are written under the
// build folder to be looked at.
#include "PictureSignals.h"
#include "editor/EditorPictureChecks.h"
#include "editor/EditorSnapshot.h"
#include "look/LookTestSupport.h"
#include "shell/HushwardenProcessor.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
// Plays one display frame's worth of the signal (800 samples at 48 kHz) before every frame tick.
juce::Image pictureWhilePlaying (HushwardenProcessor& processor, int width, int frames)
{
    constexpr int block = 400;
    processor.setPlayConfigDetails (2, 2, 48000.0, block);
    processor.prepareToPlay (48000.0, block);
    NoisePlusTones signal (48000.0, pictureTestTones());
    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    const auto play = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            signal.fill (buffer, block);
            processor.processBlock (buffer, midi);
        }
    };
    // A second of sound before the editor opens, as in a session already playing.
    play (120);
    return snapshotEditor (processor, width, frames, [&] { play (2); });
}
}  // namespace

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
