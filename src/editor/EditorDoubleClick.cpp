// A double-click: band handle to 0 dB, the about box, the defaults of the loudness target, the
// duck, the strip's controls and the output trim, and a new band in the picture.
#include "editor/EditorInput.h"

#include "editor/HushwardenEditor.h"
#include "look/LookMode.h"
#include "shell/HushwardenProcessor.h"
#include "shell/UnitVocabulary.h"
#include "shell/WorkBandAccess.h"

namespace Wembrix::Hushwarden
{
namespace
{
// The about box stays up for 4000 ms: aboutUntil is set to now + aboutMs.
constexpr double aboutMs = 4000.0;
constexpr float defaultLoudnessTarget = -14.0f;
}  // namespace

void EditorInput::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto input = PointerInput::from (event);
    const auto p = input.position;
    auto& processor = editor.getProcessor();
    auto& rack = processor.getRack();
    auto& layers = editor.getLayers();
    const double time = now();
    // The interaction is marked before the early returns, so an ignored double-click still counts
    // as input.
    editor.markInteraction();
    // A double-click within doubleClickMs of a menu or overlay closing is ignored. This keeps the
    // click that closed it from pairing with the next click.
    if (time - state.input.menuClosedAt < doubleClickMs() || time - state.input.overlayClosedAt < doubleClickMs())
        return;
    // While a sheet is open, double-clicks do nothing here.
    if (state.overlay != overlayNone)
        return;

    // A zone that already reacted to the single press does not react again, except the strip and
    // "sc", whose double-click has a meaning of its own.
    if (layers.bands->cardContains (p))
        return;
    const auto& tip = state.input.pressTip;
    const auto layout = stripLayoutOf (context);
    // The gesture is skipped when the last press fell inside its tip's area within doubleClickMs.
    // A strip control hit inside the strip layout and the sc button are exempt and still go on.
    if (time - tip.time < doubleClickMs() && tip.area.contains (p)
        && ! (tip.kind == PressTip::stripControl && layout.contains (p))
        && ! (tip.kind == PressTip::scButton && UI::containsHalfOpen (zone (Zones::scButton), p)))
        return;

    // Handle hit: the band's weight goes to 0, with an undo snapshot taken first. The band becomes
    // the sole selection because the multi-select mask is cleared.
    if (const int band = layers.bands->bandHandleAt (p); band >= 0)
    {
        auto record = DSP::workBand (rack, 0, band);
        record.weight = 0.0f;
        // Bumping the view change keeps the band dots animating for 250 ms after the edit.
        editor.bumpViewChange();
        pushUndoState();
        processor.editWorkBand (band, record);
        layers.picture->validateBandSelection();
        state.selectedBand = band;
        state.selectedBandsMask = 0;
        repaint();
        return;
    }
    // On the wordmark outside the picture, a logo open still waiting from mouseUp is cancelled by
    // setting it to -1. Only the about box then shows.
    if (UI::containsHalfOpen (zone (Zones::wordmark), p) && ! UI::containsHalfOpen (zone (Zones::pictureBounds), p))
    {
        state.input.logoOpenAt = -1.0;
        state.aboutUntil = context.now() + aboutMs;
        repaint();
        return;
    }

    auto& slot = rack.slots[0];
    const auto bars = zone (MeterZones::domeBars);
    // Outside skin 16, only the right part of the dome bars resets the loudness target, with an
    // undo snapshot first.
    if (! UI::isSkin16() && UI::containsHalfOpen (bars, p) && p.x >= zone ({ 1125.36f, 0.0f, 0.0f, 0.0f }).getX())
    {
        pushUndoState();
        meters.setLoudnessTarget (defaultLoudnessTarget);
        processor.updateHostDisplay (nonParameterChange());
    }
    else if (UI::containsHalfOpen (zone (Zones::scButton), p))
    {
        pushUndoState();
        // The duck goes to 0 with the sidechain left on. The host is told the state changed
        // without any parameter changing.
        slot.duck.store (0.0f);
        slot.sidechainOn.store (true);
        processor.updateHostDisplay (nonParameterChange());
    }
    else if (layout.contains (p) && layout.controlAt (p) >= 0)
        doubleClickStrip (input);
    else if (UI::containsHalfOpen (meters.outputTrimBounds(), p))
        meters.resetOutputTrim();
    else if (UI::containsHalfOpen (zone (Zones::pictureBounds), p))
    {
        // full stays true only if every work band has a frequency above 0. The limit hint shows
        // only when addBandAt fails and the bands are full; a failure for any other reason shows
        // nothing.
        bool full = true;
        for (int band = 0; band < DSP::workBandCount; ++band)
            full = full && DSP::workBand (rack, 0, band).hz > 0.0f;
        if (layers.bands->addBandAt (p) < 0 && full)
            showBandLimitHint (p);
    }
    // Every branch that reaches here leaves the drag reset and the editor repainted.
    resetDrag();
    repaint();
}

bool EditorInput::doubleClickStrip (const PointerInput& input)
{
    const auto layout = stripLayoutOf (context);
    const int control = layout.controlAt (input.position);
    // The output control resets the trim and reports the double-click as handled.
    if (control == UI::stripOut)
    {
        meters.resetOutputTrim();
        return true;
    }
    if (control == UI::stripTilt)
    {
        // On the tilt control, only a hit on a slope counts. A miss returns false and changes
        // nothing.
        const int s = UI::tiltSlopeHit (layout, input.position);
        if (s >= 0)
            tilt.resetSlope (s);
        return s >= 0;
    }
    const int macro = UI::knobSlotOf (control);
    // Controls that map to no macro in 0..macroCount - 1 are not handled.
    if (macro < 0 || macro >= DSP::macroCount)
        return false;
    pushUndoState();
    editor.bumpViewChange();
    // The macro returns to its default value inside a gesture, after an undo snapshot and a
    // view-change bump.
    strip.setSlotParamInGesture (macro, DSP::defaultControlValue (macro));
    return true;
}
}  // namespace Wembrix::Hushwarden
