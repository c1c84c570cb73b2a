// Pressing, dragging and releasing band handles, and the band-width wheel.
#include "editor/BandEditing.h"

#include "editor/EditorGestures.h"
#include "shell/HushwardenProcessor.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// The pointer travel in pixels before a drag's axis mode is chosen.
constexpr float axisDecisionPx = 6.0f;
constexpr double wheelBurstMs = 250.0;

// Negative bands are never in a mask.
bool has (uint8_t mask, int band) { return band >= 0 && ((mask >> band) & 1) != 0; }
// Indices outside 0..7 give an empty bit.
uint8_t bit (int band) { return band >= 0 && band < 8 ? (uint8_t) (1u << band) : 0; }
}  // namespace

void BandEditing::noteDragPoint (juce::Point<float> point)
{
    auto& drag = state().drag;
    // Moving more than 1 px on either axis sets moved, and nothing here clears it again.
    if (std::abs (point.x - drag.pressPoint.x) > 1.0f || std::abs (point.y - drag.pressPoint.y) > 1.0f)
        drag.moved = true;
}

void BandEditing::pressHandle (int i, juce::Point<float> point, bool shift, bool rightButton)
{
    if (! isActive (i))
        return;
    auto& s = state();
    // A Shift left-press only toggles the band in the selection, without starting a drag or
    // pushing undo.
    if (shift && ! rightButton)
    {
        uint8_t set = selectionMask();
        if (has (set, i))
        {
            set &= (uint8_t) ~bit (i);
            if (s.selectedBand == i)
            {
                // When the primary band is removed, the lowest remaining member becomes primary,
                // or -1 when none remains.
                s.selectedBand = -1;
                for (int j = 0; j < DSP::workBandCount && s.selectedBand < 0; ++j)
                    if (has (set, j))
                        s.selectedBand = j;
            }
        }
        else
        {
            set |= bit (i);
            s.selectedBand = i;
        }
        s.selectedBandsMask = set;
        grabFocus();
        repaint();
        return;
    }

    const uint8_t m = selectionMask();
    // A plain left press on a member of a multi-selection keeps the group and drags all of it; any
    // other press collapses the selection to this band.
    const bool keepGroup = ! rightButton && has (m, i) && (m & ~bit (i)) != 0;
    s.selectedBandsMask = keepGroup ? m : 0;
    s.selectedBand = i;
    grabFocus();
    // A right press opens the band menu without a drag or an undo snapshot.
    if (rightButton)
    {
        openBandMenu (i);
        repaint();
        return;
    }

    pushUndo();
    auto& drag = s.drag;
    drag = {};
    drag.kind = dragBand;
    drag.index = i;
    drag.startValue = std::clamp (band (i).weight, -1.0f, 8.0f);
    drag.pressPoint = point;
    drag.multiDragMask = keepGroup ? (uint8_t) (m & ~bit (i)) : 0;
    auto& input = s.input;
    auto& processor = context.processor;
    for (int j = 0; j < DSP::workBandCount; ++j)
    {
        if (j != i && ! has (drag.multiDragMask, j))
            continue;
        const auto rec = band (j);
        // Start frequency and height in dB for the pressed band and each group member; group drags
        // offset from these.
        input.multiDragStart[(size_t) j] = { rec.hz, BandGeometry::bandHeightDb (rec) };
        if (j != i)
        {
            processor.gripBand (j, true);
            // A band's mode is set to 0 only when its grip count is positive after gripping; group
            // members are gripped before the pressed band.
            if (processor.bandGripCount (j) > 0)
                processor.setWorkBandMode (j, 0);
        }
    }
    processor.gripBand (i, true);
    if (processor.bandGripCount (i) > 0)
        processor.setWorkBandMode (i, 0);
    // The axis is decided afresh for every drag.
    input.bandAxisDecided = false;
}

