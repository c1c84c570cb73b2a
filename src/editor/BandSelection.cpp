// Reading bands, the selection queries and the selection rules of the pointer.
#include "editor/BandDotChannels.h"
#include "editor/BandEditing.h"

#include "editor/EditorGestures.h"
#include "look/LookMode.h"
#include "shell/HushwardenProcessor.h"
#include "shell/WorkBandAccess.h"

namespace Wembrix::Hushwarden
{
namespace
{
// A band stays the active band for this long after its last width-wheel step, so its dot keeps its
// highlight briefly after the wheel stops.
constexpr double wheelSelectionMs = 250.0;

// Keeps the -1 and -2 results of the selection and help-key lookups from ever reaching band().
bool inBandRange (int i) { return i >= 0 && i < DSP::workBandCount; }

// The band a help key names ("b" followed only by digits; -1 when the digits name no band), or
// -2 for a key of any other kind.
int bandOfHelpKey (const juce::String& key)
{
    // Examples: "b3" gives 3, "b12" gives 12 (not a band, so isActive later rejects it), "b123"
    // gives -1 without parsing, and "b" or "bx" give -2.
    if (key.length() < 2 || key[0] != 'b')
        return -2;
    const auto digits = key.substring (1);
    if (! digits.containsOnly ("0123456789"))
        return -2;
    // More digits than a band number has cannot name one (and must not overflow the parse).
    return digits.length() <= 2 ? digits.getIntValue() : -1;
}
}  // namespace

BandEditing::BandEditing (EditorContext& c, EditorGestures& g, Hooks h)
    : context (c), gestures (g), hooks (std::move (h))
{
}

WorkBands8 BandEditing::bands() const
{
    WorkBands8 all;
    for (int i = 0; i < DSP::workBandCount; ++i)
        all[(size_t) i] = band (i);
    return all;
}

// Every query reads the band afresh from the processor's rack; nothing here is cached between
// calls.
DSP::WorkBand BandEditing::band (int i) const { return DSP::workBand (context.processor.getRack(), 0, i); }

// A band whose frequency is 0 or less counts as empty, as does any index outside the range.
bool BandEditing::isActive (int i) const { return inBandRange (i) && band (i).hz > 0.0f; }

juce::Point<float> BandEditing::bandHandlePosition (int i) const
{
    return BandGeometry::handlePosition (width(), band (i));
}

int BandEditing::bandHandleAt (juce::Point<float> point) const
{
    return BandGeometry::handleAt (width(), bands(), point);
}

uint8_t BandEditing::selectionMask() const { return selectionMaskOf (state(), bands()); }

// Falls back to the lowest-index active band when the selected one is empty or unset, and to -1
// when no band is active.
int BandEditing::currentBand() const
{
    if (isActive (state().selectedBand))
        return state().selectedBand;
    for (int i = 0; i < DSP::workBandCount; ++i)
        if (isActive (i))
            return i;
    return -1;
}

int BandEditing::cardBand() const
{
    return UI::isSkin16() && isActive (state().selectedBand) ? state().selectedBand : -1;
}

// A running band drag takes precedence over a recent wheel step; without either, -1.
int BandEditing::activeBandIndex() const
{
    if (state().drag.kind == dragBand)
        return state().drag.index;
    const auto& wheel = gestures.widthWheel;
    if (wheel.band >= 0 && context.clock.currentTime() - wheel.time < wheelSelectionMs)
        return wheel.band;
    return -1;
}

// Clears the help text only when it names a band (or a band-shaped key such as "b12") that is
// empty or no longer under the pointer; help keys of any other kind are left untouched.
void BandEditing::validateBandSelection()
{
    auto& help = state().help;
    const int named = bandOfHelpKey (help.key);
    if (named == -2)
        return;
    if (! isActive (named) || bandHandleAt (state().pointer.position) != named)
    {
        help.key.clear();
        help.text.clear();
    }
}

// Clears the multi-selection mask too, so a single selected band never leaves stale extra bands
// selected.
void BandEditing::selectOnly (int i)
{
    state().selectedBand = i;
    state().selectedBandsMask = 0;
}

// Shift with the left button starts a selection rectangle whose base is the current selection, so
// the rectangle adds to it; any other press clears the selection and reports the press as
// unhandled.
bool BandEditing::pressPicture (juce::Point<float> point, bool shift, bool rightButton)
{
    if (shift && ! rightButton)
    {
        auto& drag = state().drag;
        drag = {};
        drag.kind = dragSelection;
        drag.pressPoint = point;
        state().input.rubberBaseMask = selectionMask();
        state().input.rubberRect = {};
        repaint();
        return true;
    }
    selectOnly (-1);
    return false;
}

// noteDragPoint must run first: until the drag counts as moved, the selection stays as it was. The
// primary band becomes the lowest set bit, e.g. mask 0b00010100 makes band 2 selected.
void BandEditing::dragRubberBand (juce::Point<float> point)
{
    noteDragPoint (point);
    auto& drag = state().drag;
    if (drag.kind != dragSelection || ! drag.moved)
        return;
    auto& rubber = state().input.rubberRect;
    rubber = juce::Rectangle<float> (drag.pressPoint, point);
    uint8_t mask = state().input.rubberBaseMask;
    for (int i = 0; i < DSP::workBandCount; ++i)
        if (isActive (i) && rubber.contains (bandHandlePosition (i)))
            mask |= (uint8_t) (1u << i);
    state().selectedBandsMask = mask;
    state().selectedBand = -1;
    for (int i = 0; i < DSP::workBandCount; ++i)
        if ((mask >> i) & 1)
        {
            state().selectedBand = i;
            break;
        }
    repaint();
}

// Focus is grabbed only when the rectangle actually moved and selected something; clearing the
// rectangle stops the overlay drawing it.
void BandEditing::releaseRubberBand()
{
    if (state().drag.kind != dragSelection)
        return;
    if (state().drag.moved && selectionMask() != 0)
        grabFocus();
    state().input.rubberRect = {};
}

// Any shape outside 0..4 falls back to the first name.
const char* bandShapeName (int shape)
{
    static constexpr const char* names[] = { "BELL", "LOW CUT", "HIGH CUT", "LOW SHELF", "HIGH SHELF" };
    return shape >= 0 && shape < 5 ? names[shape] : names[0];
}

// Any target outside 0..4 falls back to the first name.
const char* bandTargetName (int target)
{
    static constexpr const char* names[] = { "STEREO", "MID", "SIDE", "LEFT", "RIGHT" };
    return target >= 0 && target < 5 ? names[target] : names[0];
}
}  // namespace Wembrix::Hushwarden
