// One paint of the picture, in its fixed order.
#include "picture/PicturePainter.h"

#include "look/ImageEffects.h"
#include "look/LookMode.h"
#include "picture/FrameInterval.h"
#include "picture/PictureAxes.h"
#include "picture/PictureSource.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
// A main-view visibility at or below this counts as hidden, and the layers that depend on it are
// skipped.
constexpr float hiddenView = 0.002f;

// Each stage paints inside its own saved state, so its clip and colour do not reach the next
// stage. A missing stage is skipped.
void run (const std::unique_ptr<PictureStage>& stage, juce::Graphics& g, PictureFrame& frame)
{
    if (stage != nullptr)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        stage->paint (g, frame);
    }
}
}  // namespace

// For example, binHz 23.4375 gives floor (1.707) = 1. The result stays within 1..1023.
int firstShownBin (float binHz) { return std::clamp ((int) std::floor (40.0 / binHz), 1, displayBins - 2); }

int lastShownBin (float binHz)
{
    // For example, binHz 23.4375 gives ceil (682.67) = 683. The result is kept between first + 1
    // and 1024.
    const double last = std::ceil (16000.0 / binHz);
    const int first = firstShownBin (binHz);
    return (int) std::clamp (last, (double) first + 1, (double) displayBins - 1);
}

void PicturePainter::resume (double clock)
{
    // Zero means never painted and stays zero, as in PictureField::rewind.
    if (lastPaint > 0.0)
        lastPaint = clock;
    pictureField.rewind (clock);
}

void PicturePainter::snapAnimations()
{
    cut.snap();
    pictureField.snapTrails();
    // At rest only if the analysis does not move on its own.
    atRest = ! analysisMoving;
}

