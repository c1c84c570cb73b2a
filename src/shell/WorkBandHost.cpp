// Work bands between editor, host and audio thread: editor edits and grips with their change
// gestures and host writes, the push of slot 0's bands to the host, and the audio thread's
// application of host automation behind the per-band sequence counters and hold times.
#include "shell/FxUnitProcessor.h"
#include "shell/ValueMappings.h"
#include "shell/WorkBandAccess.h"
#include "units/SampleRate.h"

#include <cmath>

namespace Wembrix::Standalone
{
namespace
{
// Lane numbers index each band's six parameters and also serve as bit positions in a grip's
// laneMask; hz, amount and width (1..3) are also the grip's axis numbers.
enum Lane
{
    shapeLane = 0,
    hzLane = 1,
    amountLane = 2,
    widthLane = 3,
    targetLane = 4,
    bypassLane = 5
};

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

// The current choice index: the normalised value taken back into the parameter's range and
// rounded.
int indexOf (const juce::RangedAudioParameter* p) { return juce::roundToInt (p->convertFrom0to1 (p->getValue())); }

float clamp01 (float x) { return x >= 0.0f ? (x <= 1.0f ? x : 1.0f) : 0.0f; }

DSP::WorkBand bandFromParams (const DSP::WorkBandParams& h)
{
    DSP::WorkBand rec;
    // Shape index 0 is the empty band (hz 0); indices from 1 pick shapes 0..4, higher ones held at
    // 4. The continuous lanes use the work-band curves, so a normalised hz of 0.5 gives 800 Hz.
    if (h.shapeIndex > 0)
    {
        rec.hz = 40.0f * std::pow (400.0f, clamp01 (h.hz));
        rec.weight = DSP::amountDbToWeight (DSP::workBandAmountFromNormalized (h.amount));
        rec.width = 0.1f * std::pow (30.0f, clamp01 (h.width));
        rec.shape = std::min (h.shapeIndex - 1, 4);
        rec.target = h.targetIndex;
        rec.on = h.bypass ? 0 : 1;
    }
    else
    {
        rec = DSP::WorkBand {};
        rec.hz = 0.0f;
    }
    return rec;
}
}  // namespace

std::array<float, DSP::workBandLaneCount> FxUnitProcessor::laneValuesOf (const DSP::WorkBand& rec) const
{
    std::array<float, DSP::workBandLaneCount> v {};
    const auto& lanes = workBandParams[0];
    // Choice positions come from band 0's shape and target parameters for every band; an empty
    // record (hz 0 or less) puts the shape lane on index 0.
    auto choicePosition = [] (const juce::RangedAudioParameter* p, int index)
    { return p != nullptr ? p->convertTo0to1 ((float) index) : 0.0f; };
    v[shapeLane] = choicePosition (lanes[shapeLane], rec.hz > 0.0f ? rec.shape + 1 : 0);
    v[hzLane] = DSP::workBandHzToNormalized (rec.hz);
    v[amountLane] = DSP::workBandAmountToNormalized (DSP::weightToAmountDb (rec.weight));
    v[widthLane] = DSP::workBandWidthToNormalized (rec.width);
    v[targetLane] = choicePosition (lanes[targetLane], rec.target);
    v[bypassLane] = rec.on ? 0.0f : 1.0f;
    return v;
}

// One lane write: skipped below 1e-7; gestures by grip state and mode; timed for diagnostics.
void FxUnitProcessor::writeBandLane (int band, int lane, float normalised, bool lazyLaneGestures)
{
    auto* p = workBandParams[(size_t) band][(size_t) lane];
    // Values within 1e-7 of the current one are not written, so lanes that have not changed send
    // the host nothing.
    if (p == nullptr || std::abs (p->getValue() - normalised) < 1e-7f)
        return;

    auto& grip = bandGrips[(size_t) band];
    // Outside a grip, an eager write wraps itself in its own gesture. In LANES mode a lane's first
    // write opens its gesture once and marks it in laneMask for endBandGrip to close. In BAND mode
    // gripBand has already opened every lane.
    const bool ownGesture = ! lazyLaneGestures && grip.count <= 0;
    if (ownGesture)
        p->beginChangeGesture();
    else if (gestureMode == GestureMode::LANES && (grip.laneMask & (1u << lane)) == 0)
    {
        p->beginChangeGesture();
        grip.laneMask = (uint8_t) (grip.laneMask | (1u << lane));
    }

    // Each host write is timed into hostWriteStats: a count, the total and the largest time in
    // milliseconds.
    const double start = nowMs();
    p->setValueNotifyingHost (normalised);
    const double elapsed = nowMs() - start;
    hostWriteStats.count += 1;
    hostWriteStats.totalMs += elapsed;
    hostWriteStats.maxMs = std::max (hostWriteStats.maxMs, elapsed);

    if (ownGesture)
        p->endChangeGesture();
}

DSP::WorkBandParams FxUnitProcessor::readWorkBandParameters (int band) const
{
    if (band < 0 || band >= DSP::workBandCount)
        return {};
    const auto& lanes = workBandParams[(size_t) band];
    // Without a frequency lane the band has no host parameters and reads as default params.
    if (lanes[hzLane] == nullptr)
        return {};
    DSP::WorkBandParams h;
    h.shapeIndex = lanes[shapeLane] != nullptr ? indexOf (lanes[shapeLane]) : 0;
    h.targetIndex = lanes[targetLane] != nullptr ? indexOf (lanes[targetLane]) : 0;
    h.hz = lanes[hzLane]->getValue();
    h.amount = lanes[amountLane] != nullptr ? lanes[amountLane]->getValue() : 0.0f;
    h.width = lanes[widthLane] != nullptr ? lanes[widthLane]->getValue() : 0.0f;
    // The bypass lane counts as set from 0.5 up.
    h.bypass = (lanes[bypassLane] != nullptr && lanes[bypassLane]->getValue() >= 0.5f) ? 1 : 0;
    return h;
}

void FxUnitProcessor::publishBandParameters (int band)
{
    auto& handover = bandHandover[(size_t) band];
    // The odd sequence around the store makes the audio thread skip the band until the copy is
    // whole.
    handover.beginWrite();
    handover.published.store (readWorkBandParameters (band));
    handover.endWrite();
}

void FxUnitProcessor::editWorkBand (int band, const DSP::WorkBand& rec)
{
    if (band < 0 || band >= DSP::workBandCount)
        return;
    // Other kinds have no host lanes for bands: the rack takes the record, and the host only hears
    // of a state change.
    if (! isHushwardenKind)
    {
        DSP::setWorkBandFromRecord (rack, 0, band, rec);
        updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
        return;
    }

    auto& grip = bandGrips[(size_t) band];
    // During a grip in RUN mode only the rack changes and the band is marked pending;
    // pushWorkBandToHost sends it later, one axis at a time.
    if (grip.count > 0 && hostWriteMode == HostWriteMode::RUN)
    {
        DSP::setWorkBandFromRecord (rack, 0, band, rec);
        grip.pending = true;
        // Without a recent editor frame nobody will push the pending edit, so push it now.
        if (nowMs() - uiHeartbeatMs >= 100.0)
            pushWorkBandToHost (band, false);
        return;
    }

    const auto& lanes = workBandParams[(size_t) band];
    // A band that turns on from an empty shape has its shape written last, so the host sees
    // frequency, amount and width before the band turns on. An empty record writes only the shape
    // lane.
    const bool shapeLast = rec.hz > 0.0f && lanes[shapeLane] != nullptr && indexOf (lanes[shapeLane]) == 0;
    const auto values = laneValuesOf (rec);
    auto& handover = bandHandover[(size_t) band];
    // The whole edit sits inside one odd sequence, so the audio thread skips the band while its
    // lanes are half written.
    handover.beginWrite();
    if (! shapeLast)
        writeBandLane (band, shapeLane, values[shapeLane], false);
    if (rec.hz > 0.0f)
        for (int lane : { hzLane, amountLane, widthLane, targetLane, bypassLane })
            writeBandLane (band, lane, values[(size_t) lane], false);
    if (shapeLast)
        writeBandLane (band, shapeLane, values[shapeLane], false);
    // Rack and published copy follow the lanes; the copy is read back from the lanes themselves.
    DSP::setWorkBandFromRecord (rack, 0, band, rec);
    handover.published.store (readWorkBandParameters (band));
    handover.endWrite();
}

void FxUnitProcessor::gripBand (int band, bool begin)
{
    if (! isHushwardenKind || band < 0 || band >= DSP::workBandCount)
        return;
    auto& grip = bandGrips[(size_t) band];
    auto& handover = bandHandover[(size_t) band];
    const auto& lanes = workBandParams[(size_t) band];

    if (begin)
    {
        // Grips nest by count. Only the first begin records the start values and raises gripHeld,
        // and while gripHeld is up the audio thread and pullWorkBandParameters leave the band
        // alone.
        if (grip.count++ > 0)
            return;
        grip.pending = false;
        grip.axis = -1;
        grip.startHz = lanes[hzLane] != nullptr ? lanes[hzLane]->getValue() : 0.0f;
        grip.startAmount = lanes[amountLane] != nullptr ? lanes[amountLane]->getValue() : 0.0f;
        grip.startWidth = lanes[widthLane] != nullptr ? lanes[widthLane]->getValue() : 0.0f;
        handover.beginWrite();
        handover.gripHeld = 1;
        handover.endWrite();
        grip.laneMask = 0;
        // BAND mode opens a gesture on every lane at once; LANES mode opens them one by one in
        // writeBandLane.
        if (gestureMode == GestureMode::BAND)
            for (auto* p : lanes)
                if (p != nullptr)
                    p->beginChangeGesture();
        return;
    }

    // An end without a matching begin is ignored; only the last end closes the grip.
    if (grip.count < 1)
        return;
    if (--grip.count == 0)
        endBandGrip (band);
}

void FxUnitProcessor::endBandGrip (int band)
{
    auto& grip = bandGrips[(size_t) band];
    auto& handover = bandHandover[(size_t) band];
    const auto& lanes = workBandParams[(size_t) band];

    // In RUN mode the end of a grip sends every lane, whatever axis was chosen.
    if (hostWriteMode == HostWriteMode::RUN)
        pushWorkBandToHost (band, true);

    handover.beginWrite();
    handover.published.store (readWorkBandParameters (band));
    // Bumping changeCount makes applyWorkBandParameters hold the band for a time before it
    // compares host values again.
    handover.changeCount.fetch_add (1, std::memory_order_relaxed);
    handover.gripHeld = 0;
    handover.endWrite();

    if (gestureMode == GestureMode::LANES)
    {
        for (size_t lane = 0; lane < lanes.size(); ++lane)
            if ((grip.laneMask & (1u << lane)) != 0 && lanes[lane] != nullptr)
                lanes[lane]->endChangeGesture();
        grip.laneMask = 0;
    }
    else
    {
        for (auto* p : lanes)
            if (p != nullptr)
                p->endChangeGesture();
    }
}

void FxUnitProcessor::setWorkBandMode (int band, int mode)
{
    if (band < 0 || band >= DSP::workBandCount || bandGrips[(size_t) band].count <= 0)
        return;
    // Sets the grip's axis (0 none, 1..3 a lane) only while a grip is open; once set,
    // pushWorkBandToHost no longer picks an axis from movement.
    bandGrips[(size_t) band].axis = juce::jlimit (0, 3, mode);
}

void FxUnitProcessor::publishPendingBands()
{
    for (int band = 0; band < DSP::workBandCount; ++band)
    {
        auto& grip = bandGrips[(size_t) band];
        // Closes every open grip, whatever its nesting depth: the count is cleared before
        // endBandGrip runs.
        const bool open = grip.count > 0;
        grip.count = 0;
        if (open)
            endBandGrip (band);
    }
}

void FxUnitProcessor::pushWorkBandToHost (int band, bool force)
{
    if (band < 0 || band >= DSP::workBandCount)
        return;
    auto& grip = bandGrips[(size_t) band];
    if (! force)
    {
        // An unforced push runs only for a pending edit and clears the flag.
        if (! grip.pending)
            return;
        grip.pending = false;
    }
    const auto& lanes = workBandParams[(size_t) band];
    if (lanes[hzLane] == nullptr)
        return;

    const auto rec = DSP::workBand (rack, 0, band);
    const auto values = laneValuesOf (rec);
    const bool empty = ! (rec.hz > 0.0f);

    bool chosen[DSP::workBandLaneCount] = {};
    // The shape lane is always chosen, and an empty band sends nothing else. A forced push sends
    // every lane; an unforced one sends target, bypass and at most one of hz, amount and width.
    chosen[shapeLane] = true;
    if (! empty)
    {
        if (force)
        {
            std::fill (std::begin (chosen), std::end (chosen), true);
        }
        else
        {
            chosen[targetLane] = chosen[bypassLane] = true;
            // The axis is picked once per grip: the lane that moved furthest from its start value,
            // by at least 0.004, with ties keeping the lower lane. Moves of 0.01, 0.002 and 0 pick
            // hz (axis 1); while all stay below 0.004, no continuous lane is sent.
            if (grip.axis == -1)
            {
                const float moves[3] = { std::abs (values[hzLane] - grip.startHz),
                                         std::abs (values[amountLane] - grip.startAmount),
                                         std::abs (values[widthLane] - grip.startWidth) };
                int largest = 0;
                for (int i = 1; i < 3; ++i)
                    if (moves[i] > moves[largest])
                        largest = i;
                if (moves[largest] >= 0.004f)
                    grip.axis = largest + 1;
            }
            if (grip.axis >= 1 && grip.axis <= 3)
                chosen[grip.axis] = true;
        }
    }

    bool anyChange = false;
    for (size_t lane = 0; lane < lanes.size(); ++lane)
        if (chosen[lane] && lanes[lane] != nullptr && std::abs (lanes[lane]->getValue() - values[lane]) >= 1e-7f)
            anyChange = true;
    // When no chosen lane differs from the host by 1e-7 or more, there is no sequence bump and
    // nothing is written.
    if (! anyChange)
        return;

    auto& handover = bandHandover[(size_t) band];
    handover.beginWrite();
    // The axis lane goes first, then the shape, then the other chosen lanes; these lazy writes
    // leave gestures to the grip.
    const int axisLane = (! force && grip.axis >= 1 && grip.axis <= 3) ? grip.axis : -1;
    if (axisLane > 0 && chosen[axisLane])
        writeBandLane (band, axisLane, values[(size_t) axisLane], true);
    writeBandLane (band, shapeLane, values[shapeLane], true);
    for (int lane = 1; lane < DSP::workBandLaneCount; ++lane)
        if (chosen[lane] && lane != axisLane)
            writeBandLane (band, lane, values[(size_t) lane], true);
    handover.published.store (readWorkBandParameters (band));
    handover.endWrite();
}

void FxUnitProcessor::pushWorkBandValues (int band, const DSP::WorkBand& rec)
{
    const auto& lanes = workBandParams[(size_t) band];
    if (lanes[hzLane] == nullptr)
        return;
    // A band that turns on in the host should already carry its frequency, amount and width.
    const bool shapeLast =
        hostPushGesture && rec.hz > 0.0f && lanes[shapeLane] != nullptr && indexOf (lanes[shapeLane]) == 0;
    // shapeLast only holds with hostPushGesture; in every other case the shape lane goes first.
    if (! shapeLast)
        setParameterFromState (lanes[shapeLane], rec.hz > 0.0f ? rec.shape + 1 : 0);
    // After a host state load every lane shows the loaded band exactly, also for an empty band,
    // whose frequency lane has nothing stored and returns to its default.
    if (rec.hz > 0.0f || ! hostPushGesture)
    {
        const auto* hz = lanes[hzLane];
        // An empty band's frequency lane gets the parameter's default value, taken from normalised
        // into its range.
        pushParameterValue (lanes[hzLane],
                            rec.hz > 0.0f ? DSP::workBandHzToNormalized (rec.hz)
                                          : hz->convertFrom0to1 (hz->getDefaultValue()));
        // The amount goes through dB: weight 8 gives 44.405 dB, which maps to 1.
        pushParameterValue (lanes[amountLane], DSP::workBandAmountToNormalized (DSP::weightToAmountDb (rec.weight)));
        pushParameterValue (lanes[widthLane], DSP::workBandWidthToNormalized (rec.width));
        setParameterFromState (lanes[targetLane], rec.target);
        pushParameterValue (lanes[bypassLane], rec.on ? 0.0f : 1.0f);
    }
    if (shapeLast)
        setParameterFromState (lanes[shapeLane], rec.shape + 1);
}

void FxUnitProcessor::pushWorkBandsToHost()
{
    for (int band = 0; band < DSP::workBandCount; ++band)
    {
        auto& handover = bandHandover[(size_t) band];
        // Each band is pushed and republished inside its own odd sequence.
        handover.beginWrite();
        pushWorkBandValues (band, DSP::workBand (rack, 0, band));
        handover.published.store (readWorkBandParameters (band));
        handover.endWrite();
    }
}

void FxUnitProcessor::pullWorkBandParameters()
{
    for (int band = 0; band < DSP::workBandCount; ++band)
    {
        auto& handover = bandHandover[(size_t) band];
        // Gripped bands are left to the editor, and a band whose host values equal the published
        // copy has nothing new.
        if (handover.gripHeld.load() != 0)
            continue;
        const auto h = readWorkBandParameters (band);
        if (h == handover.published.load())
            continue;
        handover.beginWrite();
        // Host values that differ go into the rack and become the published copy. The audio thread
        // then adopts them as a new sequence and finds nothing left to apply.
        DSP::setWorkBandFromRecord (rack, 0, band, bandFromParams (h));
        handover.published.store (h);
        handover.endWrite();
    }
}

void FxUnitProcessor::applyWorkBandParameters (int numSamples, bool hostChanged)
{
    // Keeps the last non-empty block size for the hold below.
    if (numSamples > 0)
        lastBlockSamples = numSamples;
    const double rate = DSP::validRate (getSampleRate());

    for (int band = 0; band < DSP::workBandCount; ++band)
    {
        auto& handover = bandHandover[(size_t) band];
        // A host change makes every band compare its host values again.
        if (hostChanged)
            handover.hostValuesTaken = false;
        const int32_t s = handover.sequence.load (std::memory_order_acquire);
        // An odd sequence means a write is under way, and gripHeld means the editor owns the band;
        // either one skips the band for this block.
        if ((s & 1) != 0 || handover.gripHeld.load() != 0)
            continue;

        const int32_t changes = handover.changeCount.load (std::memory_order_relaxed);
        if (changes != handover.seenChangeCount)
        {
            handover.seenChangeCount = changes;
            // The hold is the longer of 0.1 s and three blocks: at 48 kHz with 512-sample blocks,
            // max(4800, 1536) gives 4800 samples.
            handover.holdSamples = std::max ((int) (0.1 * rate), 3 * lastBlockSamples);
        }
        if (handover.holdSamples > 0)
        {
            // The hold counts down by block sizes; the band resumes once it reaches 0 or less.
            handover.holdSamples -= numSamples;
            continue;
        }

        // Seqlock check: an acquire fence after the reads, then a second read of the sequence. A
        // different value means the copy or the lanes may mix two writes, and they are dropped for
        // this block.
        auto unchangedSince = [&handover, s]
        {
            std::atomic_thread_fence (std::memory_order_acquire);
            return handover.sequence.load (std::memory_order_relaxed) == s;
        };

        if (s != handover.seenSequence)
        {
            const auto copy = handover.published.load();
            if (! unchangedSince())
                continue;
            // A new sequence adopts the published copy as applied without touching the rack.
            handover.applied = copy;
            handover.seenSequence = s;
            handover.hostValuesTaken = false;
        }

        if (handover.hostValuesTaken)
            continue;
        const auto h = readWorkBandParameters (band);
        if (! unchangedSince())
            continue;
        // Marked as taken before the comparison, so host values are read once and then not again
        // until a host change or a new publish.
        handover.hostValuesTaken = true;
        if (h == handover.applied)
            continue;
        handover.applied = h;
        // Host values that differ from applied, such as automation, go straight into slot 0's
        // band.
        DSP::setWorkBandFromRecord (rack, 0, band, bandFromParams (h));
    }
}
}  // namespace Wembrix::Standalone
