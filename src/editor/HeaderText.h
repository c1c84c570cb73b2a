// What the header shows, as pure functions of one snapshot of the editor state: the name bar's
// text, the edited marker and the name underline, the "sc" button's display state and the hover
// flags. The painter and the help texts read the same answers. Message thread only.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace Wembrix::Hushwarden
{
struct EditorContext;

// Everything the header reads of the editor for one paint. Times are the UI clock in ms.
struct HeaderFacts
{
    int width = 1200;
    double now = 0.0;
    int32_t overlay = 0;
    juce::Point<float> pointer { -1.0f, -1.0f };  // logical pixels; (-1, -1) outside

    juce::String displayName;  // the current preset's display name
    bool edited = false;  // the live settings differ from the stored preset
    bool duckDragMoved = false;  // a duck drag has moved
    float duckAmount = 0.0f;  // the slot's duck amount as stored
    bool duckSwitch = false;
    float keyLevelDb = -300.0f;  // the engine's held sidechain key level
    bool showingB = false;  // the slot's A/B flag
    bool frozen = false;

    bool copyPressed = false;
    bool copyAtoB = true;  // the direction of the last copy
    double copyFlashStart = -1.0, copiedReceiptStart = -1.0;
    double scPressStart = -1.0, scPulseStart = -1.0;
    float scKey = 0.0f;  // the "sc key" channel
    bool scKeyRunning = false;
    float abUnderline = 0.0f;  // the "a|b underline" channel
    bool abUnderlineRunning = false;
    float gearTurn = 0.0f;  // the "gear ratchet" channel
    float settingsProgress = 0.0f;  // the settings sheet opening or closing
    float browserProgress = 0.0f;  // the preset browser opening or closing
};

// The header's state read from the editor now.
HeaderFacts gatherHeaderFacts (EditorContext& context);

// The "sc" button's display state: on 0..64, press 0..32, pulse 0..32.
struct AbState
{
    int on = 0, press = 0, pulse = 0;
};

// Hover flags of the header's cached layer.
enum HeaderHover : int
{
    hoverPreviousArrow = 1,
    hoverNextArrow = 2,
    hoverLetterA = 16,
    hoverLetterB = 32,
    hoverSc = 64,
    hoverFreeze = 256,
    hoverCopyArrow = 512
};

// The duck is on: its switch is on and its amount, clamped to 0..1, is above 0.
bool duckIsOn (bool switchOn, float amount);
// A key signal is present on the sidechain.
bool keySignalPresent (float keyLevelDb);
// An AnimationTimer runs: its start is set and now is before start + duration.
bool timerRuns (double start, double now, double durationMs);

// The name bar's text before lower-casing: the duck amount during a moved duck drag, the copy
// receipt for 1400 ms after an A/B copy, else the display name ("NO PRESET" when empty).
juce::String headerText (const HeaderFacts& facts);
bool showsEditedMarker (const HeaderFacts& facts);
// In design units; empty while the marker hides.
juce::Rectangle<float> editedMarkerBounds (const HeaderFacts& facts);
// The underline under the name text, in design units.
juce::Rectangle<float> headerNameBounds (const HeaderFacts& facts);
// The factor that shrinks the name text's size and tracking alike until it fits room (design units).
float nameShrinkFactor (const juce::String& lowerText, float room);
AbState abState (const HeaderFacts& facts);
// The hover flags; none while an overlay is open.
int headerHoverFlags (const HeaderFacts& facts);
}  // namespace Wembrix::Hushwarden
