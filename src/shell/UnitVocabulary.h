// Names, macro captions, choice lists and default macro values of the rack's unit kinds: pure
// lookups on static tables, safe from any thread.
#pragma once

#include <array>

namespace Wembrix::DSP
{
// Kind name; "EMPTY" for 0 and any number outside 1..25.
const char* unitKindName (int kind);

// Caption of a kind's macro; the index is limited to 0..11; "-" for unused macros and unknown kinds.
const char* knobCaptionFor (int kind, int macro);

// Name of the choice a macro value selects, or nullptr when the macro has no choice list.
const char* choiceName (int kind, int macro, float value);

// Number of names the value sweep 0..1 reaches; 0 when the macro has no choice list.
int choiceCount (int kind, int macro);

// The kind's twelve default macro values (0.5 each for unknown kinds).
std::array<float, 12> defaultUnitParameters (int kind);

// The HUSHWARDEN kind's default for one macro, the index limited to 0..11.
float defaultControlValue (int macro);
}  // namespace Wembrix::DSP
