// The whole editor in the DOME look while tones over noise play through four work bands: the dot
// image shows its level fill, cut bars and band cells in the picture and the meter column shows
// the output. The PNGs are written under the build folder to be looked at.
#include "EditorWhilePlaying.h"
#include "editor/EditorPictureChecks.h"
#include "look/LookMode.h"
#include "look/LookTestSupport.h"
#include "picture/PictureAxes.h"
#include "shell/HushwardenProcessor.h"
#include "shell/WorkBandAccess.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;
using Wembrix::DSP::WorkBand;

namespace
{
void setBand (HushwardenProcessor& processor, int index, float hz, float weight, int target, int shape = WorkBand::bell)
{
    WorkBand band;
    band.hz = hz;
    band.weight = weight;
    band.width = 1.2f;
    band.target = target;
    band.shape = shape;
    Wembrix::DSP::setWorkBandFromRecord (processor.getRack(), 0, index, band);
}

int pixelsOf (const juce::Image& image, juce::Rectangle<float> area, juce::Colour colour)
{
    int n = 0;
    forDesignArea (image, area, [&] (juce::Colour c) { n += c == colour ? 1 : 0; });
    return n;
}
}  // namespace

TEST (DomeSnapshot, DotImageWithBandCellsAndMetersWhilePlaying)
{
    const ScopedPictureMode dome (Wembrix::UI::pictureModeDome);
    const auto plot = Wembrix::UI::pictureBounds (1200.0f);
    for (const int width : { 1200, 2400 })
    {
        HushwardenProcessor processor;
        setBand (processor, 0, 150.0f, 2.0f, WorkBand::stereo);
        setBand (processor, 1, 900.0f, -0.6f, WorkBand::mid);
        setBand (processor, 2, 4000.0f, 3.0f, WorkBand::left);
        setBand (processor, 3, 60.0f, 0.0f, WorkBand::stereo, WorkBand::lowCut);
        const auto image = pictureWhilePlaying (processor, width, 120);
        ASSERT_EQ (image.getWidth(), width);
        EXPECT_TRUE (writeSnapshot (image, "dome-" + juce::String (width), "picture-snapshots").existsAsFile());
        // The band cells in their target colours: the STEREO line, the MID and LEFT areas.
        EXPECT_GT (pixelsOf (image, plot, juce::Colour (0xffa28b38)), 0) << width;
        EXPECT_GT (pixelsOf (image, plot, juce::Colour (0xffd86f2e)), 20) << width;
        EXPECT_GT (pixelsOf (image, plot, juce::Colour (0xffece89a)), 20) << width;
    }
}
