// Wheel steps on knobs and the output trim with their undo grouping and host gestures, the trim's
// drags, the keys (the Escape chain, Delete, undo and redo, the browser keeping the keys) and the
// undo history itself: its limit, and what an undo restores and what it leaves.
#include "InputTestSupport.h"
#include "shell/WorkBandAccess.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;
namespace UI = Wembrix::UI;
namespace DSP = Wembrix::DSP;

namespace
{
const juce::Point<float> sharpness { 300.0f, 650.0f }, out { 1050.0f, 730.0f };
constexpr int ctrl = juce::ModifierKeys::commandModifier;

void setPlain (juce::AudioProcessor& p, const juce::String& id, float value)
{
    auto* ranged = parameter (p, id);
    ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
}

juce::MemoryBlock stateOf (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
}  // namespace

TEST (WheelInput, KnobStepsGroupIntoOneUndoEntryPerPause)
{
    for (const double pause : { 0.0, 700.0 })
    {
        InputRig rig;
        setPlain (rig.processor, "p1", 0.3f);
        HostRecorder host (rig.processor);
        for (int i = 0; i < 10; ++i)
        {
            rig.clock.now += i == 5 ? pause : 50.0;
            rig.wheel (sharpness.x, sharpness.y, 0.1f);
        }
        EXPECT_EQ (rig.undo().undos().size(), pause > 0.0 ? 2u : 1u) << pause;
        EXPECT_NEAR (plainValue (rig.processor, "p1"), 0.5f, 1e-5f);
        // Every step is a gesture of its own.
        EXPECT_EQ (host.count ("p1", HostEvent::begin), 10);
        EXPECT_EQ (host.count ("p1", HostEvent::end), 10);
    }
    InputRig rig;
    setPlain (rig.processor, "p2", 0.35f);  // shown as 0.65; a step acts on that
    rig.wheel (700.0f, 650.0f, -0.1f, false, true);
    EXPECT_NEAR (plainValue (rig.processor, "p2"), 0.355f, 1e-5f);
    // Another control starts another entry.
    rig.wheel (sharpness.x, sharpness.y, 0.1f);
    EXPECT_EQ (rig.undo().undos().size(), 2u);
}

TEST (WheelInput, OutputTrimStepsMakeOneBurst)
{
    InputRig rig;
    HostRecorder host (rig.processor);
    rig.frame (rig.clock.now + 16.0);
    // Five notches within 250 ms while frames flow: one undo entry, one gesture, and the host sees
    // the sum at the next frame.
    for (int i = 0; i < 5; ++i)
    {
        rig.clock.now += 2.0;
        rig.wheel (out.x, out.y, 0.1f);
    }
    EXPECT_EQ (host.count ("trim", HostEvent::value), 0);
    rig.frame (rig.clock.now + 6.0);
    EXPECT_EQ (host.count ("trim", HostEvent::value), 1);
    EXPECT_FLOAT_EQ (plainValue (rig.processor, "trim"), 2.5f);
    for (int i = 0; i < 20; ++i)
        rig.frame (rig.clock.now + 16.0);
    EXPECT_EQ (host.count ("trim", HostEvent::begin), 1);
    EXPECT_EQ (host.count ("trim", HostEvent::end), 1);
    EXPECT_EQ (rig.undo().undos().size(), 1u);

    // With Ctrl a notch is 0.1 dB; smooth scrolling scales with the delta.
    rig.wheel (out.x, out.y, -0.1f, false, true);
    rig.frame (rig.clock.now + 16.0);
    EXPECT_NEAR (plainValue (rig.processor, "trim"), 2.4f, 1e-5f);
    rig.clock.now += 300.0;
    rig.wheel (out.x, out.y, 0.05f, true);
    rig.frame (rig.clock.now + 16.0);
    EXPECT_NEAR (plainValue (rig.processor, "trim"), 2.6f, 1e-5f);
    EXPECT_EQ (rig.undo().undos().size(), 3u);
}

TEST (WheelInput, TrimDragsSnapAtZeroAndStopAtTheEnds)
{
    InputRig rig;
    setPlain (rig.processor, "trim", 1.0f);
    // The strip's OUT: 0.1 dB per unit; 10.4 units down from +1 dB is -0.04 dB, which is 0.
    rig.press (out.x, out.y);
    rig.drag (out.x, out.y + 10.4f);
    rig.release (out.x, out.y + 10.4f);
    EXPECT_EQ (plainValue (rig.processor, "trim"), 0.0f);
    EXPECT_EQ (rig.editor->getInput().getStrip().controlValueWord (UI::stripOut), "0.0 DB");

    setPlain (rig.processor, "trim", 23.0f);
    rig.press (out.x, out.y);
    rig.drag (out.x, out.y - 40.0f);
    rig.release (out.x, out.y - 40.0f);
    EXPECT_EQ (plainValue (rig.processor, "trim"), 24.0f);
    // Ctrl: a fifth of the speed.
    rig.press (out.x, out.y);
    rig.drag (out.x, out.y + 10.0f, InputRig::mods (false, true));
    rig.release (out.x, out.y + 10.0f);
    EXPECT_NEAR (plainValue (rig.processor, "trim"), 23.8f, 1e-5f);
}

TEST (KeyInput, EscapeClosesTheMenuThenTheSelectionThenGoesToTheHost)
{
    InputRig rig;
    auto& state = rig.editor->getState();
    state.input.bandMenuBand = 2;
    state.selectedBand = 2;
    state.selectedBandsMask = 0b1010;
    EXPECT_TRUE (rig.key (juce::KeyPress::escapeKey));
    EXPECT_EQ (state.input.bandMenuBand, -1);
    EXPECT_EQ (state.selectedBand, 2);
    EXPECT_TRUE (rig.key (juce::KeyPress::escapeKey));
    EXPECT_EQ (state.selectedBand, -1);
    EXPECT_EQ (state.selectedBandsMask, 0);
    EXPECT_FALSE (rig.key (juce::KeyPress::escapeKey));

    // With a sheet open Escape closes it.
    rig.editor->getLayers().overlay->openOverlay (overlaySettings);
    EXPECT_TRUE (rig.key (juce::KeyPress::escapeKey));
    EXPECT_EQ (state.overlay, overlayNone);
    EXPECT_FALSE (rig.key ('q'));
}

TEST (KeyInput, DeleteRemovesTheSelectedActiveBands)
{
    InputRig rig;
    auto& bands = rig.fakeBands();
    auto& state = rig.editor->getState();
    state.selectedBand = 1;
    DSP::WorkBand band;
    band.hz = 0.0f;
    rig.processor.editWorkBand (1, band);
    EXPECT_FALSE (rig.key (juce::KeyPress::deleteKey));  // band 1 is empty
    band.hz = 500.0f;
    rig.processor.editWorkBand (1, band);
    EXPECT_TRUE (rig.key (juce::KeyPress::deleteKey));
    EXPECT_TRUE (rig.key (juce::KeyPress::backspaceKey));
    EXPECT_FALSE (rig.key (juce::KeyPress::deleteKey, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (bands.removals, 2);
}

TEST (KeyInput, UndoAndRedoSwapWholeStatesButKeepViewAndBypass)
{
    InputRig rig;
    auto& p = rig.processor;
    DSP::WorkBand band;
    band.hz = 250.0f;
    band.weight = 2.0f;
    setPlain (p, "p0", 0.2f);
    p.editWorkBand (0, band);
    p.setPresetName ("FIRST");
    rig.editor->getInput().pushUndoState();

    setPlain (p, "p0", 0.9f);
    band.hz = 4000.0f;
    p.editWorkBand (0, band);
    p.setPresetName ("SECOND");
    p.setBypass (true);
    rig.editor->setSize (1500, 982);

    EXPECT_TRUE (rig.key ('z', ctrl));
    EXPECT_NEAR (plainValue (p, "p0"), 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ (DSP::workBand (p.getRack(), 0, 0).hz, 250.0f);
    EXPECT_EQ (p.getPresetName(), "FIRST");
    EXPECT_TRUE (p.getRack().slots[0].bypass.load());
    EXPECT_EQ (p.uiWidth.load(), 1500);
    EXPECT_EQ (rig.undo().redos().size(), 1u);

    EXPECT_TRUE (rig.key ('Z', ctrl | juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (plainValue (p, "p0"), 0.9f, 1e-6f);
    EXPECT_FLOAT_EQ (DSP::workBand (p.getRack(), 0, 0).hz, 4000.0f);
    EXPECT_EQ (p.getPresetName(), "SECOND");
    // An empty history: the key is still taken, nothing changes.
    EXPECT_TRUE (rig.key ('Z', ctrl | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (rig.undo().undos().size(), 1u);
}

TEST (KeyInput, TheBrowserTakesUndo)
{
    InputRig rig;
    setPlain (rig.processor, "p0", 0.2f);
    rig.editor->getInput().pushUndoState();
    setPlain (rig.processor, "p0", 0.7f);
    rig.editor->getLayers().overlay->openOverlay (overlayBrowser);
    const auto before = stateOf (rig.processor);
    EXPECT_TRUE (rig.key ('z', ctrl));
    EXPECT_TRUE (stateOf (rig.processor) == before);
    EXPECT_EQ (rig.undo().undos().size(), 1u);
    // The settings sheet leaves undo to the keys.
    rig.editor->getLayers().overlay->openOverlay (overlaySettings);
    EXPECT_TRUE (rig.key ('z', ctrl));
    EXPECT_NEAR (plainValue (rig.processor, "p0"), 0.2f, 1e-6f);
}

TEST (UndoHistoryLimit, SixtyFivePushesKeepSixtyFour)
{
    InputRig rig;
    for (int i = 0; i < 65; ++i)
    {
        setPlain (rig.processor, "p0", (float) i / 100.0f);
        rig.editor->getInput().pushUndoState();
    }
    setPlain (rig.processor, "p0", 0.99f);
    EXPECT_EQ (rig.undo().undos().size(), 64u);
    for (int i = 0; i < 64; ++i)
        rig.key ('z', ctrl);
    // The oldest push went; 64 undos reach the second push.
    EXPECT_NEAR (plainValue (rig.processor, "p0"), 0.01f, 1e-6f);
    rig.key ('z', ctrl);
    EXPECT_NEAR (plainValue (rig.processor, "p0"), 0.01f, 1e-6f);
    EXPECT_EQ (rig.undo().redos().size(), 64u);
}
