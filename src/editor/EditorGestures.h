// The host change gestures the editor opens and their ends: a ledger of every gesture begun, the
// band-width wheel burst, the output trim's pending write and wheel burst, and the end of a drag
// from outside the pointer handlers. Whatever the editor began, it ends, also when the window is
// hidden or closed in the middle of a gesture. Message thread only.
#pragma once

#include "editor/EditorState.h"
#include "editor/FrameClock.h"
#include "shell/FindParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace Wembrix::Hushwarden
{
class HushwardenProcessor;

// Who opened a gesture: the drag in progress or the output trim's wheel burst.
enum class GestureOwner
{
    drag,
    trimWheel
};

class GestureLedger
{
public:
    // Begins a change gesture on parameter (not again while this ledger holds one on it).
    void begin (juce::AudioProcessorParameter* parameter, GestureOwner owner);
    // Ends the gesture on parameter begun here; nothing when none is open.
    void end (juce::AudioProcessorParameter* parameter);
    // Ends every open gesture of owner, or of everyone.
    void endOwned (GestureOwner owner);
    void endAll();

    int openCount() const { return (int) open.size(); }
    bool isOpen (const juce::AudioProcessorParameter* parameter) const;

private:
    struct Entry
    {
        juce::AudioProcessorParameter* parameter;
        GestureOwner owner;
    };
    std::vector<Entry> open;
};

class EditorGestures
{
public:
    struct Hooks
    {
        std::function<void()> repaint;
        std::function<void()> markDirty;
    };

    EditorGestures (HushwardenProcessor& processor, EditorState& state, const FrameClock& clock, Hooks hooks);

    GestureLedger ledger;

    // Band-width wheel burst: the band it holds in a grip (-1: none), the accumulated log-width
    // change not yet written, and the time of its last wheel step (high-resolution ms).
    struct WidthWheel
    {
        int32_t band = -1;
        float total = 0.0f;
        double time = -1.0;
    } widthWheel;

    // Output trim: a value (dB) waiting for the next frame tick, and the wheel burst.
    struct Trim
    {
        bool pending = false;
        float pendingValue = 0.0f;
        bool wheelActive = false;
        double wheelTime = -1e9;
    } trim;

    // Opens a burst on band with its first step: the band's grip begins. The wheel handler closes an
    // earlier burst and takes its undo snapshot first; later steps add to total and set time.
    void startWidthWheel (int band, float step, double now);
    // Writes an accumulated width change: width x e^total, clamped to 0.1..3 octaves.
    void flushWidthWheel();
    // Closes the burst: writes what is left and releases the band's grip.
    void endWidthWheel();

    // The output trim as the host has it, in dB.
    float outputTrimValue() const;
    void beginTrimGesture (GestureOwner owner);
    void endTrimGesture();
    // Clamps to -24..24 dB (within 0.05 dB of 0 becomes 0) and leaves it for the next frame tick
    // while frames flow, else writes it at once.
    void setOutputTrimPending (float dB);
    // Writes a pending trim value.
    void flushOutputTrim();
    // Closes a trim-wheel burst: writes what is pending and ends its gesture.
    void endTrimWheel();

    // Ends the drag in progress from outside the pointer handlers: its gestures end, its band
    // grips are released, an unwritten trim value is dropped, and the drag state is reset.
    void endGrip();

    // The frame tick's part: writes the burst's width and a pending trim, and closes bursts whose
    // last step is 250 ms old.
    void frameTick (double now);

    // Everything the editor still holds, at its end: bursts, the drag, pending bands, gestures.
    void endAll();

private:
    HushwardenProcessor& processor;
    EditorState& state;
    const FrameClock& clock;
    Hooks hooks;
    juce::RangedAudioParameter* trimParameter = nullptr;

    void repaint() const;
};
}  // namespace Wembrix::Hushwarden
