// What the editor's input handlers remember between events: the last press's tip for the
// double-click guard, when a press last closed the band menu or a sheet, the open band menu, the
// A/B copy press, the picture hint muted after a drag, the mouse cursor, the logo's pending web
// link, the wheel's undo grouping and the band-limit hint. The parts that take input (sheets,
// bands) read and write it too. Times are high-resolution ms unless said otherwise; message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace Wembrix::Hushwarden
{
// The zone a press reacted to, so that the second press of a double-click does not repeat it.
struct PressTip
{
    enum Kind : int32_t
    {
        zone = 0,
        stripControl = 1,
        scButton = 2
    };

    double time = -1e9;
    juce::Rectangle<float> area;  // logical pixels
    int32_t kind = zone;
};

// Where a dragged band started: its frequency (Hz) and amount (dB).
struct BandDragStart
{
    float hz = 0.0f;
    float dB = 0.0f;
};

struct InputState
{
    PressTip pressTip;
    double menuClosedAt = -1e9;  // a press closed the band menu
    double overlayClosedAt = -1e9;  // a press or key closed a sheet

    // The band popup menu: its band (-1 closed), the item under the pointer (-1 none), its anchor.
    int32_t bandMenuBand = -1;
    int32_t bandMenuHoverItem = -1;
    juce::Point<float> bandMenuAnchor;

    // Band drags: the dominant axis has been chosen; where each band started; the rubber band.
    bool bandAxisDecided = false;
    std::array<BandDragStart, 8> multiDragStart {};
    juce::Rectangle<float> rubberRect;
    uint8_t rubberBaseMask = 0;

    bool abCopyPressed = false;
    bool abCopyDirection = true;  // true: a to b

    // After a moved drag the picture's help stays hidden near the release point.
    bool pictureHintMuted = false;
    juce::Point<float> releasePoint;

    juce::MouseCursor::StandardCursorType cursor = juce::MouseCursor::NormalCursor;

    // The logo's web link waits until no second click can follow (-1: none waits).
    double logoOpenAt = -1.0;

    // Wheel steps on strip knobs and slopes: the control they went to (macro slot or 120 + slope;
    // -1 after an undo or redo) and when, for grouping them into undo entries.
    int32_t wheelUndoKey = -1;
    double wheelUndoTime = -1e9;

    juce::Point<float> bandLimitHintAnchor;
    // Where the hover hint shows: it follows the pointer until the hint shows.
    juce::Point<float> hintAnchor;
};
}  // namespace Wembrix::Hushwarden
