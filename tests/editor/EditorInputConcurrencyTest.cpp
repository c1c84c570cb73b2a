// The editor's input on the message thread while the audio thread processes and the host
// automates: knob drags, wheel bursts, undo snapshots with their pull of the host's values, undo
// and redo loads, meter clicks, the tilt lamp, "sc" and A/B presses must not race it.
#include "InputTestSupport.h"
#include "support/WrapperAudioThread.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

TEST (EditorInputConcurrency, EditsUndoAndMeterClicksWhileAudioRuns)
{
    InputRig rig;
    auto& p = rig.processor;
    p.prepareToPlay (48000.0, 128);
    const char* automated[] = { "p1", "wb2hz", "wb6shape", "wb7amt", "delta", "tilton", "atilt", "trim" };
    WrapperAudioThread audio (
        p, { 128, 5, {}, [&] (juce::Random& random) {
                parameter (p, automated[random.nextInt (8)])->setValueNotifyingHost (random.nextFloat());
            } });

    int rounds = 0;
    const auto until = juce::Time::getMillisecondCounterHiRes() + 1500.0;
    while (juce::Time::getMillisecondCounterHiRes() < until || rounds < 20 || audio.blocks() < 100)
    {
        rig.clock.now += 700.0;
        rig.press (500.0f, 650.0f);  // AMOUNT
        rig.drag (500.0f, 620.0f);
        rig.release (500.0f, 620.0f);
        rig.wheel (300.0f, 650.0f, 0.1f);  // SHARPNESS
        rig.wheel (1050.0f, 730.0f, -0.1f);  // OUT
        rig.key ('z', juce::ModifierKeys::commandModifier);
        rig.key ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
        rig.click (1100.0f, 560.0f);  // level readout
        rig.click (1150.0f, 560.0f);  // restart
        rig.click (350.0f, 730.0f);  // tilt lamp
        rig.clock.now += 700.0;
        rig.click (230.0f, 30.0f);  // "sc"
        rig.click (rounds % 2 == 0 ? 180.0f : 125.0f, 30.0f);  // A/B
        rig.frame (rig.clock.now + 16.0);
        ++rounds;
    }
    audio.stop();

    RecordProperty ("rounds", rounds);
    RecordProperty ("blocks", audio.blocks());
    EXPECT_TRUE (audio.finite());
    EXPECT_LE (rig.undo().undos().size(), 64u);
    EXPECT_EQ (rig.editor->getGestures().ledger.openCount(), 0);
}