void PicturePainter::paint (juce::Graphics& g, const PictureView& view, PictureSource& source, PictureStages& stages)
{
    // 1. Geometry.
    const float width = view.width;
    const float c = pictureUnitC (width);
    const float scale = physicalScale (g);
    const auto plot = pictureBounds (width);
    const auto panel = picturePanelBounds (width);
    // The plot with its top 22.5 c (270 units) lower, the level area the field gets.
    const juce::Rectangle<float> spectrumArea { plot.getX(), plot.getY() + 22.5f * c, plot.getWidth(),
                                                std::max (0.0f, plot.getHeight() - 22.5f * c) };
    // 0.078 c is 0.936 units, which is under 1 pixel at 1200 wide, so the maximum applies there.
    const float dotPitch = std::max (1.0f, 0.078f * c);
    needle = isSkin16();
    // Cleared every paint, so a DOME paint or a paint without data publishes no columns.
    pictureField.clearNeedleColumns();
    const auto visibility = [&view] { return view.mainViewVisibility ? view.mainViewVisibility() : 1.0f; };
    const auto& look = view.look != nullptr ? *view.look : LookColours {};
    // Without a shared interval, the painter keeps its own.
    double& interval = view.dataInterval != nullptr ? *view.dataInterval : localInterval;

    // 2. The dot canvas over the picture panel.
    if (needle)
        grid.begin (panel, scale, c, look.skin);

    // 3. The engine's display data, and the hop count it stands for.
    drawnHopCount = source.hasEngine() ? source.analysisHopCount() : 0;
    // A zero, negative or NaN bin spacing fails binHz > 0 and counts as not prepared.
    float binHz = source.hasEngine() ? source.copyDisplay (inputDb.data(), processedDb.data(), gainDb.data()) : 0.0f;
    if (! (binHz > 0.0f))
        binHz = 0.0f;
    else
        lastBinHz = binHz;

    PictureFrame frame { grid, pictureField, analysis, cut };
    frame.width = width;
    frame.c = c;
    frame.scale = scale;
    frame.needle = needle;
    frame.panel = panel;
    frame.plot = plot;
    frame.spectrumArea = spectrumArea;
    frame.dotPitch = dotPitch;
    frame.now = view.now;
    frame.frozen = view.frozen;
    frame.deltaOn = source.deltaOn();
    frame.blocked = source.bypassed();
    frame.audioSeen = source.slotHistoryCount() != 0;
    frame.look = &look;
    frame.mainViewVisibility = visibility;
    frame.bandReader = stages.bandLayers;

    // 4. Data, curves and the field, once the engine is prepared.
    if (binHz > 0.0f)
    {
        frame.haveData = true;
        const double now = view.now;
        const double dt = lastPaint > 0.0 ? std::clamp ((now - lastPaint) / 1000.0, 0.0, 0.5) : 0.0;
        lastPaint = now;

        const int32_t counter = source.hasEngine() ? source.displayFrameCounter() : 0;
        // A changed counter means the engine delivered a new frame. The first paint also takes a
        // timestamp.
        if (counter != lastFrameCounter || engineFrameTime <= 0.0)
        {
            Hushwarden::trackFrameInterval (interval, engineFrameTime, now);
            lastFrameCounter = counter;
            engineFrameTime = now;
        }
        // Data older than this are stale: at least 60 ms, for example 100 ms at a 40 ms interval.
        const double stale = std::max (60.0, 2.5 * interval);
        const bool blocked = frame.blocked;
        const float mix = source.mix();
        const bool engineLive = ! blocked && mix > 0.0f && now - engineFrameTime < stale;

        if (source.slotHistoryAdvanced())
        {
            ++paintCounts.historyAdvances;
            Hushwarden::trackFrameInterval (interval, lastHistoryAdvance, now);
            lastHistoryAdvance = now;
        }
        const bool historyFresh = now - lastHistoryAdvance < stale;

        bool dataLive = engineLive;
        if (engineLive)
            ++paintCounts.engine;
        else if (historyFresh)
        {
            // When the engine is not live but the slot history is fresh, the painter analyses the
            // history itself.
            if (source.analyseSlotHistory (inputDb.data()))
            {
                // The own analysis knows nothing of cuts: none is shown.
                gainDb.fill (0.0f);
                ++paintCounts.ownAnalysis;
                dataLive = true;
            }
            else
            {
                ++paintCounts.failedAnalyses;
                ++paintCounts.withoutData;
            }
        }
        else
            ++paintCounts.withoutData;
        frame.dataLive = dataLive;

        const auto ballistics = Ballistics::make (dt, view.speed);
        bool moved = false;
        analysisMoving = false;
        // While frozen, neither the analysis nor the cut advances, and both count as still.
        if (! view.frozen)
        {
            analysisMoving = analysis.update (source, now, dt, ballistics, interval, needle);
            const bool hidden = blocked || mix <= 0.0f || ! engineLive;
            // The cut hides while bypassed, at zero mix or when the engine is not live.
            moved = cut.update (gainDb.data(), binHz, mix, hidden, now, ballistics, needle) || analysisMoving;
        }
        spectrumSeen = analysis.anyAbove (levelFloorDb);
        atRest = view.frozen || ! moved;

        // The frozen picture keeps the gains of its first paint.
        if (! view.frozen)
            frozenTaken = false;
        else if (! frozenTaken)
        {
            // The gains of the first frozen paint are copied once and kept until the freeze ends.
            frozenGains = gainDb;
            frozenBinHz = binHz;
            frozenTaken = true;
        }
        const bool useFrozen = view.frozen && frozenBinHz > 0.0f;
        const float fieldBinHz = useFrozen ? frozenBinHz : binHz;
        shown = useFrozen ? &frozenGains : &gainDb;

        FieldInputs in;
        in.plot = plot;
        in.levelArea = spectrumArea;
        in.dotPitch = dotPitch;
        in.binGainDb = shown->data();
        in.firstBin = firstShownBin (fieldBinHz);
        in.lastBin = lastShownBin (fieldBinHz);
        in.binHz = fieldBinHz;
        in.bypassed = blocked;
        in.fresh = dataLive;
        in.audioArrived = frame.audioSeen;
        in.mix = mix;
        in.deltaOn = frame.deltaOn;
        in.frozen = view.frozen;
        in.now = now;
        in.editorWidth = width;
        in.physicalScale = scale;
        in.needle = needle;
        in.skin16Active = needle;
        in.hasEngine = source.hasEngine();
        in.engineMaxCutDb = source.engineMaxCutDb();
        in.levelCurve420 = analysis.smooth.data();
        in.cutCurve1680 = cut.display.data();
        in.dryFade = cut.fade;
        // measure must run before any field painter. In DOME the scale labels and dot field read
        // its results before strokeCurves.
        pictureField.measure (in);
        if (! needle)
        {
            scaleLabels.paint (g, plot, width, scale, false, look.palette, 1.0f);
            run (stages.domeDotField, g, frame);
        }
        pictureField.strokeCurves (g, in, look.palette);
        // Falling trails keep the picture repainting.
        if (pictureField.cutMoving)
            atRest = false;
    }
    else
    {
        // No engine, or not prepared yet: nothing to show, nothing that moves.
        analysisMoving = false;
        spectrumSeen = false;
        atRest = true;
    }

    // 5. The NEEDLE layers on the dot canvas, the canvas itself and the cut scale.
    bool mainHidden = false;
    if (needle)
    {
        // In NEEDLE the analysis layer and own curve go onto the dot canvas. The canvas is painted
        // next, then the body around the dots and the scale.
        run (stages.analysisLayer, g, frame);
        if (visibility() > hiddenView)
            run (stages.ownCurveLayer, g, frame);
        // Transparent where no cell is lit, so the level curves under it stay; glow adds light.
        grid.paint (g);
        if (visibility() > hiddenView)
            run (stages.bodyAroundDots, g, frame);
        scaleLabels.paint (g, plot, width, scale, true, look.palette, visibility());
        mainHidden = visibility() <= hiddenView;
    }

    // 6 .. 11. Grid, captions, band curve and markers.
    if (! mainHidden)
    {
        // In NEEDLE the grid fades with the main view.
        frame.opacity = needle ? visibility() : 1.0f;
        run (stages.frequencyGrid, g, frame);
    }
    if (! needle && view.frozen)
        run (stages.frozenTag, g, frame);
    if (needle && visibility() > hiddenView)
        run (stages.readoutAndStateLine, g, frame);
    if (! needle)
        run (stages.domeReadoutLine, g, frame);
    if (! (needle && visibility() <= hiddenView))
        run (stages.bandCurveAndMarkers, g, frame);

    // Any stage can ask for further frames through keepAnimating.
    if (frame.keepAnimating)
        atRest = false;
}
}  // namespace Wembrix::UI
