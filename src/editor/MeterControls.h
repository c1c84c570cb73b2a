// The output trim's edits beyond its pending write (the wheel burst, the reset) and the meter
// column's clickable zones: the loudness mode word, the restart, the level readout, and in the
// DOME look the loudness-target marker and the trim readout. Zones are in logical pixels of the
// editor at its width; the look decides which exist. Message thread only.
#pragma once

#include "editor/EditorLayers.h"

namespace Wembrix::Hushwarden
{
class EditorGestures;

// The trim readout: the host's trim text in lower case, one decimal, "0.0 db" unsigned where it
// reads 0.0 (within 0.05 dB of 0), else signed ("+3.5 db", "-12.0 db").
juce::String dbText (float dB);

// The meter column's zones in design units (both looks) and the DOME bar area.
namespace MeterZones
{
const juce::Rectangle<float> column { 1080.0f, 62.0f, 96.0f, 544.0f };
const juce::Rectangle<float> domeBars { 1080.0f, 88.4f, 96.0f, 458.8f };
}  // namespace MeterZones

class MeterControls
{
public:
    MeterControls (EditorContext& context, EditorGestures& gestures);

    // The zones at the editor's width in the look of the moment; empty where the look has none.
    juce::Rectangle<float> outputTrimBounds() const;
    juce::Rectangle<float> loudnessWordBounds() const;
    juce::Rectangle<float> loudnessResetBounds() const;
    juce::Rectangle<float> loudnessTargetBounds() const;
    juce::Rectangle<float> levelReadoutBounds() const;

    // The slot's loudness target, clamped to -40..-3 dB.
    void setLoudnessTarget (float dB);
    // From a target drag at height y: whole dB from -60 at the bar bottom to 0 at the top.
    void targetDragStep (float y);

    // One wheel step of the trim (dB): a burst of steps is one undo entry and one gesture and
    // starts from the host's value.
    void wheelOutputTrim (float step);
    // Trim to 0 dB as one undoable edit.
    void resetOutputTrim();
    // A trim drag from point: index 0 the DOME readout (1 dB per c), 2 the strip's OUT (0.1 dB
    // per unit). Closes a wheel burst, takes the undo snapshot and opens the gesture.
    void startTrimDrag (juce::Point<float> point, int index);

    // A press on the column's zones, tested in the order target marker, mode word, restart, level
    // readout, trim readout; true when one took it.
    bool press (const PointerInput& input);

private:
    EditorContext& context;
    EditorGestures& gestures;

    juce::Rectangle<float> units (juce::Rectangle<float> r) const { return r * context.unit(); }
};
}  // namespace Wembrix::Hushwarden
