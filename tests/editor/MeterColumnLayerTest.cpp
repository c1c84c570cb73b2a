// The meter column inside the editor: the layer reads the processor's meter and slot 0, and the
// hold end it publishes brings a frame when a held peak starts to fall; a resume after a hidden
// period rewinds the column's smoothing clock.
#include "editor/MeterColumnLayer.h"
#include "EditorTestSupport.h"
#include "look/LookTestSupport.h"
#include "picture/MeterSignals.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using Wembrix::Testing::EditorRig;

namespace
{
MeterColumnLayer& meterLayer (EditorRig& rig)
{
    auto* layer = dynamic_cast<MeterColumnLayer*> (rig.editor->getLayers().meters.get());
    EXPECT_NE (layer, nullptr);
    return *layer;
}

// Plays a short 1 kHz burst at peakDbfs into the processor's meter, as the audio thread would.
void playBurst (HushwardenProcessor& processor, double peakDbfs)
{
    const auto burst = Wembrix::Testing::toneSequence (48000.0, { { peakDbfs, 0.05 } });
    processor.meter.process (burst.left.data(), burst.right.data(), (int) burst.size());
}
}  // namespace

TEST (MeterColumnLayer, HeldPeakBringsAFrameWhenItStartsToFall)
{
    EditorRig rig;
    rig.processor.meter.prepare (48000.0);
    auto& layer = meterLayer (rig);
    rig.run (10, 60.0);  // first paints: the column has an intake time

    playBurst (rig.processor, -6.0);
    rig.editor->markDirty();  // as the audio's history rows would
    std::vector<double> paints;
    double intake = -1.0, publishedAfterPlay = -1.0;
    // Silence plays for 200 ms (frames keep coming, the meter's own peak falls while the hold
    // stays), then the host stops.
    const std::vector<float> silence (800, 0.0f);
    for (int i = 0; i < 150; ++i)
    {
        if (i > 0 && i <= 12)
        {
            rig.processor.meter.process (silence.data(), silence.data(), (int) silence.size());
            rig.editor->markDirty();
        }
        const double t = rig.clock.now + 1000.0 / 60.0;
        if (rig.frame (t))
        {
            paints.push_back (t);
            if (intake < 0.0)
                intake = layer.column.needle.lastIntake;  // the paint clock of the frame
        }
        if (i == 13)
            publishedAfterPlay = rig.editor->getState().meterRepaintAt;
    }
    ASSERT_GE (intake, 0.0);
    EXPECT_EQ (publishedAfterPlay, intake + 1500.0);
    // Quiet while the peak is held; frames again from 10 ms before it starts to fall, until it
    // has fallen to the meter's peak.
    const auto paintsIn = [&] (double from, double to)
    { return std::count_if (paints.begin(), paints.end(), [&] (double t) { return t >= from && t < to; }); };
    EXPECT_EQ (paintsIn (intake + 250.0, intake + 1480.0), 0);
    EXPECT_GE (paintsIn (intake + 1480.0, intake + 1700.0), 10);
    EXPECT_EQ (paintsIn (intake + 1800.0, intake + 3000.0), 0);
    EXPECT_EQ (rig.editor->getState().meterRepaintAt, -1.0);
    EXPECT_EQ (layer.column.needle.hold[0], layer.column.needle.peak[0]);
}

TEST (MeterColumnLayer, ReadsSlotZeroAndTheTrimParameter)
{
    EditorRig rig;
    auto& slot = rig.processor.getRack().slots[0];
    slot.eqSettings.loudnessMode = 2;
    slot.eqSettings.lufsTarget = -23.0f;
    auto* trim = Wembrix::Hushwarden::findParameter (rig.processor, "trim");
    ASSERT_NE (trim, nullptr);
    trim->setValueNotifyingHost (trim->convertTo0to1 (-3.0f));
    rig.editor->markDirty();
    rig.run (2, 60.0);
    auto& layer = meterLayer (rig);
    EXPECT_EQ (layer.column.readouts.peak.text, "--");
    EXPECT_EQ (rig.editor->getState().meterRepaintAt, -1.0);

    // The frame carries the mode, the target and the trim parameter's gain (the slot's gain
    // follows only while audio runs), and the look of the picture mode.
    EXPECT_EQ (layer.lastFrame.reading.mode, 2);
    EXPECT_EQ (layer.lastFrame.reading.target, -23.0f);
    EXPECT_NEAR (layer.lastFrame.reading.outputGainDb, -3.0f, 1e-4);
    EXPECT_TRUE (layer.lastFrame.needle);
    Wembrix::Testing::ScopedPictureMode dome (Wembrix::UI::pictureModeDome);
    rig.editor->markDirty();
    rig.run (1, 60.0);
    EXPECT_FALSE (layer.lastFrame.needle);
    EXPECT_EQ (slot.outputGainDb, 0.0f);
}

TEST (MeterColumnLayer, ResumeRewindsTheSmoothingClock)
{
    EditorRig rig;
    rig.run (3, 60.0);
    auto& layer = meterLayer (rig);
    const double last = layer.column.shown.lastStep;
    ASSERT_GT (last, 0.0);
    layer.resume (last + 5000.0 - 16.7);
    EXPECT_EQ (layer.column.shown.lastStep, last + 5000.0 - 16.7);
    // Unset (0) stays unset.
    Wembrix::UI::MeterColumn fresh { { rig.editor->getAnimations().clipRedLeft,
                                       rig.editor->getAnimations().clipRedRight,
                                       rig.editor->getAnimations().peakTickSettleLeft,
                                       rig.editor->getAnimations().peakTickSettleRight,
                                       {},
                                       {} } };
    fresh.resume (5000.0);
    EXPECT_EQ (fresh.shown.lastStep, 0.0);
}
