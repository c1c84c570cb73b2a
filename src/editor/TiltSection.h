// The tilt section of the strip's "TIME & LIMITS" row: the lamp that switches tilt on and off and
// eight slopes in four pairs (level, detail, attack, release; low below 1 kHz, high above). Its
// geometry inside the row, the slope values as shown (-1..1), their texts, the lamp flash, the
// writes to slot 0 and the host, the press on the section and its help texts. Message thread.
#pragma once

#include "editor/EditorLayers.h"
#include "editor/EditorParameters.h"
#include "look/StripLayout.h"

namespace Wembrix::Hushwarden
{
// The host's tilt text in lower case: "off" where it rounds to 0 percent, else "+12 %" or "-100 %".
juce::String percentText (float x);

class TiltSection
{
public:
    static constexpr int slopeCount = 8;
    static constexpr int dragBase = 120;  // a slope drag's index is 120 + slope

    TiltSection (EditorContext& context, const EditorParameters& parameters);

    // The lamp: the label column up to 6 units before the first pair; empty without a row.
    static juce::Rectangle<float> lampBounds (const UI::StripPanelLayout& layout);

    // The slope as shown, -1..1: the main tilt pair in dB per octave / 6, the others as stored;
    // 0 outside 0..7.
    float slopeValue (int s) const;
    // The dragged slope; else -1 while a sheet is open; else the slope under the pointer.
    int slopeAt (const UI::StripPanelLayout& layout) const;
    // The lamp's press flash: 1 at the press, falling linearly to 0 in 160 ms.
    float lampFlash (double now) const;
    bool tiltOn() const;

    // Writes slope s (x clamped to -1..1): the main pair into the slot in dB per octave, the
    // others into the slot and their host parameter (the caller holds the gesture).
    void setSlope (int s, float x);
    // The tilt switch, inside a gesture of its own; the host hears a non-parameter change.
    void setTiltOn (bool on);
    void ensureTiltOn();
    // The slope's shown value jumps to its value (no glide after an edit of the user's own).
    void resetSlopeDisplay (int s);

    // A press on the section: the lamp toggles tilt (one undo entry, a flash); a slope starts a
    // slope drag (one undo entry) and is returned, for its gesture to begin; else -1.
    int press (const PointerInput& input, const UI::StripPanelLayout& layout);
    // Double-click on slope s: back to 0 ("off"), one undo entry; tilt stays as it is.
    void resetSlope (int s);
    // A wheel step has moved slope s to v (the caller groups the undo entries): written inside a
    // gesture of its own, tilt switched on, the shown value jumps.
    void wheelSlope (int s, float v);

    // The help for a point of the section.
    HelpHit help (juce::Point<float> point, const UI::StripPanelLayout& layout) const;

    // The slope's host parameter (null for the main pair).
    juce::RangedAudioParameter* parameterOf (int s) const { return parameters.slope (s); }

private:
    EditorContext& context;
    const EditorParameters& parameters;
};
}  // namespace Wembrix::Hushwarden
