// The header's texts and display states.
#include "editor/HeaderText.h"

#include "editor/EditorLayers.h"
#include "editor/HeaderGeometry.h"
#include "engine/HushwardenEngine.h"
#include "look/SkinText.h"
#include "presets/PresetLibrary.h"
#include "shell/HushwardenProcessor.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// Durations in ms: the "copied" receipt in the name bar, the fade of the "sc" press flash, and the
// span the "sc" on pulse eases over.
constexpr double receiptMs = 1400.0, pressFlashMs = 160.0, onPulseMs = 350.0;

// Non-finite input (NaN or ±infinity) maps to 0, so such an amount reads as off.
float clamp01 (float x) { return std::isfinite (x) ? std::clamp (x, 0.0f, 1.0f) : 0.0f; }

// The lower-cased name text's size once shrunk to fit room, and its width then.
struct FittedName
{
    float size = HeaderUnits::nameSize, width = 0.0f;
};

// The size and the measured width shrink by one factor. For example, a text 400 units wide in the
// 296-unit room gets factor 0.74, size 16 × 0.74 = 11.84 and width 296.
FittedName fitName (const HeaderFacts& facts, float room)
{
    const auto text = headerText (facts).toLowerCase();
    const float factor = nameShrinkFactor (text, room);
    return { HeaderUnits::nameSize * factor,
             factor * UI::textWidth (text, HeaderUnits::nameSize, HeaderUnits::nameTracking) };
}
}  // namespace

// Copies everything the header reads into one value, so all the header functions answer from a
// single snapshot. Only rack slot 0 is read. Without a preset library the name stays empty, which
// headerText shows as "NO PRESET".
HeaderFacts gatherHeaderFacts (EditorContext& context)
{
    HeaderFacts f;
    const auto& state = context.state;
    const auto& animations = context.animations;
    const auto& slot = context.processor.getRack().slots[0];
    f.width = context.width;
    f.now = context.now();
    f.overlay = state.overlay;
    f.pointer = state.pointer.position;
    if (context.presets != nullptr)
    {
        f.displayName = context.presets->currentPresetDisplayName();
        // Edited counts only when a name exists, the same condition showsEditedMarker checks.
        f.edited = f.displayName.isNotEmpty() && context.presets->isPresetEditedCached();
    }
    f.duckDragMoved = state.drag.kind == dragDuck && state.drag.moved;
    f.duckAmount = slot.duck.load();
    f.duckSwitch = slot.sidechainOn.load();
    // With no engine on the slot the level reads −300 dB. That is below keySignalPresent's −120 dB
    // threshold, so it counts as no key signal.
    f.keyLevelDb = slot.hushwarden != nullptr ? slot.hushwarden->heldKeyLevelDb.load() : -300.0f;
    f.showingB = slot.abActive;
    f.frozen = state.frozen;
    f.copyPressed = state.input.abCopyPressed;
    f.copyAtoB = state.input.abCopyDirection;
    f.copyFlashStart = animations.abCopyFlash;
    f.copiedReceiptStart = animations.abCopiedReceipt;
    f.scPressStart = animations.scPressFlash;
    f.scPulseStart = animations.scOnPulse;
    f.scKey = animations.scKey.value;
    f.scKeyRunning = animations.scKey.isMoving();
    f.abUnderline = animations.abUnderline.value;
    f.abUnderlineRunning = animations.abUnderline.isMoving();
    f.gearTurn = animations.gearRatchet.value;
    // Each overlay's progress is passed only while that overlay is the open one; the other reads
    // 0.
    f.settingsProgress = state.overlay == overlaySettings ? context.display.overlayProgress : 0.0f;
    f.browserProgress = state.overlay == overlayBrowser ? context.display.overlayProgress : 0.0f;
    return f;
}

bool duckIsOn (bool switchOn, float amount) { return switchOn && clamp01 (amount) > 0.0f; }

bool keySignalPresent (float keyLevelDb) { return keyLevelDb > -120.0f; }

// A negative start means the timer never started. The end is exclusive: with start 1000 and the
// 1400 ms receipt, it runs while now is below 2400.
bool timerRuns (double start, double now, double durationMs) { return start >= 0.0 && now < start + durationMs; }

