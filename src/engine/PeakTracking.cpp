// Peak picking on a row's ridge excess and the 32 resonance tracks that follow the peaks from hop
// to hop, so that a resonance drifting in pitch, or hiding for a moment under a stronger
// neighbour, keeps its cut instead of releasing and attacking again.
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
constexpr int peakLimit = 64;
constexpr float candidateRidgeDb = 2.0f;
constexpr int extentReach = 6;  // bins a peak may claim on each side
constexpr float extentRiseDb = 6.0f;  // a rise this far above the valley belongs to the next peak
constexpr float driftLimit = 0.1f;  // octaves per hop
constexpr int coastLimit = 48;  // hops in a row inside another track's peak
constexpr int missLimit = 8;  // hops in a row without a match
constexpr float coastReach = 7.0f;  // bins around the prediction searched for a host
constexpr float coastLevelSq = 288.0f;  // squared level distance (dB) to a host

// Where the extent of the peak at bin k ends in direction step (-1 or +1).
int extentEnd (const float* L, const float* R, const int32_t* claim, int32_t stamp, int k, int step, int lo,
               int hi) noexcept
{
    float valley = L[k];
    int valleyBin = k, last = k;
    for (int j = k + step;; j += step)
    {
        if (j < lo || j >= hi || std::abs (j - k) > extentReach || ! (R[j] > 0.0f) || claim[j] == stamp)
            return last;
        if (L[j] > L[k] || L[j] > valley + extentRiseDb)
            return valleyBin;
        if (L[j] <= valley)
            valleyBin = j;
        valley = std::min (valley, L[j]);
        last = j;
    }
}

void takePeak (ResonanceTrack& track, const PeakRecord& peak) noexcept
{
    track.bin = peak.bin;
    track.spanLo = peak.spanLo;
    track.spanHi = peak.spanHi;
}
}  // namespace

