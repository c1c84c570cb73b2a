// The strip under the pointer: knob drags through host parameters inside one gesture, clicks that
// leave no undo entry, the value words at their boundaries, the presses of STEREO, MODE, DELTA
// and BYPASS, double-click defaults, and the readout's glide after an undo.
#include "InputTestSupport.h"
#include "editor/StripModel.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;
namespace UI = Wembrix::UI;

namespace
{
void setPlain (juce::AudioProcessor& p, const juce::String& id, float value)
{
    auto* ranged = parameter (p, id);
    ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
}

// The events of one parameter, as "b", "v" and "e" in order.
std::string eventsOf (const HostRecorder& host, const juce::String& id)
{
    std::string s;
    for (const auto& e : host.events)
        if (e.id == id)
            s += e.kind == HostEvent::begin ? 'b' : (e.kind == HostEvent::end ? 'e' : 'v');
    return s;
}

// A drag from the press point up by `up` units in steps of 11, then the release.
void dragUp (InputRig& rig, juce::Point<float> from, float up, bool ctrl = false)
{
    const auto m = InputRig::mods (false, ctrl);
    rig.press (from.x, from.y, m);
    const int steps = (int) std::ceil (up / 11.0f);
    for (int i = 1; i <= steps; ++i)
        rig.drag (from.x, from.y - std::min (up, 11.0f * (float) i), m);
    rig.release (from.x, from.y - up, m);
}

const juce::Point<float> amount { 500.0f, 650.0f }, sharpness { 300.0f, 650.0f }, sensitivity { 700.0f, 650.0f };
}  // namespace

TEST (StripInput, AKnobDragMovesItsParameterInsideOneGesture)
{
    for (const bool ctrl : { false, true })
    {
        InputRig rig;
        setPlain (rig.processor, "p0", 0.3f);
        HostRecorder host (rig.processor);
        // 132 units is half of the 22c full sweep; Ctrl makes it four times slower.
        dragUp (rig, amount, 132.0f, ctrl);
        EXPECT_NEAR (plainValue (rig.processor, "p0"), ctrl ? 0.425f : 0.8f, 1e-5f) << ctrl;
        const auto events = eventsOf (host, "p0");
        EXPECT_EQ (events.front(), 'b');
        EXPECT_EQ (events.back(), 'e');
        EXPECT_EQ (host.count ("p0", HostEvent::begin), 1);
        EXPECT_EQ (host.count ("p0", HostEvent::end), 1);
        EXPECT_EQ (rig.undo().undos().size(), 1u);
        EXPECT_EQ (rig.editor->getState().drag.kind, dragNone);
    }
}

TEST (StripInput, SensitivityDragsAsShownAndStopsAtTheEnds)
{
    InputRig rig;
    setPlain (rig.processor, "p2", 0.35f);  // shown as 65
    EXPECT_EQ (rig.editor->getInput().getStrip().controlValueWord (UI::stripSensitivity), "65");
    dragUp (rig, sensitivity, 26.4f);  // +0.1 as shown
    EXPECT_NEAR (plainValue (rig.processor, "p2"), 0.25f, 1e-5f);
    dragUp (rig, sensitivity, 600.0f);
    EXPECT_FLOAT_EQ (plainValue (rig.processor, "p2"), 0.0f);
}

TEST (StripInput, AnUnmovedClickLeavesNoUndoEntryAndGivesTheRedoListBack)
{
    InputRig rig;
    setPlain (rig.processor, "p0", 0.3f);
    dragUp (rig, amount, 50.0f);
    ASSERT_EQ (rig.undo().undos().size(), 1u);
    EXPECT_TRUE (rig.key ('z', juce::ModifierKeys::commandModifier));
    ASSERT_EQ (rig.undo().undos().size(), 0u);
    ASSERT_EQ (rig.undo().redos().size(), 1u);

    // A press sets the redo list aside; a release within a pixel gives it back.
    rig.press (amount.x, amount.y);
    EXPECT_EQ (rig.undo().redos().size(), 0u);
    rig.drag (amount.x + 0.6f, amount.y - 0.9f);
    rig.release (amount.x + 0.6f, amount.y - 0.9f);
    EXPECT_EQ (rig.undo().undos().size(), 0u);
    EXPECT_EQ (rig.undo().redos().size(), 1u);
    EXPECT_EQ (rig.undo().savedRedoCount(), 0u);

    // A moved drag makes the redo entries go for good.
    dragUp (rig, amount, 20.0f);
    EXPECT_EQ (rig.undo().undos().size(), 1u);
    EXPECT_EQ (rig.undo().redos().size(), 0u);
    EXPECT_EQ (rig.undo().savedRedoCount(), 0u);
}

