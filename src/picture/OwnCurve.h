// The NEEDLE picture's own work-band curve: a cache over a grid of two points per pixel of the
// plot with the curve's height and colour kind at each point, the target transitions blended, a
// path of one vertex per pixel and a horizontal colour gradient, rebuilt only when a key of all
// its inputs changes; and the band dots drawn as cell rings and discs on the dot canvas.
// Message thread only.
#pragma once

#include "picture/BandLayerView.h"
#include "picture/PictureStages.h"
#include "picture/WorkBandCurve.h"

#include <memory>
#include <vector>

namespace Wembrix::UI
{
struct OwnCurveCache
{
    juce::uint64 keyHash = 0;
    std::vector<double> gridHz, gridLog2;
    juce::Rectangle<float> gridBounds;
    std::vector<float> pointY;
    std::vector<uint8_t> pointKind;
    bool anyKind = false;
    std::vector<int32_t> pointTarget;
    std::vector<float> stereoWeight;
    std::array<std::vector<float>, 4> targetCut;  // MID, SIDE, LEFT, RIGHT
    bool fromComputer = false;
    bool computerValid = false;
    std::vector<float> shownY;
    juce::Path path;
    juce::ColourGradient gradient;
    bool ready = false;
    int rebuilds = 0;
};

// A change of a per-point key between points index and index + 1, spread over centre +- halfWidth
// (log2 Hz).
struct CurveTransition
{
    int32_t index = 0;
    double centre = 0.0;
    double halfWidth = 0.0;
};

// The transitions of key over the grid: each 1/12 octave wide on either side, shrunk to half the
// distance to its neighbours' centres.
template <typename Key>
std::vector<CurveTransition> curveTransitions (int n, const std::vector<double>& log2Grid, const std::vector<Key>& key);

// The colour of a point kind: 1 d86f2e, 2 ece89a, 0 a28b38 with bands, 51451c without.
juce::Colour ownCurveKindColour (int kind, bool anyBand);

class OwnCurve
{
public:
    // Brings the cache up to date for the displayed bands; true when it was rebuilt.
    bool update (const BandLayerView& view, juce::Rectangle<float> plot, float editorWidth);

    // The dots of the displayed bands on the canvas.
    static void paintDots (PixelGrid& grid, const BandLayerView& view, float unit, float visibility,
                           const SkinColours& skin);

    const OwnCurveCache& cache() const noexcept { return own; }
    // The key text of the last update (for tests and diagnostics).
    const juce::String& lastKey() const noexcept { return key; }

private:
    void rebuildGrid (juce::Rectangle<float> plot);
    void buildPath (bool anyBand, juce::Rectangle<float> plot, float editorWidth);

    OwnCurveCache own;
    PictureCurve computer;
    juce::String key;
};

class OwnCurveStage final : public PictureStage
{
public:
    explicit OwnCurveStage (std::shared_ptr<OwnCurve> curve);
    void paint (juce::Graphics& g, PictureFrame& frame) override;

private:
    std::shared_ptr<OwnCurve> curve;
};
}  // namespace Wembrix::UI