void HushwardenEngine::detectPeaks (Detector& det, float coefficient)
{
    const int n = analysedBins, T = slidingTopBin + 1;
    const auto need = (size_t) n;
    if (ridgeExcess.size() < need || trackStrength.size() < need || binClaim.size() < need || det.ridgeMin.size() < need
        || det.previousExcess.size() < need || peakCandidates.empty() || T < 1 || T >= n)
        return;

    const float* L = rowLevelDb.data();
    const float* R = ridgeExcess.data();
    auto& tracks = det.tracks;

    // 1. Local maxima of the level with enough ridge excess; a plateau counts at its left end.
    int candidateCount = 0;
    const int capacity = (int) peakCandidates.size();
    for (int k = T + 1; k <= n - 2 && candidateCount < capacity; ++k)
        if (R[k] >= candidateRidgeDb && L[k] > L[k - 1] && L[k] >= L[k + 1])
        {
            PeakRecord& c = peakCandidates[(size_t) candidateCount++];
            c.levelDb = L[k];
            c.ridgeDb = R[k];
            c.bin = k;
        }

    // 2. The strongest 64, strongest first.
    const auto stronger = [] (const PeakRecord& a, const PeakRecord& b) { return a.ridgeDb > b.ridgeDb; };
    auto* first = peakCandidates.data();
    if (candidateCount > peakLimit)
    {
        std::nth_element (first, first + peakLimit, first + candidateCount, stronger);
        candidateCount = peakLimit;
    }
    std::sort (first, first + candidateCount, stronger);

    // 3. Each candidate not inside a stronger one claims the bins around it up to its valleys.
    claimStamp = (int32_t) ((uint32_t) claimStamp + 1u);
    if (claimStamp == 0)
    {
        std::fill (binClaim.begin(), binClaim.end(), 0);
        claimStamp = 1;
    }
    int32_t* claim = binClaim.data();
    int peakCount = 0;
    for (int c = 0; c < candidateCount; ++c)
    {
        const PeakRecord& candidate = peakCandidates[(size_t) c];
        const int k = candidate.bin;
        if (claim[k] == claimStamp)
            continue;
        const int lo = extentEnd (L, R, claim, claimStamp, k, -1, T, n);
        const int hi = extentEnd (L, R, claim, claimStamp, k, 1, T, n);
        for (int j = lo; j <= hi; ++j)
            claim[j] = claimStamp;

        const float a = L[k - 1], b = L[k], d = a - 2.0f * b + L[k + 1];
        const float offset = d < -0.000001f ? limit (0.5f * (a - L[k + 1]) / d, -0.5f, 0.5f) : 0.0f;
        PeakRecord& peak = peaks[(size_t) peakCount++];
        peak.position = (float) k + offset;
        peak.logPosition = std::log2 (peak.position);
        peak.levelDb = candidate.levelDb;
        peak.ridgeDb = candidate.ridgeDb;
        peak.bin = k;
        peak.spanLo = lo;
        peak.spanHi = hi;
        peak.track = -1;
    }

    // 4.
    std::sort (peaks.begin(), peaks.begin() + peakCount,
               [] (const PeakRecord& x, const PeakRecord& y) { return x.bin < y.bin; });

    // 5. Matching, cheapest pairs first.
    std::array<float, trackCount> predicted {};
    int matchCount = 0;
    for (int t = 0; t < trackCount; ++t)
    {
        ResonanceTrack& track = tracks[(size_t) t];
        track.matched = track.born = 0;
        if (track.active == 0)
            continue;
        const float p = std::exp2 (track.logBin + track.drift);
        const float r = limit (((float) track.missCount * 0.25f + 1.0f) * track.spread * 3.0f, 3.0f, 4.0f);
        const float minimumRidge = 0.2f * track.strength;
        predicted[(size_t) t] = p;
        for (int i = 0; i < peakCount && matchCount < (int) matchCandidates.size(); ++i)
        {
            const PeakRecord& peak = peaks[(size_t) i];
            if (peak.position < p - r || peak.position > p + r || peak.ridgeDb < minimumRidge)
                continue;
            const float u = (peak.position - p) / r;
            const float level = (peak.levelDb - track.levelDb) / 12.0f;
            const float cost = level * level + u * u;
            if (cost <= 2.0f)
                matchCandidates[(size_t) matchCount++] = { cost, t, i, u };
        }
    }
    std::sort (matchCandidates.begin(), matchCandidates.begin() + matchCount,
               [] (const MatchCandidate& x, const MatchCandidate& y)
               {
                   if (x.cost != y.cost)
                       return x.cost < y.cost;
                   return x.track != y.track ? x.track < y.track : x.peak < y.peak;
               });
    for (int m = 0; m < matchCount; ++m)
    {
        const MatchCandidate& candidate = matchCandidates[(size_t) m];
        ResonanceTrack& track = tracks[(size_t) candidate.track];
        PeakRecord& peak = peaks[(size_t) candidate.peak];
        if (track.matched != 0 || peak.track >= 0)
            continue;
        track.matched = 1;
        peak.track = candidate.track;
        const float p = predicted[(size_t) candidate.track];
        track.drift =
            limit (track.drift + 0.5f * (peak.logPosition - (track.logBin + track.drift)), -driftLimit, driftLimit);
        track.logBin = peak.logPosition;
        const float miss = peak.position - p;
        track.spread = limit (std::sqrt (0.25f * miss * miss + 0.75f * track.spread * track.spread), 0.3f, 4.0f);
        track.levelDb = peak.levelDb;
        track.matchQuality = std::max (1.0f - candidate.offset * candidate.offset, 0.0f);
        track.confidence = std::min (track.confidence + 0.25f * track.matchQuality, 1.0f);
        track.coastCount = track.missCount = 0;
        takePeak (track, peak);
    }

    // 6. A confident track without a peak of its own coasts inside the peak that covers it.
    for (int t = 0; t < trackCount; ++t)
    {
        ResonanceTrack& track = tracks[(size_t) t];
        if (track.active == 0 || track.matched != 0 || track.coastCount >= coastLimit || track.confidence < 0.5f)
            continue;
        const float p = predicted[(size_t) t];
        for (int i = 0; i < peakCount; ++i)
        {
            const PeakRecord& host = peaks[(size_t) i];
            const float level = host.levelDb - track.levelDb;
            if (host.position < p - coastReach || host.position > p + coastReach || host.track < 0
                || ! ((float) host.spanLo <= p && p <= (float) host.spanHi + 1.0f) || level * level > coastLevelSq
                || host.ridgeDb < 0.2f * track.strength)
                continue;
            track.matched = 1;
            ++track.coastCount;
            track.logBin += track.drift;
            track.matchQuality = 0.0f;
            track.missCount = 0;
            takePeak (track, host);
            break;
        }
    }

    // 7. Misses; a track lost for too long, or no longer trusted, is freed.
    for (auto& track : tracks)
    {
        if (track.active == 0 || track.matched != 0)
            continue;
        ++track.missCount;
        track.logBin += track.drift;
        track.drift *= 0.9f;
        track.confidence *= 0.8f;
        track.strength *= coefficient;
        if (track.missCount > missLimit || track.confidence < 0.1f)
            track = ResonanceTrack {};
    }

    // 8. Births: the peaks left over, strongest first, take free records, then replace weak
    // unmatched tracks while those carry less than the peak's ridge excess.
    std::array<int, peakLimit> orphans {};
    int orphanCount = 0;
    for (int i = 0; i < peakCount; ++i)
        if (peaks[(size_t) i].track < 0)
            orphans[(size_t) orphanCount++] = i;
    std::sort (orphans.begin(), orphans.begin() + orphanCount,
               [this] (int x, int y)
               {
                   const float a = peaks[(size_t) x].ridgeDb, b = peaks[(size_t) y].ridgeDb;
                   return a != b ? a > b : x < y;
               });

    std::array<int, trackCount> freeTracks {}, weakTracks {};
    int freeCount = 0, weakCount = 0;
    for (int t = 0; t < trackCount; ++t)
    {
        if (tracks[(size_t) t].active == 0)
            freeTracks[(size_t) freeCount++] = t;
        else if (tracks[(size_t) t].matched == 0)
            weakTracks[(size_t) weakCount++] = t;
    }
    const auto carried = [&tracks] (int t) { return tracks[(size_t) t].confidence * tracks[(size_t) t].strength; };
    std::sort (weakTracks.begin(), weakTracks.begin() + weakCount,
               [&carried] (int x, int y) { return carried (x) != carried (y) ? carried (x) < carried (y) : x < y; });

    int nextFree = 0, nextWeak = 0;
    for (int o = 0; o < orphanCount; ++o)
    {
        PeakRecord& peak = peaks[(size_t) orphans[(size_t) o]];
        int t = -1;
        if (nextFree < freeCount)
            t = freeTracks[(size_t) nextFree++];
        else if (nextWeak < weakCount && carried (weakTracks[(size_t) nextWeak]) < peak.ridgeDb)
            t = weakTracks[(size_t) nextWeak++];
        else
            break;

        ResonanceTrack& track = tracks[(size_t) t];
        track = ResonanceTrack {};
        track.active = track.born = 1;
        track.logBin = peak.logPosition;
        track.spread = 4.0f / 3.0f;
        track.levelDb = peak.levelDb;
        const auto bin = (size_t) peak.bin;
        const float s = std::min (peak.ridgeDb, det.previousExcess[bin]);
        track.strength = std::max (s, det.ridgeMin[bin]);
        track.confidence = s > det.ridgeMin[bin] ? 1.0f : 0.5f;
        takePeak (track, peak);
        track.lastSpanLo = peak.spanLo;
        track.lastSpanHi = peak.spanHi;
        peak.track = t;
    }

    // 9. The floor the cut targets rest on: the slow ridge minimum, raised over every matched
    // track's span to what the track carries.
    float* strength = trackStrength.data();
    float* floor = det.ridgeMin.data();
    std::copy (floor + T, floor + n, strength + T);
    for (const auto& track : tracks)
    {
        if (track.active == 0 || track.matched == 0)
            continue;
        const float v = track.confidence * track.strength;
        for (int k = std::max (track.spanLo, T); k <= std::min (track.spanHi, n - 1); ++k)
            strength[k] = std::max (strength[k], v);
    }

    // 10.
    for (int k = T; k < n; ++k)
        floor[k] = (1.0f - coefficient) * R[k] + coefficient * floor[k];
}
}  // namespace Wembrix::DSP
