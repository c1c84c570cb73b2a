// The band dots' and header keys' channel targets of each frame.
#include "editor/BandDotChannels.h"

#include "look/LookMode.h"
#include "shell/HushwardenProcessor.h"
#include "shell/WorkBandAccess.h"

#include <bit>

namespace Wembrix::Hushwarden
{
namespace
{
constexpr double pulseSpacingMs = 105.0;
constexpr float gearStep = 45.0f;

// Tests bit i of mask.
bool bit (uint8_t mask, int i) { return ((mask >> i) & 1) != 0; }

bool liveBand (const WorkBands8& bands, int i)
{
    // A band exists only with a positive frequency and on set; out-of-range indices such as -1 are
    // never live.
    return i >= 0 && i < DSP::workBandCount && bands[(size_t) i].hz > 0.0f && bands[(size_t) i].on != 0;
}

// A key channel whose rise starts a pulse, at most one per 105 ms.
void retargetKey (UI::Tween& tween, double& pulse, float goal, double now, bool animate)
{
    // A pulse starts only on a rising goal while animating, and not when the last pulse began less
    // than 105 ms ago. Example: a pulse at 1000 blocks a rise at 1050, but a rise at 1200 sets
    // pulse to 1200.
    if (animate && goal > tween.to && ! (pulse >= 0.0 && now >= pulse && now - pulse < pulseSpacingMs))
        pulse = now;
    tween.retarget (goal, now, animate);
}
}  // namespace

BandFocus findBandFocus (const BandFocusInputs& in)
{
    BandFocus out;
    // An out-of-range active band becomes -1.
    out.selection = in.activeBand >= 0 && in.activeBand < DSP::workBandCount ? in.activeBand : -1;
    const bool bandDrag = in.bandDrag && out.selection >= 0;

    if (! in.overlayOpen)
        out.hovered = BandGeometry::handleAt (in.width, in.bands, in.pointer);

    // Focus priority is selection, then hovered band, then card band, each only if live.
    if (liveBand (in.bands, out.selection))
        out.focus = out.selection;
    else if (liveBand (in.bands, out.hovered))
        out.focus = out.hovered;
    else if (liveBand (in.bands, in.cardBand))
        out.focus = in.cardBand;

    uint8_t group = in.selectionMask;
    // During a group drag, the dragged band and the bands it moves join the group.
    if (bandDrag && in.dragGroup != 0)
        group |= (uint8_t) (in.dragGroup | (1u << out.selection));
    for (int i = 0; i < DSP::workBandCount; ++i)
        if (! liveBand (in.bands, i))
            group &= (uint8_t) ~(1u << i);
    // A group of fewer than two live bands is cleared to 0.
    out.group = std::popcount (group) >= 2 ? group : 0;

    if (out.selection >= 0)
        out.hold = (uint8_t) ((1u << out.selection) | (bandDrag ? in.dragGroup : 0));
    return out;
}

uint8_t selectionMaskOf (const EditorState& state, const WorkBands8& bands)
{
    const int selected = state.selectedBand;
    const uint8_t primary = selected >= 0 && selected < DSP::workBandCount ? (uint8_t) (1u << selected) : 0;
    return (uint8_t) ((primary | state.selectedBandsMask) & BandGeometry::activeMask (bands));
}

BandDotChannels::BandDotChannels (EditorContext& c, std::function<int()> active)
    : context (c), activeBand (std::move (active))
{
}

BandFocusInputs BandDotChannels::inputs() const
{
    const auto& state = context.state;
    const auto& rack = context.processor.getRack();
    BandFocusInputs in;
    for (int i = 0; i < DSP::workBandCount; ++i)
        in.bands[(size_t) i] = DSP::workBand (rack, 0, i);
    in.width = (float) context.width;
    in.pointer = state.pointer.position;
    in.overlayOpen = state.overlay != overlayNone;
    in.bandDrag = state.drag.kind == dragBand;
    // Without a callback, only the band being dragged counts as active.
    in.activeBand = activeBand ? activeBand() : (in.bandDrag ? state.drag.index : -1);
    in.dragGroup = state.drag.multiDragMask;
    const int selected = state.selectedBand;
    in.selectionMask = selectionMaskOf (state, in.bands);
    // A card band exists only in the skin-16 look, and only when the selected band survives the
    // active-band mask.
    in.cardBand = UI::isSkin16() && selected >= 0 && bit (in.selectionMask, selected) ? selected : -1;
    return in;
}

void BandDotChannels::update (double now, bool animate)
{
    const auto in = inputs();
    const auto focus = findBandFocus (in);
    auto& animations = context.animations;

    for (int i = 0; i < DSP::workBandCount; ++i)
    {
        auto& band = animations.bands[(size_t) i];
        const bool isSelection = i == focus.selection;
        // The selection itself snaps its select channel instead of easing.
        band.select.retarget (bit (in.selectionMask, i) || isSelection ? 1.0f : 0.0f, now, animate && ! isSelection);
        band.hover.retarget (i == focus.hovered ? 1.0f : 0.0f, now, animate);
        band.press.retarget (isSelection ? 1.0f : 0.0f, now, animate);
        const auto& record = in.bands[(size_t) i];
        band.on.retarget (record.hz > 0.0f && record.on == 0 ? 0.0f : 1.0f, now, animate);

        const bool carded = i == focus.focus || bit (focus.group, i);
        const bool held = bit (focus.hold, i);
        band.ownCurve.retarget (carded ? 1.0f : 0.0f, now, animate && ! (carded && held));
        // When a band is not carded and its own curve is still fading out, the lead keeps its
        // previous target.
        float lead = band.ownCurveFull.to;
        if (carded)
            lead = bit (focus.group, i) && i != focus.focus ? 0.0f : 1.0f;
        else if (! (band.ownCurve.value > 0.0f))
            lead = 1.0f;
        band.ownCurveFull.retarget (lead, now, animate && ! held && band.ownCurve.value > 0.0f);
    }

    auto& slot = context.processor.getRack().slots[0];
    animations.abUnderline.retarget (slot.abActive ? 1.0f : 0.0f, now, animate);
    const bool duck = slot.sidechainOn.load() && std::clamp (slot.duck.load(), 0.0f, 1.0f) > 0.0f;
    retargetKey (animations.scKey, animations.scOnPulse, duck ? 1.0f : 0.0f, now, animate);

    const bool settingsOpen = context.state.overlay == overlaySettings;
    // The gear turns another 45 degrees on each opening or closing, but not on the first update,
    // and the turns keep adding up.
    if (settingsKnown && settingsOpen != settingsWasOpen)
        gearTurn += gearStep;
    settingsKnown = true;
    settingsWasOpen = settingsOpen;
    animations.gearRatchet.retarget (gearTurn, now, animate);
}
}  // namespace Wembrix::Hushwarden
