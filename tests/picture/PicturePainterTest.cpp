// The picture painter on a fake engine: the bins it shows, the choice between the engine's frames
// and its own analysis of the slot history, the frozen picture, the status it leaves, and the order
// in which it calls the other picture painters in both drawing modes.
#include "FakePictureSource.h"
#include "look/LookTestSupport.h"
#include "picture/PicturePainter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Wembrix;
using namespace Wembrix::UI;
using Wembrix::Testing::FakePictureSource;

namespace
{
struct SpyStage final : PictureStage
{
    SpyStage (std::vector<std::string>& l, std::string n) : log (l), name (std::move (n)) {}
    void paint (juce::Graphics&, PictureFrame&) override { log.push_back (name); }
    std::vector<std::string>& log;
    std::string name;
};

struct PainterRig
{
    PainterRig() { source.slotCount = 4096; }

    void paint()
    {
        PictureView view;
        view.width = 1200.0f;
        view.now = now;
        view.frozen = frozen;
        view.speed = speed;
        view.look = &look;
        view.mainViewVisibility = [this] { return visibility; };
        view.dataInterval = &interval;
        juce::Graphics g (image);
        painter.paint (g, view, source, stages);
        now += 1000.0 / 60.0;
    }

    void spy()
    {
        const auto add = [this] (std::unique_ptr<PictureStage>& stage, const char* name)
        { stage = std::make_unique<SpyStage> (log, name); };
        add (stages.domeDotField, "dome dots");
        add (stages.analysisLayer, "analysis");
        add (stages.ownCurveLayer, "own curve");
        add (stages.bodyAroundDots, "body");
        add (stages.frequencyGrid, "grid");
        add (stages.frozenTag, "frozen");
        add (stages.readoutAndStateLine, "readout");
        add (stages.domeReadoutLine, "dome readout");
        add (stages.bandCurveAndMarkers, "bands");
    }

    FakePictureSource source;
    PicturePainter painter;
    PictureStages stages;
    LookColours look;
    std::vector<std::string> log;
    juce::Image image { juce::Image::ARGB, 1200, 786, true, juce::SoftwareImageType() };
    double now = 1000.0;
    double interval = 0.0;
    bool frozen = false;
    int speed = 1;
    float visibility = 1.0f;
};

using Log = std::vector<std::string>;
}  // namespace

TEST (PicturePainter, ShownBinsFor40HzTo16kHz)
{
    EXPECT_EQ (firstShownBin (23.4375f), 1);
    EXPECT_EQ (lastShownBin (23.4375f), 683);
    EXPECT_EQ (firstShownBin (11.71875f), 3);
    EXPECT_EQ (lastShownBin (11.71875f), 1024);
    EXPECT_EQ (firstShownBin (50.0f), 1);
    EXPECT_EQ (lastShownBin (20000.0f), 2);
}

TEST (PicturePainter, StaleEngineFramesSwitchToTheOwnAnalysisAfterTheStaleLimit)
{
    PainterRig rig;
    // Frames and history rows arrive with every paint for a while.
    for (int i = 0; i < 10; ++i)
    {
        ++rig.source.frames;
        rig.source.slotAdvanced = true;
        rig.paint();
    }
    EXPECT_EQ (rig.painter.counts().engine, 10);
    EXPECT_NEAR (rig.interval, 1000.0 / 60.0, 1e-6);
    const double lastFrame = rig.now - 1000.0 / 60.0;

    // The frames stop; the history goes on. The limit is max (60 ms, 2.5 x 16.7 ms) = 60 ms.
    int paintsOnEngine = 0;
    while (rig.painter.counts().ownAnalysis == 0)
    {
        rig.source.slotAdvanced = true;
        const double at = rig.now;
        rig.paint();
        if (rig.painter.counts().ownAnalysis == 0)
        {
            ++paintsOnEngine;
            EXPECT_LT (at - lastFrame, 60.0);
        }
        else
            EXPECT_GE (at - lastFrame, 60.0);
    }
    EXPECT_EQ (paintsOnEngine, 3);
    EXPECT_EQ (rig.source.ownAnalyses, 1);
    // The own analysis shows no cut, and the data still count as live.
    EXPECT_TRUE (std::all_of (rig.painter.shownGains().begin(), rig.painter.shownGains().end(),
                              [] (float g) { return g == 0.0f; }));

    // When the history stops too, it stays in use for the same limit; then the paints have no data.
    for (int i = 0; i < 5; ++i)
        rig.paint();
    EXPECT_EQ (rig.painter.counts().ownAnalysis, 4);
    EXPECT_EQ (rig.painter.counts().withoutData, 2);
    EXPECT_TRUE (rig.painter.field().dry);

    // A failed own analysis counts as failed and as a paint without data.
    rig.source.slotReadable = false;
    rig.source.slotAdvanced = true;
    rig.paint();
    EXPECT_EQ (rig.painter.counts().failedAnalyses, 1);
}