TEST (StripInput, ValueWordsAtTheirBoundaries)
{
    InputRig rig;
    auto& strip = rig.editor->getInput().getStrip();
    const struct
    {
        const char* id;
        float value;
        int control;
        const char* word;
    } cases[] = {
        // STEREO and MODE change at 1/2.99, 2/2.99 and 1/1.99, not at thirds and halves.
        { "p4", 0.0f, UI::stripStereo, "LINKED" },         { "p4", 0.3344f, UI::stripStereo, "LINKED" },
        { "p4", 0.33445f, UI::stripStereo, "LEFT-RIGHT" }, { "p4", 0.6688f, UI::stripStereo, "LEFT-RIGHT" },
        { "p4", 0.6689f, UI::stripStereo, "MID-SIDE" },    { "p4", 1.0f, UI::stripStereo, "MID-SIDE" },
        { "p10", 0.5025f, UI::stripMode, "SOFT" },         { "p10", 0.5026f, UI::stripMode, "HARD" },
        { "p2", 0.35f, UI::stripSensitivity, "65" },       { "p0", 0.555f, UI::stripAmount, "56" },
        { "trim", 0.04f, UI::stripOut, "0.0 DB" },         { "trim", 3.46f, UI::stripOut, "+3.5 DB" },
        { "trim", -12.0f, UI::stripOut, "-12.0 DB" },      { "p9", 1.0f, UI::stripRelease, "2.00 S" },
        { "p7", 0.5f, UI::stripResonanceFocus, "EVEN" },
    };
    for (const auto& c : cases)
    {
        setPlain (rig.processor, c.id, c.value);
        EXPECT_EQ (strip.controlValueWord (c.control), c.word) << c.id << " " << c.value;
    }
    EXPECT_EQ (strip.controlValueWord (UI::stripTimeAndLimits), "OPEN");
    EXPECT_EQ (strip.controlValueWord (UI::stripDelta), "OFF");
    EXPECT_EQ (strip.controlValueWord (19), "");
    EXPECT_EQ (strip.controlValueWord (-1), "");
}

TEST (StripInput, StereoModeDeltaAndBypassPresses)
{
    InputRig rig;
    auto& slot = rig.processor.getRack().slots[0];
    const juce::Point<float> stereo { 780.0f, 730.0f }, soft { 60.0f, 640.0f }, hard { 150.0f, 640.0f },
        delta { 70.0f, 670.0f };

    setPlain (rig.processor, "p4", 5.0f / 6.0f);
    HostRecorder host (rig.processor);
    rig.click (stereo.x, stereo.y);
    EXPECT_NEAR (plainValue (rig.processor, "p4"), 1.0f / 6.0f, 1e-6f);
    EXPECT_EQ (eventsOf (host, "p4"), "bve");
    rig.click (stereo.x, stereo.y, InputRig::mods (true));
    EXPECT_NEAR (plainValue (rig.processor, "p4"), 5.0f / 6.0f, 1e-6f);
    EXPECT_EQ (rig.undo().undos().size(), 2u);

    // Pressing the half that shows changes nothing; the other half switches with one entry.
    setPlain (rig.processor, "p10", 0.75f);
    rig.click (hard.x, hard.y);
    EXPECT_EQ (rig.undo().undos().size(), 2u);
    rig.click (soft.x, soft.y);
    EXPECT_FLOAT_EQ (plainValue (rig.processor, "p10"), 0.25f);
    EXPECT_EQ (rig.undo().undos().size(), 3u);

    // DELTA and BYPASS leave no undo step; a second press within 48 ms keeps the first flash.
    auto& flash = rig.editor->getAnimations().keyPressFlash;
    rig.click (delta.x, delta.y);
    EXPECT_EQ (slot.delta.load(), 1);
    EXPECT_EQ (flash[0], rig.clock.now);
    const double first = rig.clock.now;
    rig.clock.now += 40.0;
    rig.click (delta.x, delta.y);
    EXPECT_EQ (slot.delta.load(), 0);
    EXPECT_EQ (flash[0], first);
    rig.clock.now += 48.0;
    rig.click (150.0f, 670.0f);
    EXPECT_TRUE (slot.bypass.load());
    EXPECT_EQ (flash[1], rig.clock.now);
    EXPECT_EQ (rig.undo().undos().size(), 3u);
}

