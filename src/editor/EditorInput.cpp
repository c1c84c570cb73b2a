// Input dispatch: construction, the undo history, hover and leave, the logo's deferred link, and
// the helpers the handlers share.
#include "editor/EditorInput.h"
#include "editor/HelpTexts.h"

#include "editor/HushwardenEditor.h"
#include "look/LookMode.h"
#include "shell/HushwardenProcessor.h"
#include "shell/WorkBandAccess.h"

namespace Wembrix::Hushwarden
{
namespace
{
// How long the band-limit hint holds after showBandLimitHint; mouseMove keeps it within 2c of its
// anchor until then.
constexpr double bandLimitHintMs = 2500.0;
// Passed to recordPressTime for each present band's birth animation when the limit hint shows.
constexpr double birthFlashWindowMs = 105.0;
}  // namespace

// Returns 0 for any processor that is not an FxUnitProcessor. Adds the selected band's bit when it
// is in range, then clears the bit of every band whose hz is 0 or below. Example: mask 0b101 with
// selected band 1 gives 0b111; if band 2 has hz 0, the result is 0b011. Only the low 8 bits
// survive the cast.
uint8_t selectionMask (const EditorState& state, const juce::AudioProcessor& processor)
{
    const auto* unit = dynamic_cast<const Standalone::FxUnitProcessor*> (&processor);
    if (unit == nullptr)
        return 0;
    uint32_t mask = state.selectedBandsMask;
    if (state.selectedBand >= 0 && state.selectedBand < DSP::workBandCount)
        mask |= 1u << state.selectedBand;
    for (int band = 0; band < DSP::workBandCount; ++band)
        if (DSP::workBand (unit->getRack(), 0, band).hz <= 0.0f)
            mask &= ~(1u << band);
    return (uint8_t) mask;
}

// tilt is built from parameters and strip from tilt, so the members must stay declared in that
// order.
EditorInput::EditorInput (HushwardenEditor& e)
    : editor (e), context (e.getContext()), state (e.getState()), gestures (e.getGestures()),
      parameters (e.getProcessor()), tilt (context, parameters), strip (context, parameters, tilt),
      meters (context, gestures)
{
}

double EditorInput::now() const { return context.clock.currentTime(); }

double EditorInput::doubleClickMs() { return (double) juce::MouseEvent::getDoubleClickTimeout(); }

void EditorInput::repaint() { editor.repaint(); }

void EditorInput::clearHelp()
{
    state.help.text.clear();
    state.help.key.clear();
}

void EditorInput::resetDrag()
{
    auto& drag = state.drag;
    drag.startValue = 0.0f;
    drag.moved = false;
    drag.kind = dragNone;
    drag.index = -1;
    drag.pressPoint = {};
}

void EditorInput::pushUndoState()
{
    juce::MemoryBlock snapshot;
    // The state writer pulls the host's values into the slot beside the audio thread (the bands
    // through their hand-over), so the snapshot holds what the host holds.
    editor.getProcessor().getStateInformation (snapshot);
    history.push (std::move (snapshot));
}

void EditorInput::undo() { applyUndo (false); }

void EditorInput::redo() { applyUndo (true); }

// Ends a running width wheel first. When the history has nothing in the asked direction, nothing
// changes. Otherwise the present state goes into the history so the opposite step can return to
// it, the taken snapshot is restored, the wheel grouping key is cleared, and the bands the
// restored state lacks are dropped from the selection.
void EditorInput::applyUndo (bool redoing)
{
    gestures.endWidthWheel();
    if (redoing ? ! history.canRedo() : ! history.canUndo())
        return;
    editor.bumpViewChange();
    auto& processor = editor.getProcessor();
    juce::MemoryBlock present;
    processor.getStateInformation (present);
    const auto taken = redoing ? history.redo (std::move (present)) : history.undo (std::move (present));
    processor.restoreStateKeepingUi (taken.getData(), (int) taken.getSize());
    state.input.wheelUndoKey = -1;
    editor.getLayers().picture->validateBandSelection();
    repaint();
}

// A negative logoOpenAt means no link is pending. It is cleared before the open so the link fires
// only once.
void EditorInput::frameTick (double time)
{
    auto& input = state.input;
    if (input.logoOpenAt < 0.0 || time < input.logoOpenAt)
        return;
    input.logoOpenAt = -1.0;
    const auto& services = editor.getServices();
    if (services.openUrl && services.makerWebAddress.isNotEmpty())
        services.openUrl (juce::URL (services.makerWebAddress));
}

// c is 12 design units. At a width of 1200, c is 12, so an empty rect gives a 24 x 24 square
// centred on point, and any other rect grows by 6 on each side.
void EditorInput::startTip (juce::Rectangle<float> rect, juce::Point<float> point, int kind)
{
    auto& tip = state.input.pressTip;
    tip.time = now();
    tip.kind = kind;
    if (rect.getWidth() <= 0.0f || rect.getHeight() <= 0.0f)
        tip.area = juce::Rectangle<float> (2.0f * c(), 2.0f * c()).withCentre (point);
    else
        tip.area = rect.expanded (c() / 2.0f);
}

// Takes over the help at once: it sets the key and text, unmutes the picture hint, sets the start
// earlier, and flashes every band that has hz above 0.
void EditorInput::showBandLimitHint (juce::Point<float> point)
{
    const double ui = context.now();
    auto& help = state.help;
    state.input.bandLimitHintAnchor = point;
    help.bandLimitUntil = ui + bandLimitHintMs;
    help.key = "nb";
    help.text = bandLimitMessage();
    state.input.hintAnchor = point;
    state.input.pictureHintMuted = false;
    help.start = ui - 551.0;
    auto& rack = editor.getProcessor().getRack();
    for (int band = 0; band < DSP::workBandCount; ++band)
        if (DSP::workBand (rack, 0, band).hz > 0.0f)
            recordPressTime (context.animations.bands[(size_t) band].birth, ui, birthFlashWindowMs);
}

// Empty unless skin 16 is active, the view is frozen, no sheet is open and none is fading out; the
// design-unit box sits beside the picture's top-left corner.
juce::Rectangle<float> EditorInput::frozenLabelBounds() const
{
    if (! UI::isSkin16() || ! state.frozen || state.overlay != overlayNone || context.display.closeFading)
        return {};
    const auto& plot = Zones::pictureBounds;
    return zone ({ plot.getX() - 6.0f, plot.getY() + 8.73f, 68.8f, 22.4f });
}

void EditorInput::mouseMove (const juce::MouseEvent& event)
{
    const auto input = PointerInput::from (event);
    const auto p = input.position;
    auto& layers = editor.getLayers();
    state.pointer.inside = true;
    state.pointer.lastInput = now();
    state.pointer.position = p;

    // Overlay art is prewarmed only while no sheet is open and the pointer is in the header's
    // height.
    const bool sheet = state.overlay != overlayNone;
    if (! sheet && p.y >= 0.0f && p.y < Zones::headerHeight * unit())
        editor.prewarmOverlayArt();
    auto& in = state.input;
    if (in.bandMenuBand >= 0)
        in.bandMenuHoverItem = layers.bands->bandMenuItemAt (p);
    layers.bands->mouseMove (input);
    state.hoveredControl = sheet ? -1 : stripLayoutOf (context).controlAt (p);

    const auto cursor = layers.overlay->cursorAt (p);
    if (cursor != in.cursor)
    {
        in.cursor = cursor;
        editor.setMouseCursor (cursor);
    }

    const double ui = context.now();
    auto& help = state.help;
    auto hit = layers.tooltip->helpAt (p);
    // While the limit hint lasts, it wins over the zone's own help within 2c of where it was
    // shown.
    if (ui < help.bandLimitUntil && p.getDistanceFrom (in.bandLimitHintAnchor) <= 2.0f * c())
        hit = { bandLimitMessage(), "nb" };
    // After a release the picture's "dp" help stays muted near the release point; a move farther
    // away or onto another zone lifts the mute.
    if (in.pictureHintMuted)
    {
        if (hit.key == "dp" && p.getDistanceFrom (in.releasePoint) <= 2.0f * c())
            hit = {};
        else
            in.pictureHintMuted = false;
    }
    // The start time resets only when the zone changes, so the hint's delay counts from entering a
    // zone.
    if (hit.key != help.key)
    {
        help.key = hit.key;
        help.text = hit.text;
        help.start = ui;
    }
    if (! layers.tooltip->shouldShowHoverHint())
        in.hintAnchor = p;
    repaint();
}

void EditorInput::mouseExit (const juce::MouseEvent&)
{
    // (-1, -1) marks a pointer outside the editor.
    state.pointer.position = { -1.0f, -1.0f };
    clearHelp();
    state.pointer.inside = false;
    // No control is under a pointer that left: the strip drops its hover.
    state.hoveredControl = -1;
    repaint();
}
}  // namespace Wembrix::Hushwarden