TEST (PicturePainter, TheFirstPaintCanBeLiveAndMixZeroFallsBackToTheHistory)
{
    PainterRig rig;
    rig.source.gains[200] = -9.0f;
    rig.paint();
    EXPECT_EQ (rig.painter.counts().engine, 1);
    EXPECT_EQ (rig.painter.field().cutText, "CUT 9.0 DB  4.69K");

    PainterRig dry;
    dry.source.mixValue = 0.0f;
    dry.source.gains[200] = -9.0f;
    dry.source.slotAdvanced = true;
    ++dry.source.frames;
    dry.paint();
    EXPECT_EQ (dry.painter.counts().engine, 0);
    EXPECT_EQ (dry.painter.counts().ownAnalysis, 1);
    EXPECT_EQ (dry.painter.field().statusText, "DRY / MIX 0 %");
    EXPECT_EQ (dry.painter.field().cutText, "CUT 0.0 DB");
    EXPECT_TRUE (dry.painter.cutCurve().hidden);
}

TEST (PicturePainter, FreezeKeepsTheFirstFrozenGains)
{
    PainterRig rig;
    rig.source.gains[100] = -10.0f;
    rig.paint();
    rig.frozen = true;
    rig.paint();
    rig.source.gains[100] = -20.0f;
    ++rig.source.frames;
    rig.paint();
    EXPECT_EQ (rig.painter.shownGains()[100], -10.0f);
    EXPECT_FLOAT_EQ (rig.painter.field().deepestCutDb, 10.0f);
    EXPECT_TRUE (rig.painter.atRest);
    const auto display = rig.painter.cutCurve().display;
    rig.paint();
    EXPECT_EQ (rig.painter.cutCurve().display, display);  // nothing moves

    rig.frozen = false;
    rig.paint();
    EXPECT_EQ (rig.painter.shownGains()[100], -20.0f);
    rig.frozen = true;
    rig.paint();
    rig.source.gains[100] = -30.0f;
    rig.paint();
    EXPECT_EQ (rig.painter.shownGains()[100], -20.0f);
}

TEST (PicturePainter, BypassShowsTheBypassedStateWithoutACut)
{
    PainterRig rig;
    rig.source.bypass = true;
    rig.source.delta = true;
    rig.source.gains[100] = -10.0f;
    rig.paint();
    EXPECT_EQ (rig.painter.field().statusText, "BYPASSED / DRY");
    EXPECT_EQ (rig.painter.field().cutText, "CUT 0.0 DB");
    EXPECT_EQ (rig.painter.counts().engine, 0);
}

TEST (PicturePainter, StageOrderInBothModes)
{
    {
        const Testing::ScopedPictureMode needle (pictureModeNeedle);
        PainterRig rig;
        rig.spy();
        rig.paint();
        EXPECT_EQ (rig.log, (Log { "analysis", "own curve", "body", "grid", "readout", "bands" }));
        EXPECT_EQ (rig.painter.field().analysisPointCount(), 970);

        // Under a fully open sheet only the analysis layer runs.
        rig.log.clear();
        rig.visibility = 0.0f;
        rig.paint();
        EXPECT_EQ (rig.log, (Log { "analysis" }));
    }
    {
        const Testing::ScopedPictureMode dome (pictureModeDome);
        PainterRig rig;
        rig.spy();
        rig.frozen = true;
        rig.visibility = 0.0f;  // DOME does not fade with the main view
        rig.paint();
        EXPECT_EQ (rig.log, (Log { "dome dots", "grid", "frozen", "dome readout", "bands" }));
        EXPECT_EQ (rig.painter.field().analysisPointCount(), 0);
    }
    {
        // Without an engine: no field, but the layers, grid, texts and markers still draw.
        const Testing::ScopedPictureMode needle (pictureModeNeedle);
        PainterRig rig;
        rig.spy();
        rig.source.engine = false;
        rig.paint();
        EXPECT_EQ (rig.log, (Log { "analysis", "own curve", "body", "grid", "readout", "bands" }));
        EXPECT_EQ (rig.painter.field().analysisPointCount(), 0);
        EXPECT_TRUE (rig.painter.atRest);
    }
}

TEST (PicturePainter, ThePictureSettlesOnceNothingMoves)
{
    PainterRig rig;
    rig.source.playSine (1000.0, 0.3f);
    rig.paint();
    EXPECT_FALSE (rig.painter.atRest);
    EXPECT_TRUE (rig.painter.spectrumSeen);
    // No new frames or samples: the cut fades, the spectrum decays to the floor, then all rests.
    for (int i = 0; i < 1200 && ! rig.painter.atRest; ++i)
        rig.paint();
    EXPECT_TRUE (rig.painter.atRest);
    EXPECT_FALSE (rig.painter.spectrumSeen);
}
