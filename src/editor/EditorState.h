// The editor's view state in one place: what is open, dragged, hovered and selected, the hover
// help, the status message, the wheel bursts, the shown values of the strip, the display bands
// and the timing the picture and meters keep for the repaint decision. Input handlers and painters
// read and write it; the frame tick and the display-state steps read it. Times are the UI clock in
// ms (-1: unset) unless said otherwise. Message thread only.
#pragma once

#include "editor/BandUiState.h"
#include "editor/InputState.h"
#include "engine/WorkBand.h"
#include "look/Tween.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace Wembrix::Hushwarden
{
// The overlay sheet that is open.
enum OverlayKind : int32_t
{
    overlayNone = 0,
    overlaySettings = 1,
    overlayBrowser = 2
};

// The drag in progress (values 1 and 5 are not used).
enum DragKind : int32_t
{
    dragNone = 0,
    dragBand = 2,
    dragTrim = 3,
    dragKnob = 4,
    dragLogo = 6,
    dragLoudnessTarget = 7,
    dragDuck = 8,
    dragCardField = 9,
    dragSelection = 10,
    dragAbCopy = 11
};

struct DragState
{
    int32_t kind = dragNone;
    int32_t index = -1;  // knob: macro slot, or 120 + tilt slope; band: band; trim: 0 meter, 2 strip
    float startValue = 0.0f;
    juce::Point<float> pressPoint;
    bool moved = false;  // the pointer left the press point by more than a pixel
    uint8_t multiDragMask = 0;  // other bands moving with the pressed one (each holds a grip)
};

struct PointerState
{
    bool inside = false;
    juce::Point<float> position { -1.0f, -1.0f };  // logical pixels; (-1, -1) outside
    double lastInput = -1e9;  // mouse down, drag, move and wheel; high-resolution ms
    int32_t dragEvents = 0;  // since the paint statistics last read them
};

// The help text of the zone under the pointer and the hint that shows it.
struct HoverHelp
{
    juce::String text, key;
    double start = -1.0;  // when the key last changed
    double bandLimitUntil = -1.0;  // the band-limit hint's deadline
};

struct StatusMessage
{
    juce::String text;
    double until = -1.0;
};

// A value as the strip shows it, gliding after a change the editor did not make itself.
struct ShownValue
{
    float shown = -1.0f;
    float from = 0.0f;
    float to = 0.0f;
    double start = -1.0;  // -1 while no glide runs
};

struct StripShown
{
    static constexpr float rowUnset = -1000.0f;

    std::array<ShownValue, 3> knob {};  // AMOUNT, SHARPNESS, SENSITIVITY; unset below 0
    std::array<ShownValue, 6> row {};  // ATTACK, RELEASE, TRANSIENTS, RESONANCE FOCUS, MIX, OUT (dB)
    std::array<ShownValue, 8> slope {};  // tilt slopes 0..7; row and slopes unset at or below -999

    StripShown();

    // One of the strip's value glides runs.
    bool anyGlide() const;
};

// One work band as the picture draws it, following the processor's band with a glide and a
// presence fade.
struct DisplayBand
{
    DSP::WorkBand shown, from, to;
    double glideStart = -1.0;
    float presence = 0.0f;
    float presenceFrom = 0.0f, presenceTo = 0.0f;
    double presenceStart = -1.0;
    bool wasActive = false;
    bool initialised = false;

    bool isMoving() const { return glideStart >= 0.0 || presenceStart >= 0.0; }
};

// The picture painter's timing that the repaint decision reads.
struct PictureTiming
{
    double lastEngineFrame = -1.0;  // when a new engine frame was last seen
    double lastHistoryRow = -1.0;  // when a new slot-history row was last seen
    double rowInterval = 0.0;  // see trackFrameInterval
    int32_t drawnHopCount = 0;  // the engine hop count the painter last drew
    bool settled = true;  // no column, peak or picture animation still moves
    bool signalVisible = false;  // some column stands above -66 dB
};

// The report form of the settings sheet and the reveal of its text box.
struct ReportFormState
{
    bool open = false;
    juce::String status { "-" };
    bool revealPending = false;
    bool revealReady = false;  // the settings sheet has drawn the form
    UI::Tween reveal;  // the cross-fade before the text box shows
};

struct EditorState
{
    int32_t overlay = overlayNone;
    DragState drag;
    PointerState pointer;

    int32_t selectedBand = -1;
    uint8_t selectedBandsMask = 0;
    int32_t hoveredBand = -1;
    int32_t hoveredControl = -1;  // strip control under the pointer
    int32_t cardBand = -1;  // the band the band card shows
    int32_t placedBand = -1;  // the band placed last, and when
    double placedTime = -1.0;
    BandUiState bands;

    HoverHelp help;
    StatusMessage status;
    double viewChangeDeadline = -1.0;
    double aboutUntil = -1.0;
    // The last wheel step on a strip knob: its macro slot and time.
    int32_t lastWheelSlot = -1;
    double lastWheelTime = -1.0;

    bool extraRow = true;  // the "TIME & LIMITS" row is asked for (always, here)
    bool rowChanging = false;  // the editor is resizing itself for the row
    bool firstOpenDone = false;
    bool frozen = false;
    int32_t viewSpeed = 1;  // how fast the picture follows the sound: 0 SLOW, 1 MED, 2 FAST, 3 RAW

    StripShown strip;
    std::array<DisplayBand, 8> displayBands {};
    PictureTiming picture;
    double meterRepaintAt = -1.0;  // the meter column asks for a frame at this time
    ReportFormState report;
    InputState input;
};
}  // namespace Wembrix::Hushwarden
