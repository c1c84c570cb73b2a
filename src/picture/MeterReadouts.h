// The numbers and captions at the foot of the meter column: in NEEDLE the highest peak since the
// last click and the loudness of the chosen mode under the two wells; in DOME the RMS, the loudness
// and the output gain. Each look's texts are one cached image. Message thread only.
#pragma once

#include "picture/MeterFrame.h"
#include "picture/MeterImage.h"

namespace Wembrix::UI
{
// A meter value with one decimal, or "--" at or below -60 dB.
juce::String meterValueText (float dB);
// The output gain with one decimal, "+" in front from 0 dB.
juce::String outputGainText (float dB);
// The loudness caption of a mode: NEEDLE "lufs s", "lufs m", "lufs"; DOME "LUFS S", "LUFS M", "LUFS I".
juce::String loudnessCaption (int mode, bool needle);

// The NEEDLE value box (index 0 under the left well, 1 under the right) and caption box of the
// meter column, in logical pixels for an editor width. The loudness caption box is the mode word's
// press zone.
juce::Rectangle<float> needleValueBox (float editorWidth, int index);
juce::Rectangle<float> needleCaptionBox (float editorWidth, int index);

// The peak text as shown: a new text waits up to 100 ms behind it, except "--" and a first clip.
struct PeakTextHold
{
    juce::String text;
    double time = 0.0;
    bool clip = false;  // the value was at or above 0 dB
    bool shown = false;
};

class MeterReadouts
{
public:
    void paintNeedle (juce::Graphics& g, const MeterFrame& frame);
    void paintDome (juce::Graphics& g, const MeterFrame& frame);

    PeakTextHold peak;
    MeterImage needleImage, domeImage;
    bool wordHovered = false;  // the NEEDLE loudness caption, as last painted

private:
    void takePeakText (float peakDb, double now);
};
}  // namespace Wembrix::UI