TEST (StripInput, DoubleClickResetsAControlToItsDefault)
{
    InputRig rig;
    setPlain (rig.processor, "p1", 0.9f);
    setPlain (rig.processor, "p8", 0.1f);
    setPlain (rig.processor, "trim", 6.0f);
    rig.doubleClick (sharpness.x, sharpness.y);
    EXPECT_FLOAT_EQ (plainValue (rig.processor, "p1"), 0.6f);
    // The two presses gave their snapshots back; the reset is one entry.
    EXPECT_EQ (rig.undo().undos().size(), 1u);
    rig.doubleClick (900.0f, 660.0f);
    EXPECT_FLOAT_EQ (plainValue (rig.processor, "p8"), 0.5f);
    rig.doubleClick (1050.0f, 730.0f);
    EXPECT_FLOAT_EQ (plainValue (rig.processor, "trim"), 0.0f);
    EXPECT_EQ (rig.undo().undos().size(), 3u);
}

TEST (StripInput, ReadoutsGlideAfterAnUndoAndFollowTheHostAtOnce)
{
    InputRig rig;
    auto& strip = rig.editor->getInput().getStrip();
    setPlain (rig.processor, "p0", 0.8f);
    rig.editor->getInput().pushUndoState();
    setPlain (rig.processor, "p0", 0.4f);
    strip.syncFromProcessor();
    EXPECT_EQ (strip.controlValueText (UI::stripAmount), "40");

    rig.key ('z', juce::ModifierKeys::commandModifier);
    ASSERT_NEAR (plainValue (rig.processor, "p0"), 0.8f, 1e-6f);
    const double t0 = rig.clock.now;
    std::vector<juce::String> texts;
    for (const double dt : { 0.0, 100.0, 199.0, 200.0 })
    {
        rig.clock.now = t0 + dt;
        strip.syncFromProcessor();
        texts.push_back (strip.controlValueText (UI::stripAmount));
    }
    // 0.4 + 0.4 x (1 - (1 - t)^3): 40, 75, 80 (0.79999..), then the word itself.
    EXPECT_EQ (texts, (std::vector<juce::String> { "40", "75", "80", "80" }));
    EXPECT_LT (rig.editor->getState().strip.knob[0].start, 0.0);

    // Outside the window a host jump of the same size shows at once.
    rig.clock.now += 300.0;
    setPlain (rig.processor, "p0", 0.4f);
    strip.syncFromProcessor();
    EXPECT_EQ (strip.controlValueText (UI::stripAmount), "40");
    EXPECT_LT (rig.editor->getState().strip.knob[0].start, 0.0);

    // A drag tracks the parameter exactly, with no glide, even inside the window.
    rig.editor->bumpViewChange();
    rig.press (amount.x, amount.y);
    rig.drag (amount.x, amount.y - 26.4f);
    strip.syncFromProcessor();
    EXPECT_NEAR (rig.editor->getState().strip.knob[0].shown, 0.5f, 1e-5f);
    rig.release (amount.x, amount.y - 26.4f);
}
