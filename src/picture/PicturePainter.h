// The spectrum-and-cut picture of the editor: each paint it sets out the geometry, takes the
// engine's display data (or, when the engine's frames go stale, its own analysis of the slot
// history), measures time and staleness, moves the curves unless the picture is frozen, keeps the
// frozen copy, runs the picture field and calls the other picture painters in their fixed order in
// both drawing modes. It publishes the at-rest and spectrum-seen flags for the repaint decision.
// Message thread only.
#pragma once

#include "look/PixelGrid.h"
#include "look/SkinColours.h"
#include "picture/CutScale.h"
#include "picture/PictureField.h"
#include "picture/PictureStages.h"
#include "picture/SpectrumCurves.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>

namespace Wembrix::UI
{
class PictureSource;

// What the editor hands the painter for one paint.
struct PictureView
{
    float width = 1200.0f;  // editor width in pixels
    double now = 0.0;  // the frame clock, ms
    bool frozen = false;
    int speed = 1;  // 0 SLOW, 1 MED, 2 FAST, 3 RAW
    const LookColours* look = nullptr;
    std::function<float()> mainViewVisibility;  // empty: 1
    double* dataInterval = nullptr;  // the editor's data-interval estimate (ms), fed by the painter
};

// Paints of each kind, for the paint statistics.
struct PicturePaintCounts
{
    int64_t engine = 0, ownAnalysis = 0, withoutData = 0, failedAnalyses = 0, historyAdvances = 0;
};

class PicturePainter
{
public:
    void paint (juce::Graphics& g, const PictureView& view, PictureSource& source, PictureStages& stages);

    // After a hidden period: the step clocks go back to clock, so the first paint steps from there.
    void resume (double clock);
    // Animations snap to rest: the cut curve and its trails stand on their targets (a fading cut
    // is gone); only the analysis spectrum may still move toward its data.
    void snapAnimations();
    // The cut still fades out.
    bool isAnimating() const { return cut.fading(); }

    // Published for the repaint decision.
    bool atRest = true;  // frozen, or nothing moved in the last paint
    bool spectrumSeen = false;  // some column of the analysis spectrum above -66 dB
    double engineFrameTime = 0.0;  // when the engine's frame counter last changed
    int32_t drawnHopCount = 0;  // the engine's analysis hop count when this picture was drawn
    bool needle = true;  // the drawing mode of the last paint

    const PictureField& field() const noexcept { return pictureField; }
    const AnalysisSpectrum& analysisSpectrum() const noexcept { return analysis; }
    const CutCurve& cutCurve() const noexcept { return cut; }
    const CutScale& cutScale() const noexcept { return scaleLabels; }
    PixelGrid& pixelGrid() noexcept { return grid; }
    const PicturePaintCounts& counts() const noexcept { return paintCounts; }
    // The gains the field shows (the live ones, or the frozen copy) and their bin spacing.
    const std::array<float, displayBins>& shownGains() const noexcept { return *shown; }

    // Frame state carried from paint to paint.
    double lastPaint = 0.0;
    int32_t lastFrameCounter = -1;
    double lastHistoryAdvance = 0.0;
    float lastBinHz = 0.0f;
    std::array<float, displayBins> frozenGains {};
    float frozenBinHz = 0.0f;
    bool frozenTaken = false;

private:
    PixelGrid grid;
    PictureField pictureField;
    CutScale scaleLabels;
    AnalysisSpectrum analysis;
    CutCurve cut;
    PicturePaintCounts paintCounts;
    std::array<float, displayBins> inputDb {}, processedDb {}, gainDb {};
    const std::array<float, displayBins>* shown = &gainDb;
    double localInterval = 0.0;
    bool analysisMoving = false;
};

// The first and last bin shown between 40 Hz and 16 kHz for a bin spacing (binHz > 0).
int firstShownBin (float binHz);
int lastShownBin (float binHz);
}  // namespace Wembrix::UI
