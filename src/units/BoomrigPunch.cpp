// The PUNCH stage: band analysis of the key, onset search and events, and the band envelopes.
#include "units/BoomrigPunch.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP::Boomrig
{
namespace
{
// Masking wraps every ring index, because ringLength is a power of two (8192). The indices masked
// here are never negative.
constexpr int64_t ringMask = PunchStage::ringLength - 1;

// Rounds to the nearest sample. At 48 kHz, 2 ms gives 96 and 0.5 ms gives 24.
int samplesOf (double ms, double rate) { return (int) std::lround (ms * 0.001 * rate); }

// The smooth step u^3 (6 u^2 - 15 u + 10) on u limited to 0..1.
float smoothStep (double u)
{
    u = std::clamp (u, 0.0, 1.0);
    return (float) (u * u * u * (u * (6.0 * u - 15.0) + 10.0));
}

float unit (float x) { return std::clamp (x, 0.0f, 1.0f); }
}  // namespace

void PunchStage::prepare (double sampleRate, int latencySamples)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    latency = std::max (latencySamples, 0);
    // preRoll is half the latency, capped at 0.5 ms and at least 1. At 48 kHz with latency 192:
    // min(max(96, 1), 24) = 24, so searchSpan = 192 - 24 = 168, as in the defaults.
    preRoll = std::min (std::max (latency / 2, 1), samplesOf (0.5, rate));
    // Below 1000 Hz, 0.5 ms rounds to 0 samples, which would make preRoll 0. schedule divides by
    // preRoll, so it is forced back to 1.
    if (preRoll == 0)
        preRoll = 1;
    searchSpan = std::max (latency - preRoll, 0);
    gap = std::max (samplesOf (2.0, rate), 1);
    mergeSpan = std::max (samplesOf (2.0, rate), 1);
    rearmCount = std::max (samplesOf (0.25, rate), 1);
    hold = samplesOf (5.0, rate);
    const double releaseMs[3] = { 25.0, 20.0, 12.0 };
    for (size_t b = 0; b < 3; ++b)
        releaseEnd[b] = std::max (hold + 1, samplesOf (releaseMs[b], rate));
    lifetime = *std::max_element (releaseEnd.begin(), releaseEnd.end());
    const double windowMs[bandCount] = { 30.0, 18.0, 18.0, 16.0, 16.0, 30.0, 18.0, 16.0 };
    for (size_t b = 0; b < (size_t) bandCount; ++b)
        window[b] = std::clamp (samplesOf (windowMs[b], rate), 1, std::max (1, 8184 - gap));
    // One-pole power smoothing with a 0.5 ms time constant. At 48 kHz: 1 - exp(-1/24) ≈ 0.0408.
    powerCoef = 1.0 - std::exp (-1.0 / std::max (0.0005 * rate, 1.0));

    // The splits run as a tree in analyse. 3000 Hz splits the input, 700 Hz splits the part below
    // 3000, 170 Hz splits the part below 700, and 8000 Hz splits the part above 3000. This gives
    // five lanes, from below 170 Hz up to above 8000 Hz.
    const double splits[4] = { 3000.0, 700.0, 170.0, 8000.0 };
    for (auto& channel : analysisFilters)
        for (size_t s = 0; s < 4; ++s)
            channel[s].design (splits[s], rate);
    // Both pairs use the same corners but keep separate states: bankPoles filter the processed
    // audio, and analysisPoles filter the key.
    for (auto* poles : { &bankPoles, &analysisPoles })
        for (size_t ch = 0; ch < 2; ++ch)
        {
            (*poles)[0][ch].design (170.0, rate);
            (*poles)[1][ch].design (3000.0, rate);
        }

    power.fill (0.0);
    // -160 dB is the floor for an empty level, and it is also what analyse clamps to.
    reference.fill (-160.0f);
    level.fill (-160.0f);
    for (auto& ring : levelRing)
        ring.fill (-160.0f);
    for (auto& q : maxQueue)
        q.head = q.tail = 0;
    armed.fill (1);
    quiet.fill (0);
    for (auto& e : events)
        e = PunchEvent {};
    sampleIndex = 0;
    bandGain.fill (1.0f);
}

