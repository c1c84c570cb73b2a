// Gesture ledger, wheel bursts, trim writes and the end of a drag.
#include "editor/EditorGestures.h"

#include "shell/HushwardenProcessor.h"
#include "shell/WorkBandAccess.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// A wheel burst closes once its last step is 250 ms old.
constexpr double burstEndMs = 250.0;
// When a frame tick came within the last 100 ms, a trim write waits for the next tick instead of
// going out at once.
constexpr double framesFlowMs = 100.0;
}  // namespace

void GestureLedger::begin (juce::AudioProcessorParameter* parameter, GestureOwner owner)
{
    // A null parameter or one already open is skipped. This keeps at most one entry per parameter,
    // so begin and end stay paired.
    if (parameter == nullptr || isOpen (parameter))
        return;
    open.push_back ({ parameter, owner });
    parameter->beginChangeGesture();
}

void GestureLedger::end (juce::AudioProcessorParameter* parameter)
{
    const auto it = std::find_if (open.begin(), open.end(), [&] (const Entry& e) { return e.parameter == parameter; });
    if (it == open.end())
        return;
    open.erase (it);
    parameter->endChangeGesture();
}

void GestureLedger::endOwned (GestureOwner owner)
{
    // Ends are announced in the order the gestures began.
    std::vector<Entry> remaining;
    // The loop walks a copy of the open list. open is then replaced by the entries of the other
    // owners, in their original order.
    for (const auto& e : std::vector<Entry> (open))
        if (e.owner == owner)
            e.parameter->endChangeGesture();
        else
            remaining.push_back (e);
    open = std::move (remaining);
}

void GestureLedger::endAll()
{
    // The list is emptied before the host hears any end, so the ledger is already empty while the
    // ends are announced.
    const auto ending = std::move (open);
    open.clear();
    for (const auto& e : ending)
        e.parameter->endChangeGesture();
}

bool GestureLedger::isOpen (const juce::AudioProcessorParameter* parameter) const
{
    return std::any_of (open.begin(), open.end(), [&] (const Entry& e) { return e.parameter == parameter; });
}

EditorGestures::EditorGestures (HushwardenProcessor& p, EditorState& s, const FrameClock& c, Hooks h)
    : processor (p), state (s), clock (c), hooks (std::move (h)), trimParameter (findParameter (p, "trim"))
{
}

void EditorGestures::repaint() const
{
    if (hooks.repaint)
        hooks.repaint();
}

void EditorGestures::startWidthWheel (int band, float step, double now)
{
    // Bands outside 0..workBandCount - 1 are ignored, and no grip begins.
    if (band < 0 || band >= DSP::workBandCount)
        return;
    processor.gripBand (band, true);
    widthWheel = { band, step, now };
}

void EditorGestures::flushWidthWheel()
{
    // Nothing is written when no burst is open or no change has accumulated.
    if (widthWheel.band < 0 || widthWheel.total == 0.0f)
        return;
    auto band = DSP::workBand (processor.getRack(), 0, widthWheel.band);
    // total is a log factor; for example, a width of 1 with total 0.693 becomes about 2. A
    // non-finite result keeps the old width.
    const float width = band.width * std::exp (widthWheel.total);
    band.width = std::isfinite (width) ? std::clamp (width, 0.1f, 3.0f) : band.width;
    widthWheel.total = 0.0f;
    processor.editWorkBand (widthWheel.band, band);
    repaint();
}

void EditorGestures::endWidthWheel()
{
    if (widthWheel.band < 0)
        return;
    // The remaining change is written while the band is still gripped, and only then is the grip
    // released.
    flushWidthWheel();
    const int band = widthWheel.band;
    widthWheel = {};
    processor.gripBand (band, false);
    repaint();
}

float EditorGestures::outputTrimValue() const
{
    // The parameter's 0..1 value is mapped back to dB. Without the parameter, the value is read
    // from slot 0's outputGainDb.
    if (trimParameter != nullptr)
        return trimParameter->convertFrom0to1 (trimParameter->getValue());
    return processor.getRack().slots[0].outputGainDb;
}

void EditorGestures::beginTrimGesture (GestureOwner owner) { ledger.begin (trimParameter, owner); }

void EditorGestures::endTrimGesture() { ledger.end (trimParameter); }

void EditorGestures::setOutputTrimPending (float dB)
{
    // For example, 30 gives 24, 0.03 gives 0, and NaN gives 0.
    float a = std::isfinite (dB) ? std::clamp (dB, -24.0f, 24.0f) : 0.0f;
    if (std::abs (a) < 0.05f)
        a = 0.0f;
    trim.pending = true;
    trim.pendingValue = a;
    const double sinceTick = clock.currentTime() - clock.lastTick;
    // While ticks flow, the editor is only marked dirty and frameTick does the write. With no tick
    // yet, or none for 100 ms, the value is written now.
    if (clock.lastTick > 0.0 && sinceTick < framesFlowMs)
    {
        if (hooks.markDirty)
            hooks.markDirty();
        return;
    }
    flushOutputTrim();
}

void EditorGestures::flushOutputTrim()
{
    if (! trim.pending)
        return;
    trim.pending = false;
    // With the parameter, the host is notified of the write. Without it, the rack value is set
    // directly, clamped to -24..24 dB.
    if (trimParameter != nullptr)
        trimParameter->setValueNotifyingHost (trimParameter->convertTo0to1 (trim.pendingValue));
    else
        processor.getRack().slots[0].outputGainDb = std::clamp (trim.pendingValue, -24.0f, 24.0f);
    repaint();
}

void EditorGestures::endTrimWheel()
{
    if (! trim.wheelActive)
        return;
    flushOutputTrim();
    trim.wheelActive = false;
    // A wheel time far in the past keeps a stale burst from looking recent.
    trim.wheelTime = -1e9;
    endTrimGesture();
    repaint();
}

void EditorGestures::endGrip()
{
    auto& drag = state.drag;
    // A moved knob drag on index 120 or 121 tells the host the state changed without a parameter
    // change.
    if (drag.kind == dragKnob && drag.index >= 120 && drag.index < 122 && drag.moved)
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
    // A trim value still waiting for its tick is dropped, not written.
    if (drag.kind == dragTrim)
        trim.pending = false;
    ledger.endOwned (GestureOwner::drag);
    if (drag.kind == dragBand || drag.kind == dragCardField)
        processor.gripBand (drag.index, false);
    for (int band = 0; band < DSP::workBandCount; ++band)
        if ((drag.multiDragMask >> band) & 1)
            processor.gripBand (band, false);
    drag = {};
}

void EditorGestures::frameTick (double now)
{
    // While a burst is open, its width is written every tick. The burst closes once 250 ms pass
    // without a new step.
    if (widthWheel.band >= 0)
    {
        flushWidthWheel();
        if (now - widthWheel.time >= burstEndMs)
            endWidthWheel();
    }
    // A pending trim is written on each tick of a trim drag or trim wheel burst.
    if (state.drag.kind == dragTrim || trim.wheelActive)
        flushOutputTrim();
    if (trim.wheelActive && now - trim.wheelTime >= burstEndMs)
        endTrimWheel();
}

void EditorGestures::endAll()
{
    // The bursts close first so their last writes land. Then the drag ends, pending bands are
    // published, and the ledger closes whatever gestures remain.
    endWidthWheel();
    endTrimWheel();
    endGrip();
    processor.publishPendingBands();
    ledger.endAll();
}
}  // namespace Wembrix::Hushwarden