juce::String headerText (const HeaderFacts& facts)
{
    // A moved duck drag outranks the copy receipt, which outranks the name. The amount is clamped
    // and rounded to a percent, so 0.456 shows "duck 46 %".
    if (facts.duckDragMoved)
        return "duck " + juce::String (std::lround (clamp01 (facts.duckAmount) * 100.0f)) + " %";
    if (timerRuns (facts.copiedReceiptStart, facts.now, receiptMs))
        return facts.copyAtoB ? "copied a to b" : "copied b to a";
    return facts.displayName.isNotEmpty() ? facts.displayName : juce::String ("NO PRESET");
}

bool showsEditedMarker (const HeaderFacts& facts)
{
    return ! facts.duckDragMoved && facts.displayName.isNotEmpty() && facts.edited;
}

float nameShrinkFactor (const juce::String& lowerText, float room)
{
    const float width = UI::textWidth (lowerText, HeaderUnits::nameSize, HeaderUnits::nameTracking);
    // Text that fits keeps factor 1; otherwise the factor is room / width. The room is floored at
    // 0.1, so a room of 0 or less still gives a small positive factor.
    return width > room ? std::max (room, 0.1f) / width : 1.0f;
}

// Fits the name into markerRoom (296 − 2 × 14.1 = 267.8) and places the marker one gap right of
// the fitted name's right edge. Its top rises as the size grows: at size 16 it is 26.95 − 4.8 =
// 22.15.
juce::Rectangle<float> editedMarkerBounds (const HeaderFacts& facts)
{
    if (! showsEditedMarker (facts))
        return {};
    const auto name = fitName (facts, HeaderUnits::markerRoom);
    return { HeaderUnits::nameCentreX + name.width / 2.0f + HeaderUnits::markerGap, 26.95f - 0.3f * name.size,
             HeaderUnits::markerSide, HeaderUnits::markerSide };
}

// A 2-unit-high strip under the centred name, fitted to the full nameRoom. At size 16 its top is
// 35 + 0.2215 × 16 = 38.544.
juce::Rectangle<float> headerNameBounds (const HeaderFacts& facts)
{
    const auto name = fitName (facts, HeaderUnits::nameRoom);
    return { HeaderUnits::nameCentreX - name.width / 2.0f, 35.0f + 0.2215f * name.size, name.width, 2.0f };
}

AbState abState (const HeaderFacts& facts)
{
    AbState s;
    // While the scKey animation moves, its value drives "on"; otherwise "on" snaps to 1 or 0 from
    // duckIsOn. The result is scaled to 0..64 and rounded, so 0.5 gives 32.
    const float on = facts.scKeyRunning ? facts.scKey : (duckIsOn (facts.duckSwitch, facts.duckAmount) ? 1.0f : 0.0f);
    s.on = (int) std::lround (64.0f * clamp01 (on));
    if (timerRuns (facts.scPressStart, facts.now, pressFlashMs))
        s.press = (int) std::lround (32.0 * (1.0 - std::max (0.0, facts.now - facts.scPressStart) / pressFlashMs));
    if (facts.scPulseStart >= 0.0)
        s.pulse = (int) std::lround (32.0f * DSP::ease (3, (facts.now - facts.scPulseStart) / onPulseMs));
    return s;
}

int headerHoverFlags (const HeaderFacts& facts)
{
    // An open overlay clears every flag. Otherwise each zone containing the pointer sets its own
    // bit.
    if (facts.overlay != 0)
        return 0;
    const auto p = facts.pointer;
    const int w = facts.width;
    const auto in = [p] (juce::Rectangle<float> r) { return r.contains (p); };
    int flags = 0;
    flags |= in (presetArrowBounds (w, false)) ? hoverPreviousArrow : 0;
    flags |= in (presetArrowBounds (w, true)) ? hoverNextArrow : 0;
    flags |= in (abLetterZone (w, false)) ? hoverLetterA : 0;
    flags |= in (abLetterZone (w, true)) ? hoverLetterB : 0;
    flags |= in (scButtonBounds (w)) ? hoverSc : 0;
    flags |= in (headerRectFor (w, headerFreeze)) ? hoverFreeze : 0;
    flags |= in (abCopyArrowBounds (w)) ? hoverCopyArrow : 0;
    return flags;
}
}  // namespace Wembrix::Hushwarden