void BandEditing::dragBands (juce::Point<float> point, bool ctrl)
{
    noteDragPoint (point);
    auto& drag = state().drag;
    if (drag.kind != dragBand)
        return;
    auto& input = state().input;
    const float speed = ctrl ? 0.25f : 1.0f;
    const float dx = point.x - drag.pressPoint.x;
    const float dy = point.y - drag.pressPoint.y;
    const float y = drag.pressPoint.y + dy * speed;  // Ctrl slows the amount axis only
    const uint8_t dragged = (uint8_t) (drag.multiDragMask | bit (drag.index));

    // Unchanged records are not written.
    const auto write = [this] (int j, const DSP::WorkBand& rec)
    {
        if (! (rec == band (j)))
            edit (j, rec);
    };
    if (drag.multiDragMask == 0)
    {
        // The band follows the pointer absolutely, but only once the press has become a drag: a
        // click must not move it (the click's undo snapshot is dropped at the release).
        if (drag.moved && isActive (drag.index))
        {
            auto rec = band (drag.index);
            rec.hz = BandGeometry::frequencyAtX (width(), point.x);
            if (! rec.isCutShape())
                rec.weight = BandGeometry::weightForHeight (rec.shape, yToBandDb (y));
            write (drag.index, rec);
        }
    }
    else if (drag.moved)
    {
        // A group moves by a frequency ratio and a dB offset. Example: moving from the x of 1 kHz
        // to the x of 2 kHz gives 1 octave, so every start frequency doubles before clamping.
        const float fromHz = BandGeometry::frequencyAtX (width(), drag.pressPoint.x);
        const float toHz = BandGeometry::frequencyAtX (width(), point.x);
        // The 0.001 floor keeps log2 away from zero and negative values.
        const float octaves = std::log2 (std::max (toHz, 0.001f) / std::max (fromHz, 0.001f));
        const float deltaDb = yToBandDb (y) - yToBandDb (drag.pressPoint.y);
        for (int j = 0; j < DSP::workBandCount; ++j)
        {
            if (! has (dragged, j) || ! isActive (j))
                continue;
            auto rec = band (j);
            rec.hz = std::clamp (input.multiDragStart[(size_t) j].hz * std::exp2 (octaves), BandGeometry::minHz,
                                 BandGeometry::maxHz);
            if (! rec.isCutShape())
            {
                const float dB =
                    std::clamp (input.multiDragStart[(size_t) j].dB + deltaDb, -24.0f, DSP::workBandMaxAmountDb);
                rec.weight = BandGeometry::weightForHeight (rec.shape, dB);
            }
            write (j, rec);
        }
    }

    // Decided once per drag after 6 px of travel: vertical-dominant movement on a non-cut band
    // selects mode 2, otherwise mode 1. Example: dx 2 and dy 7 give 2.
    if (! input.bandAxisDecided && std::max (std::abs (dx), std::abs (dy)) >= axisDecisionPx)
    {
        for (int j = 0; j < DSP::workBandCount; ++j)
            if (has (dragged, j))
                context.processor.setWorkBandMode (j, ! band (j).isCutShape() && std::abs (dy) > std::abs (dx) ? 2 : 1);
        input.bandAxisDecided = true;
    }
    repaint();
}

void BandEditing::releaseBands()
{
    auto& drag = state().drag;
    if (drag.kind != dragBand)
        return;
    auto& processor = context.processor;
    processor.gripBand (drag.index, false);
    for (int j = 0; j < DSP::workBandCount; ++j)
        if (has (drag.multiDragMask, j))
            processor.gripBand (j, false);
    // A press that never moved acts as a click that selects only that band and drops the group.
    if (! drag.moved)
        selectOnly (drag.index);
    // The mask is cleared here, but drag.kind is left as it is.
    drag.multiDragMask = 0;
}

bool BandEditing::wheelBandWidth (juce::Point<float> point, float deltaY, bool ctrl)
{
    if (! BandGeometry::pictureBounds (width()).contains (point))
        return false;
    int b = bandHandleAt (point);
    if (b < 0)
        b = state().selectedBand;
    // A band is needed from under the pointer or from the selection, and a zero or non-finite
    // delta is refused.
    if (! isActive (b) || deltaY == 0.0f || ! std::isfinite (deltaY))
        return false;
    // Example: deltaY 0.5 gives step -1, or -0.25 with Ctrl.
    const float step = -2.0f * deltaY * (ctrl ? 0.25f : 1.0f);
    const double now = context.clock.currentTime();
    auto& wheel = gestures.widthWheel;
    // Wheel events on the same band less than 250 ms apart add into one burst; anything else ends
    // the old burst and opens a new one with its own undo snapshot.
    if (b == wheel.band && now - wheel.time < wheelBurstMs)
    {
        wheel.total += step;
    }
    else
    {
        gestures.endWidthWheel();
        pushUndo();
        gestures.startWidthWheel (b, step, now);
    }
    // The time is refreshed on every event, so a steady stream keeps one burst alive indefinitely.
    wheel.time = now;
    state().selectedBand = b;
    repaint();
    return true;
}
}  // namespace Wembrix::Hushwarden