void PunchStage::analyse (float keyLeft, float keyRight) noexcept
{
    // Each band keeps the larger square of left and right, so an onset on either channel counts.
    std::array<double, bandCount> squares {};
    for (size_t ch = 0; ch < 2; ++ch)
    {
        const double x = ch == 0 ? keyLeft : keyRight;
        auto& f = analysisFilters[ch];
        double below3k, above3k, below700, band2, band0, band1, band3, band4;
        f[0].split (x, below3k, above3k);
        f[1].split (below3k, below700, band2);
        f[2].split (below700, band0, band1);
        f[3].split (above3k, band3, band4);
        const double low = analysisPoles[0][ch].process (x);
        const double belowHigh = analysisPoles[1][ch].process (x);
        // Entries 0 to 4 are the five crossover lanes. Entries 5 to 7 are the one-pole low, mid
        // and high bands, which schedule uses to weight its three bands.
        const double values[bandCount] = { band0, band1, band2, band3, band4, low, belowHigh - low, x - belowHigh };
        for (size_t b = 0; b < (size_t) bandCount; ++b)
            squares[b] = std::max (squares[b], values[b] * values[b]);
    }

    std::array<float, bandCount> rise {};
    const auto now = (size_t) (sampleIndex & ringMask);
    for (size_t b = 0; b < (size_t) bandCount; ++b)
    {
        power[b] += (squares[b] - power[b]) * powerCoef;
        level[b] = (float) (10.0 * std::log10 (std::max (power[b], 1e-16)));
        auto& ring = levelRing[b];
        ring[now] = level[b];

        // This is a sliding maximum over a monotonic queue of ring indices. reference is the
        // loudest level between window + gap and gap samples ago. For band 0 at 48 kHz, that is
        // the span from 30 ms to 2 ms ago.
        auto& q = maxQueue[b];
        const int64_t m = sampleIndex - gap;
        if (m >= 0)
        {
            const float entering = ring[(size_t) (m & ringMask)];
            // Entries no louder than the entering level are removed from the tail. This keeps the
            // queue falling in level, so the head is always the maximum.
            while (q.tail > q.head
                   && ring[(size_t) (q.indices[(size_t) ((q.tail - 1) & ringMask)] & ringMask)] <= entering)
                --q.tail;
            q.indices[(size_t) (q.tail & ringMask)] = m;
            ++q.tail;
        }
        const int64_t oldest = sampleIndex - window[b] - gap;
        while (q.tail > q.head && q.indices[(size_t) (q.head & ringMask)] < oldest)
            ++q.head;
        reference[b] = q.tail > q.head
            ? std::max (ring[(size_t) (q.indices[(size_t) (q.head & ringMask)] & ringMask)], -160.0f)
            : -160.0f;
        rise[b] = level[b] - reference[b];
    }

    // A lane can only fire within 50 dB of the loudest current or reference level across all
    // lanes.
    float loudest = -160.0f;
    for (size_t b = 0; b < (size_t) laneCount; ++b)
        loudest = std::max ({ loudest, reference[b], level[b] });

    for (int b = 0; b < laneCount; ++b)
    {
        const auto lane = (size_t) b;
        // After a hit, a lane stays disarmed until its rise stays under 0.5 dB for rearmCount
        // samples in a row (12 at 48 kHz). Any louder sample restarts the count.
        if (! armed[lane])
        {
            if (rise[lane] < 0.5f)
            {
                if (++quiet[lane] >= rearmCount)
                    armed[lane] = 1;
            }
            else
            {
                quiet[lane] = 0;
            }
        }
        if (armed[lane] && rise[lane] >= 3.0f && level[lane] >= -110.0f && level[lane] >= loudest - 50.0f)
            addHit (b, reference[lane], rise[lane]);
    }

    // Events that are still pending collect, per band, the largest rise over their start level
    // and, per lane, the largest power growth. schedule turns these into band weights.
    for (auto& e : events)
    {
        if (! e.active || e.started)
            continue;
        for (size_t k = 0; k < (size_t) bandCount; ++k)
            e.maxRise[k] = std::max (e.maxRise[k], level[k] - e.startLevel[k]);
        for (size_t k = 0; k < (size_t) laneCount; ++k)
        {
            e.maxGrowth[k] = std::max (e.maxGrowth[k], power[k] - e.startPower[k]);
            if (e.lanes & (1u << k))
                e.laneRise[k] = std::max (e.laneRise[k], rise[k]);
        }
    }
}

