// Strip control lookups.
#include "look/StripControls.h"

#include "look/SkinText.h"
#include "shell/UnitVocabulary.h"

#include <algorithm>

namespace Wembrix::UI
{
namespace
{
// The kind passed to DSP::knobCaptionFor for every slot caption.
constexpr int hushwardenKind = 14;

// Macro slot per control id, 0..18.
constexpr int slotOfControl[stripControlCount] = { -1, 3,  -1, -1, -1, 0, 1, 2, 8, 9, 5, 6, 7, tiltGroupSlot,
                                                   -1, -1, -1, -1, -1 };
}  // namespace

// Ids outside 0..18 give -1 instead of reading outside the table.
int knobSlotOf (int control) { return control >= 0 && control < stripControlCount ? slotOfControl[control] : -1; }

juce::String controlCaption (int control)
{
    switch (control)
    {
        case stripStereo: return "STEREO";
        case stripMix: return "MIX";
        case stripMode: return "MODE";
        case stripDelta: return "DELTA";
        case stripBypass: return "BYPASS";
        case stripTimeAndLimits: return "TIME & LIMITS";
        case stripOut: return "OUT";
        default: break;
    }
    const int slot = knobSlotOf (control);
    if (slot == tiltGroupSlot)
        return "TILT";
    // For example, stripAmount has slot 0 and takes knobCaptionFor (14, 0). Ids 15..17 have no
    // slot and give an empty caption.
    return slot >= 0 ? juce::String (DSP::knobCaptionFor (hushwardenKind, slot)) : juce::String();
}

float knobLabelWidth()
{
    // The width starts at 57 and widens only if one of the words measures wider at size 10 with
    // tracking 1. "release" gives 7 × 6 + 6 = 48, so these words leave it at 57.
    float widest = 57.0f;
    for (const char* word : { "level", "detail", "attack", "release" })
        widest = std::max (widest, textWidth (word, 10.0f, 1.0f));
    return widest;
}

// "-100 %" at size 15 with tracking 2 is 6 × 9 + 5 × 2 = 64, wider than "tilt" at 27. Adding 14
// gives 78.
float tiltLabelWidth() { return std::max (textWidth ("-100 %", 15.0f, 2.0f), textWidth ("tilt", 10.0f, 1.0f)) + 14.0f; }
}  // namespace Wembrix::UI
