// The whole editor with the picture layers over audio and three bands (a STEREO bell, a MID dip,
// a LEFT high cut), one band selected and another under the pointer, in NEEDLE and in DOME; the
// PNGs are written under the build folder to be looked at, and a few marks are checked.
#include "EditorWhilePlaying.h"
#include "editor/BandGeometry.h"
#include "editor/EditorPictureChecks.h"
#include "editor/HushwardenEditor.h"
#include "look/LookMode.h"
#include "look/LookTestSupport.h"
#include "shell/HushwardenProcessor.h"
#include "shell/WorkBandAccess.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
struct ModeScope
{
    explicit ModeScope (int mode) : saved (UI::pictureMode) { UI::pictureMode = mode; }
    ~ModeScope() { UI::pictureMode = saved; }
    int saved;
};

juce::Image layersWhilePlaying (int width, bool dome)
{
    const ModeScope mode (dome ? UI::pictureModeDome : UI::pictureModeNeedle);
    HushwardenProcessor processor;
    auto& rack = processor.getRack();
    for (int i = 0; i < DSP::workBandCount; ++i)
        DSP::setWorkBandFromRecord (rack, 0, i, {});
    DSP::setWorkBandFromRecord (rack, 0, 0, makeBand (180.0f, 1.5f, 1.2f));
    DSP::setWorkBandFromRecord (rack, 0, 1, makeBand (1200.0f, -0.6f, 0.8f, DSP::WorkBand::bell, DSP::WorkBand::mid));
    DSP::setWorkBandFromRecord (rack, 0, 2,
                                makeBand (9000.0f, 0.0f, 1.6f, DSP::WorkBand::highCut, DSP::WorkBand::left));
    return pictureWhilePlaying (processor, width, 90,
                                [&rack, width] (HushwardenEditor& editor)
                                {
                                    auto& state = editor.getState();
                                    state.selectedBand = 1;
                                    state.pointer.inside = true;
                                    state.pointer.position =
                                        BandGeometry::handlePosition ((float) width, DSP::workBand (rack, 0, 0));
                                });
}
}  // namespace

TEST (PictureLayersSnapshot, NeedleWithThreeBandsAndAudio)
{
    for (const int width : { 1200, 2400 })
    {
        const auto image = layersWhilePlaying (width, false);
        EXPECT_TRUE (
            writeSnapshot (image, "layers-needle-" + juce::String (width), "picture-snapshots").existsAsFile());
        // The grid labels sit along the bottom of the plot; the readout at its top left.
        EXPECT_GT (maxBrightness (image, { 70.0f, 570.0f, 970.0f, 20.0f }), 0.3f);
        EXPECT_GT (maxBrightness (image, { 70.0f, 62.0f, 300.0f, 30.0f }), 0.3f);
    }
}

TEST (PictureLayersSnapshot, DomeWithThreeBandsAndAudio)
{
    const auto image = layersWhilePlaying (1200, true);
    EXPECT_TRUE (writeSnapshot (image, "layers-dome", "picture-snapshots").existsAsFile());
    EXPECT_GT (maxBrightness (image, { 70.0f, 62.0f, 500.0f, 50.0f }), 0.3f);
}