void PunchStage::addHit (int lane, float referenceDb, float rise) noexcept
{
    const auto b = (size_t) lane;
    armed[b] = 0;
    quiet[b] = 0;

    // This is the level 10 % of the way, in power, from the reference to the current power.
    // Example: reference -40 dB (1e-4) and power 1e-2 give 0.9e-4 + 1e-3 = 1.09e-3, about -29.6
    // dB.
    const double halfway =
        10.0 * std::log10 (std::max (0.9 * std::pow (10.0, referenceDb / 10.0) + 0.1 * power[b], 1e-16));
    // Walks back through the level ring while it stays above that halfway level, at most
    // searchSpan samples, to find where the rise began.
    int64_t j = sampleIndex;
    const int64_t earliest = std::max (sampleIndex - searchSpan, (int64_t) 0);
    while (j > earliest && levelRing[b][(size_t) ((j - 1) & ringMask)] > halfway)
        --j;
    // schedule runs at sampleIndex - latency. An event timed at due therefore begins its full
    // preRoll fade-in on the very next sample, so no onset can be placed earlier than that.
    const int64_t due = sampleIndex + preRoll - latency + 1;
    const int64_t onset = std::max (j, due);

    PunchEvent* event = nullptr;
    // A hit within mergeSpan of a pending event joins it. Otherwise the hit takes a free slot.
    // When all 32 slots are busy, the hit is dropped, but the lane stays disarmed.
    for (auto& e : events)
        if (e.active && ! e.started && std::abs (e.time - onset) <= mergeSpan)
        {
            event = &e;
            break;
        }
    if (event == nullptr)
    {
        for (auto& e : events)
            if (! e.active)
            {
                event = &e;
                break;
            }
        if (event == nullptr)
            return;
        *event = PunchEvent {};
        event->active = 1;
        event->time = onset;
        for (size_t k = 0; k < (size_t) bandCount; ++k)
        {
            event->startLevel[k] = std::max (reference[k], -160.0f);
            event->maxRise[k] = -200.0f;
        }
        for (size_t k = 0; k < (size_t) laneCount; ++k)
            event->startPower[k] = std::pow (10.0, event->startLevel[k] / 10.0);
    }
    // A merged event moves to the earlier onset, but never before due.
    event->time = std::max (due, std::min (event->time, onset));
    event->lanes = (uint8_t) (event->lanes | (1u << b));
    event->laneRise[b] = std::max (event->laneRise[b], rise);
}

bool eventPassesLanes (const PunchEvent& e) noexcept
{
    int overThree = 0;
    for (size_t k = 0; k < (size_t) PunchStage::laneCount; ++k)
        if (e.lanes & (1u << k))
        {
            // Only lanes that triggered the event are counted.
            if (e.laneRise[k] >= 6.0f)
                return true;
            if (e.laneRise[k] >= 3.0f)
                ++overThree;
        }
    return overThree >= 2;
}

