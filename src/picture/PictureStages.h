// The painters of the picture that other parts of the editor supply (the analysis glow, the own
// curve, the band bodies, the frequency grid, the captions, the band curve and markers, the DOME
// dot field), and what each of them gets of the paint in progress. The picture painter calls them
// at fixed points of every paint; a stage that is not there draws nothing.
#pragma once

#include "look/PixelGrid.h"
#include "look/SkinColours.h"
#include "picture/BandLayerView.h"
#include "picture/PictureField.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <optional>

namespace Wembrix::UI
{
class AnalysisSpectrum;
class CutCurve;

// The paint in progress, as the stages see it.
struct PictureFrame
{
    PictureFrame (PixelGrid& g, const PictureField& f, const AnalysisSpectrum& a, const CutCurve& k)
        : grid (g), field (f), analysis (a), cut (k)
    {
    }

    float width = 1200.0f;  // editor width in pixels
    float c = 12.0f;  // width / 100
    float scale = 1.0f;  // physical scale, 1..4
    bool needle = true;
    juce::Rectangle<float> panel, plot, spectrumArea;
    float dotPitch = 1.0f;
    double now = 0.0;  // the frame clock, ms
    bool frozen = false;
    bool deltaOn = false;  // slot 0's delta switch
    bool blocked = false;  // slot 0 is bypassed
    bool dataLive = false;  // the display data are live this paint
    bool audioSeen = false;
    bool haveData = false;  // the engine is prepared: the field ran this paint
    float opacity = 1.0f;  // the frequency grid's: the main view's visibility in NEEDLE, 1 in DOME
    const LookColours* look = nullptr;
    // 1 with no overlay sheet, else 1 minus its progress; read fresh at each use.
    std::function<float()> mainViewVisibility;

    PixelGrid& grid;  // the NEEDLE dot canvas over the picture panel, begun for this paint
    const PictureField& field;  // its readouts, its geometry and the NEEDLE column data
    const AnalysisSpectrum& analysis;
    const CutCurve& cut;

    // A stage sets this while something it draws still moves.
    bool keepAnimating = false;

    // The band view of this paint, filled by bandReader for the first stage that asks and shared
    // by the later ones; null without a reader.
    const BandLayerView* bands()
    {
        if (! bandView && bandReader)
            bandReader (bandView.emplace());
        return bandView ? &*bandView : nullptr;
    }
    BandLayerReader bandReader;
    std::optional<BandLayerView> bandView;
};

class PictureStage
{
public:
    virtual ~PictureStage() = default;
    virtual void paint (juce::Graphics& g, PictureFrame& frame) = 0;
};

// The call points, in paint order. Null: nothing is drawn there.
struct PictureStages
{
    // Fills the band view the band layers share (PictureFrame::bands).
    BandLayerReader bandLayers;
    // DOME, inside the field, over the cut scale and under the level curves: the dot image with its
    // cells, trails, cut bars and band cells.
    std::unique_ptr<PictureStage> domeDotField;
    // NEEDLE: the level bars, ghost and cut curtains raised on the dot canvas.
    std::unique_ptr<PictureStage> analysisLayer;
    // NEEDLE, while the main view shows: the work-band curve on the dot canvas.
    std::unique_ptr<PictureStage> ownCurveLayer;
    // NEEDLE, while the main view shows, after the canvas is drawn: the body around the band dots.
    std::unique_ptr<PictureStage> bodyAroundDots;
    // The frequency grid and its labels (at frame.opacity).
    std::unique_ptr<PictureStage> frequencyGrid;
    // DOME while frozen: the FROZEN tag.
    std::unique_ptr<PictureStage> frozenTag;
    // NEEDLE while the main view shows: the cut readout and the state line.
    std::unique_ptr<PictureStage> readoutAndStateLine;
    // DOME: the readout line.
    std::unique_ptr<PictureStage> domeReadoutLine;
    // Last: the band curve and the band markers (DOME: the band dots too).
    std::unique_ptr<PictureStage> bandCurveAndMarkers;
};
}  // namespace Wembrix::UI
