// The band bodies of the NEEDLE picture and the stroke of the own curve: for each band in focus,
// dashes laid along the band's own response curve, revealed outward from its dot and merged by
// alpha level into at most ten cached outlines; then the own curve with its gradient, all clipped
// so that a disc around every band dot stays clear. Message thread only.
#pragma once

#include "picture/OwnCurve.h"

namespace Wembrix::UI
{
// One band's own response over the curve grid, with its heights and arc lengths.
struct BandRow
{
    DSP::WorkBand band;
    std::vector<double> grid;
    std::vector<float> rowDb, rowY, rowLength;
    bool valid = false;
    float plotX = 0.0f, areaTop = 0.0f, plotWidth = 0.0f, areaHeight = 0.0f;
    int32_t stamp = 0;
};

struct BandBodyGroup
{
    juce::Colour colour;
    juce::Path outline;
};

struct BandBodyCache
{
    bool valid = false;
    int32_t rowStamp = -1;
    int32_t colourKind = 0;
    float scale = 0.0f, plotX = 0.0f, reveal = 0.0f, dotX = 0.0f;
    juce::Colour colour;
    std::vector<BandBodyGroup> groups;
    int rebuilds = 0;
};

// 0 at -23 dB and below, 1 from -21 dB up, smoothstep between.
float deepCutFade (float dB);
// The level that separates a band's body from the flat rest of its response: 0.25 dB for the
// cuts, else 15 % of the largest clamped level, at least 0.25 dB.
float bandBodyThreshold (const DSP::WorkBand& band, const float* dB, int n);

class BandBodies
{
public:
    // The row of band i for the grid (rebuilt when band, grid, plot or band area changed).
    const BandRow& bandRowLayout (int i, const DSP::WorkBand& band, const std::vector<double>& grid,
                                  juce::Rectangle<float> plot, float editorWidth);
    // The body of band i at reveal a (its "own curve" value).
    const BandBodyCache& bandBody (int i, const BandLayerView& view, const OwnCurveCache& curve,
                                   juce::Rectangle<float> plot, float editorWidth, float a);

    // The bodies, then the curve, clipped around the dots; nothing until the curve is ready.
    void paint (juce::Graphics& g, const BandLayerView& view, const OwnCurveCache& curve, juce::Rectangle<float> plot,
                float editorWidth, float visibility);

private:
    std::array<BandRow, DSP::workBandCount> rows;
    std::array<BandBodyCache, DSP::workBandCount> bodies;
};

class BodyAroundDotsStage final : public PictureStage
{
public:
    explicit BodyAroundDotsStage (std::shared_ptr<OwnCurve> curve);
    void paint (juce::Graphics& g, PictureFrame& frame) override;

    const BandBodies& bodies() const noexcept { return body; }

private:
    std::shared_ptr<OwnCurve> curve;
    BandBodies body;
};
}  // namespace Wembrix::UI
