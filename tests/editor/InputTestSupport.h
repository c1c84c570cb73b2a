// An editor 1200 pixels wide (one pixel per design unit) on the fake clock, with synthetic mouse,
// wheel and key events, a listener recording the host's parameter writes and gestures, and a fake
// band input that records what reaches it.
#pragma once

#include "EditorTestSupport.h"
#include "support/ProcessorProbe.h"

namespace Wembrix::Testing
{
// Records every call the pointer handlers make into the bands' part.
struct FakeBands final : Hushwarden::BandInput
{
    // Returns the band of the first listed handle within 10 units of p, checked in list order, or
    // -1 when none is that close; a handle at (100, 50) answers a press at (106, 50) (distance 6)
    // but not one at (110, 50) (distance exactly 10).
    int handleAt (juce::Point<float> p) const
    {
        for (const auto& [band, where] : handles)
            if (p.getDistanceFrom (where) < 10.0f)
                return band;
        return -1;
    }
    int bandHandleAt (juce::Point<float> p) override { return handleAt (p); }
    // Starts a band drag only when a handle is hit and fakeBands() has wired in the editor state;
    // otherwise it returns false and leaves the drag state untouched.
    bool mouseDown (const Hushwarden::PointerInput& input) override
    {
        const int band = handleAt (input.position);
        if (band < 0 || state == nullptr)
            return false;
        state->drag.kind = Hushwarden::dragBand;
        state->drag.index = band;
        state->drag.pressPoint = input.position;
        // Records an undo state after the drag is set up; fakeBands() makes this the editor
        // input's pushUndoState.
        if (push)
            push();
        return true;
    }
    void mouseDrag (const Hushwarden::PointerInput& input) override { drags.push_back (input.position); }
    void mouseUp (const Hushwarden::PointerInput&) override { ++releases; }
    // Counts the call and answers addResult, which stays -1 unless a test sets it.
    int addBandAt (juce::Point<float>) override
    {
        ++adds;
        return addResult;
    }
    void removeSelectedBands() override { ++removals; }

    std::vector<std::pair<int, juce::Point<float>>> handles;
    Hushwarden::EditorState* state = nullptr;
    std::function<void()> push;
    std::vector<juce::Point<float>> drags;
    // All counters start at zero, so a test reads them to see which handler calls arrived.
    int releases = 0, adds = 0, removals = 0, addResult = -1;
};

struct InputRig : EditorRig
{
    explicit InputRig (Hushwarden::EditorServices services = {}) : EditorRig (true, std::move (services))
    {
        editor->setSize (1200, 786);
    }

    // Both the event's component and its origin component are the editor, and the mouse-down
    // position is always the last press point, so a drag or release reports where its press began;
    // the event and mouse-down times are both the current time.
    juce::MouseEvent event (juce::Point<float> p, juce::ModifierKeys mods, int clicks, bool dragged = false)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto time = juce::Time::getCurrentTime();
        return juce::MouseEvent (source, p, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 editor.get(), editor.get(), time, pressPoint, time, clicks, dragged);
    }

    // Uses the left button unless right is set, and ctrl maps to the command modifier; for
    // example, mods (true, true) gives left button, shift and command.
    static juce::ModifierKeys mods (bool shift = false, bool ctrl = false, bool right = false)
    {
        int flags = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        if (shift)
            flags |= juce::ModifierKeys::shiftModifier;
        if (ctrl)
            flags |= juce::ModifierKeys::commandModifier;
        return juce::ModifierKeys (flags);
    }

    // pressPoint is set before the event is built because event() stamps it as the mouse-down
    // position.
    void press (float x, float y, juce::ModifierKeys m = mods(), int clicks = 1)
    {
        pressPoint = { x, y };
        editor->mouseDown (event (pressPoint, m, clicks));
    }
    void drag (float x, float y, juce::ModifierKeys m = mods()) { editor->mouseDrag (event ({ x, y }, m, 1, true)); }
    void release (float x, float y, juce::ModifierKeys m = mods(), int clicks = 1)
    {
        // Drops the button flags so the mouse-up carries no held button.
        editor->mouseUp (event ({ x, y }, m.withoutMouseButtons(), clicks));
    }
    void click (float x, float y, juce::ModifierKeys m = mods())
    {
        press (x, y, m);
        release (x, y, m);
    }
    // Two presses and releases, then the double-click call, as JUCE sends them.
    void doubleClick (float x, float y)
    {
        press (x, y, mods(), 1);
        release (x, y, mods(), 1);
        press (x, y, mods(), 2);
        release (x, y, mods(), 2);
        editor->mouseDoubleClick (event ({ x, y }, mods(), 2));
    }
    // Moves carry no modifiers and a click count of 0.
    void move (float x, float y) { editor->mouseMove (event ({ x, y }, juce::ModifierKeys(), 0)); }
    void wheel (float x, float y, float deltaY, bool smooth = false, bool ctrl = false)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        details.isSmooth = smooth;
        // Ctrl turns on the left button with command; otherwise the event has no modifiers, not
        // even a button.
        editor->mouseWheelMove (event ({ x, y }, ctrl ? mods (false, true) : juce::ModifierKeys(), 0), details);
    }
    // modifiers is a raw ModifierKeys flag mask, where 0 means none.
    bool key (int code, int modifiers = 0, juce::juce_wchar character = 0)
    {
        return editor->keyPressed (juce::KeyPress (code, juce::ModifierKeys (modifiers), character));
    }

    Hushwarden::UndoHistory& undo() { return editor->getInput().getUndo(); }
    // Replaces the editor's band layer with a new fake wired to the editor state and undo, and
    // returns it. The editor owns the fake, so the reference lasts only until the layer is
    // replaced or the editor goes, and each call discards the previous fake.
    FakeBands& fakeBands()
    {
        auto bands = std::make_unique<FakeBands>();
        auto* raw = bands.get();
        raw->state = &editor->getState();
        raw->push = [this] { editor->getInput().pushUndoState(); };
        editor->getLayers().bands = std::move (bands);
        return *raw;
    }

    // Starts at the origin, so events made before any press report (0, 0) as their mouse-down
    // point.
    juce::Point<float> pressPoint;
};

// Strip points at 1200 wide (design units).
namespace StripPoints
{
const juce::Point<float> amount { 480.0f, 657.0f };
const juce::Point<float> out { 1020.0f, 733.0f };
}  // namespace StripPoints
}  // namespace Wembrix::Testing
