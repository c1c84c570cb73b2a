// The last layer of the picture: the curve of what the eight work bands together do (a cached
// path, stroked in DOME), and for each present band its markers: the dot in DOME, a value label
// for the pressed band and a band just added, a letter for a band working on one channel or on
// mid or side, and an arrow beside a cut. Also the cut-product rows the band-curve layer fills
// lazily. Message thread only.
#pragma once

#include "picture/BandLayerView.h"
#include "picture/PictureStages.h"

#include <array>
#include <vector>

namespace Wembrix::UI
{
// "1.2K  +3.0 DB", "440 HZ  -6.0 DB", "2.5K" for a cut shape.
juce::String bandValueLabel (const DSP::WorkBand& band);
// "M", "S", "L", "R"; empty for STEREO.
juce::String bandTargetLetter (int target);

// Cut-product rows by target (1..4 used), each filled once per grid length.
struct CutProductRows
{
    std::array<std::vector<float>, 5> rows;
    void clear()
    {
        for (auto& row : rows)
            row.clear();
    }
};

// The row of target (1..4) over gridHz: refilled from the bands when its length differs from the
// grid's, else returned as it is.
const std::vector<float>& cutProductRow (CutProductRows& rows, const DSP::WorkBand* bands,
                                         const std::vector<double>& gridHz, int target);

class BandCurveAndMarkers final : public PictureStage
{
public:
    void paint (juce::Graphics& g, PictureFrame& frame) override;

    // The curve path for the displayed bands; rebuilt only when its key changes.
    const juce::Path& bandCurve (const BandLayerView& view, juce::Rectangle<float> plot, float editorWidth);

    int curveRebuilds() const noexcept { return rebuilds; }
    // The texts of the last paint's markers, in drawing order.
    const juce::StringArray& drawnTexts() const noexcept { return texts; }

private:
    void paintMarkers (juce::Graphics& g, const PictureFrame& frame, const BandLayerView& view);

    juce::Path curve;
    juce::uint64 curveKey = 0;
    int rebuilds = 0;
    juce::StringArray texts;
};
}  // namespace Wembrix::UI