bool PunchStage::schedule (int64_t a, std::array<float, 3>& envelope) noexcept
{
    std::array<double, 3> product { 1.0, 1.0, 1.0 };
    bool active = false;
    for (auto& e : events)
    {
        if (! e.active)
            continue;
        const int64_t diff = a - e.time;
        // The first time an event reaches its pre-roll, it is checked once: either discarded by
        // the lane test or given its three band weights.
        if (! e.started)
        {
            if (diff < -preRoll)
                continue;
            e.started = 1;
            if (! eventPassesLanes (e))
            {
                e.active = 0;
                continue;
            }
            // Lane growths are grouped to match the three one-pole bands: lane 0 is below 170 Hz,
            // lanes 1 and 2 lie between 170 and 3000 Hz, and lanes 3 and 4 lie above 3000 Hz.
            const double growth[3] = { e.maxGrowth[0], e.maxGrowth[1] + e.maxGrowth[2],
                                       e.maxGrowth[3] + e.maxGrowth[4] };
            const double most = std::max ({ growth[0], growth[1], growth[2] });
            for (size_t band = 0; band < 3; ++band)
            {
                // The weight is the product of two factors in 0 to 1. The rise factor goes from 0
                // at a 1 dB band rise to 1 at 3 dB. The relative factor goes from 0 at 30 dB below
                // the largest growth to 1 at 20 dB below; for example, 25 dB below gives 0.5.
                const float rose = unit ((e.maxRise[5 + band] - 1.0f) / 2.0f);
                e.weight[band] = most > 0.0 && growth[band] > 0.0
                    ? rose * unit ((float) ((10.0 * std::log10 (growth[band] / most) + 30.0) / 10.0))
                    : 0.0f;
            }
        }
        if (diff >= lifetime)
        {
            e.active = 0;
            continue;
        }
        for (size_t band = 0; band < 3; ++band)
        {
            const float w = e.weight[band];
            if (w <= 0.0f)
                continue;
            float shape;
            // The shape rises smoothly over the preRoll samples before the onset, stays at 1 for
            // hold samples, then falls smoothly until releaseEnd of its band.
            if (diff < 0)
                shape = smoothStep ((double) (diff + preRoll) / preRoll);
            else if (diff < hold)
                shape = 1.0f;
            else if (diff < releaseEnd[band])
                shape = 1.0f - smoothStep ((double) (diff - hold) / (releaseEnd[band] - hold));
            else
                shape = 0.0f;
            if (shape > 0.0f)
            {
                active = true;
                // Overlapping events combine as 1 minus the product of (1 - w·shape). Two events
                // at 0.5 give 0.75, and the envelope never passes 1 while the weights stay at or
                // below 1.
                product[band] *= 1.0 - (double) w * shape;
            }
        }
    }
    for (size_t band = 0; band < 3; ++band)
        envelope[band] = (float) (1.0 - product[band]);
    return active;
}

void PunchStage::process (float* left, float* right, const float* keyLeft, const float* keyRight, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        analyse (keyLeft[i], keyRight[i]);
        std::array<float, 3> envelope {};
        // The envelope is read latency samples behind the key sample just analysed, so the onsets
        // found now act latency samples later.
        const bool active = schedule (sampleIndex - latency, envelope);

        float* channels[2] = { left + i, right + i };
        std::array<std::array<double, 3>, 2> bands {};
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const double x = *channels[ch];
            // The three bands add back exactly to x. With every lift at 0 the signal is unchanged,
            // and each band's gain is 1 + lift.
            const double low = bankPoles[0][ch].process (x);
            const double belowHigh = bankPoles[1][ch].process (x);
            bands[ch] = { low, belowHigh - low, x - belowHigh };
        }

        if (active && amount != 0.0f)
        {
            std::array<double, 3> lift {};
            for (size_t b = 0; b < 3; ++b)
            {
                // The gain in dB is 12 · amount · envelope. Amount 1 with envelope 1 gives +12 dB,
                // a lift of about 2.98. A negative amount lowers the band.
                lift[b] = envelope[b] > 0.0f ? std::pow (10.0, 12.0 * amount * envelope[b] / 20.0) - 1.0 : 0.0;
                bandGain[b] = (float) (1.0 + lift[b]);
            }
            for (size_t ch = 0; ch < 2; ++ch)
                *channels[ch] += (float) (lift[0] * bands[ch][0] + lift[1] * bands[ch][1] + lift[2] * bands[ch][2]);
        }
        else if (! active)
        {
            bandGain.fill (1.0f);
        }
        // The filters and sampleIndex advance on every sample, even with no event, so their states
        // stay current.
        ++sampleIndex;
    }
}
}  // namespace Wembrix::DSP::Boomrig
