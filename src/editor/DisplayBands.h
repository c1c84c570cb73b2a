// The eight display bands: per frame they follow the processor's work bands, gliding over 200 ms
// after the editor's own edits (inside the view-change window) and jumping otherwise, and fading
// in and out when a band appears or goes. Also the band as the picture draws it and its dot.
// Fixed records updated in place; message thread only.
#pragma once

#include "editor/BandGeometry.h"
#include "editor/EditorAnimations.h"
#include "editor/EditorState.h"

namespace Wembrix::Hushwarden
{
using DisplayBands8 = std::array<DisplayBand, DSP::workBandCount>;

struct DisplayBandFrame
{
    double now = 0.0;  // the UI clock
    bool glideWindow = false;  // now is before the view-change deadline: changes are the editor's own
    int activeBand = -1;  // the band being dragged or width-wheeled: it never glides
};

// One frame's update of every record from the processor's bands (as workBand reads them).
void syncDisplayBands (DisplayBands8& records, const WorkBands8& bands, const DisplayBandFrame& frame,
                       std::array<BandAnimations, DSP::workBandCount>& animations);

// The band as the picture shows it: the processor's band while its record is not filled, the
// empty band once it has faded out, else the shown values with the amount scaled by the presence
// (in dB) and a removed cut sliding toward its edge of the range.
DSP::WorkBand displayBand (const DisplayBands8& records, int band, const WorkBands8& bands);

// The centre of a band's dot: the handle rule applied to the displayed band.
juce::Point<float> bandDotPosition (float width, const DisplayBands8& records, int band, const WorkBands8& bands);
}  // namespace Wembrix::Hushwarden
