// The sharpness variants of a row's cut: local sharpening of the targets, sharpening of the
// smoothed cut towards each window minimum with boost and fill-in, the ridge continuation beside
// sharpened peaks, and the spreading of the cut into the neighbourhood with the removed energy
// kept. Each makes the row's gainDb and gain final above the sliding range.
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
constexpr float fullCutDb = -300.0f;
constexpr float fractionCap = 0.9999999f;

// 1 - 10^(db / 20): the fraction of a bin a gain removes (all of it at -300 dB or below, none at
// 0 dB). Through expApprox, so that the per-bin passes vectorise.
inline float fractionOf (float db) noexcept
{
    const float removed = 1.0f - expApprox (db * dbToNeper);
    return db <= fullCutDb ? 1.0f : removed;
}

// 20 log10(1 - c) floored at -300 dB, 0 when nothing is removed; through log2Approx.
inline float gainDbOf (float c) noexcept
{
    const float db = decibelsApprox (std::max (1.0f - c, 1e-16f));
    return c > 0.0f ? std::max (db, fullCutDb) : 0.0f;
}

// a^e for a > 0 through the approximations (within about 1e-6 of std::pow for the exponents of the
// sharpness curves).
inline float powerOf (float a, float e) noexcept { return expApprox (e * log2Approx (a) * 0.693147181f); }

// The gain of a final cut depth g in dB: exactly 1 at 0 dB.
inline float gainOfDb (float g) noexcept { return g == 0.0f ? 1.0f : linearApprox (g); }

// A monotone index queue over a sliding window of at most 256 bins: the front is the index of
// the smallest value, the lowest index among equal ones.
struct MinQueue
{
    std::array<int32_t, 256> items {};
    int head = 0, tail = 0;

    void push (const float* v, int i) noexcept
    {
        while (tail != head && v[items[(size_t) ((tail - 1) & 255)]] > v[i])
            --tail;
        items[(size_t) (tail & 255)] = i;
        ++tail;
    }
    void dropBelow (int lo) noexcept
    {
        while (tail != head && items[(size_t) (head & 255)] < lo)
            ++head;
    }
    int front() const noexcept { return items[(size_t) (head & 255)]; }
};

// For every bin of lo..hi the index of the smallest value within +-radius bins (clipped to lo..hi).
void windowMinimumIndex (const float* v, int lo, int hi, int radius, int32_t* out) noexcept
{
    MinQueue queue;
    int next = lo;
    for (int k = lo; k <= hi; ++k)
    {
        const int right = std::min (k + radius, hi);
        while (next <= right)
            queue.push (v, next++);
        queue.dropBelow (k - radius);
        out[k] = queue.front();
    }
}

// The fixed point of the window-minimum links of every bin, at most 64 links.
void followRoots (const int32_t* argMin, int lo, int hi, int32_t* root) noexcept
{
    for (int k = lo; k <= hi; ++k)
    {
        int x = k;
        for (int step = 0; step < 64; ++step)
        {
            const int next = argMin[x];
            if (next == x)
                break;
            // Bins below k already know their root.
            if (next < k)
            {
                x = root[next];
                break;
            }
            x = next;
        }
        root[k] = x;
    }
}
}  // namespace

void HushwardenEngine::applyLocalSharpening (Detector& d)
{
    const int lo = slidingTopBin + 1, hi = analysedBins - 1;
    if (lo > hi)
        return;
    const float* t = localTarget.data();
    windowMinimumIndex (t, lo, hi, 16, argMin.data());
    const float exponent = sharpLocalExponent;
    for (int k = lo; k <= hi; ++k)
    {
        const auto kk = (size_t) k;
        const float m = t[argMin[kk]];
        float target = t[kk];
        if (target < 0.0f && m < -1e-6f)
            target = m * std::pow (target / m, exponent);
        float g = d.gainDb[kk];
        const float a = g > target ? (attackTiltActive != 0 ? attackTiltTable[kk] : attackCoeff)
                                   : (releaseTiltActive != 0 ? releaseTiltTable[kk] : releaseCoeff);
        g = std::max (target + (g - target) * a, cutLimitPerBin[kk]);
        d.gainDb[kk] = g;
        d.gain[kk] = linearOf (g);
    }
}

void HushwardenEngine::applySharpening (Detector& d, float exponent, float boostSlope)
{
    const int lo = slidingTopBin + 1, hi = analysedBins - 1;
    if (lo > hi)
        return;
    const float* s = d.sharpState.data();
    const float* w = interpolationWeights.data() + 3;  // taps -3..3
    windowMinimumIndex (s, lo, hi, 16, argMin.data());

    // The sharpened depth of every bin (sharpFraction holds it until the fractions are taken).
    for (int k = lo; k <= hi; ++k)
    {
        const auto kk = (size_t) k;
        const float sm = s[argMin[kk]];
        float depth = s[k];
        if (s[k] < 0.0f && sm < -1e-6f && s[k] != sm)
            depth = sm * powerOf (s[k] / sm, exponent);
        sharpFraction[kk] = depth;
    }
    {
        float* __restrict cut = cutFraction.data();
        float* __restrict sharp = sharpFraction.data();
        for (int k = lo; k <= hi; ++k)
        {
            cut[k] = fractionOf (s[k]);
            sharp[k] = fractionOf (sharp[k]);
        }
    }

    const float shapeExponent = 1.0f + 0.05f * boostSlope;
    const auto overall = [&] (int k)
    {
        float o = 0.0f;
        for (int j = std::max (-3, lo - k); j <= std::min (3, hi - k); ++j)
            o += w[j] * cutFraction[(size_t) (k + j)];
        if (shapeExponent != 1.0f && o > 0.0f && o < 1.0f)
            o = 1.0f - powerOf (1.0f - o, shapeExponent);
        return o;
    };

    // Boost: how much more the minimum must take so the smeared cut keeps its depth. The smeared
    // cut of every bin is kept for the fill-in.
    for (int k = lo; k <= hi; ++k)
    {
        float inner = 0.0f, outer = 0.0f;
        for (int j = std::max (-3, lo - k); j <= std::min (3, hi - k); ++j)
            (j >= -1 && j <= 1 ? inner : outer) += w[j] * sharpFraction[(size_t) (k + j)];
        const float o = overall (k);
        overallCut[(size_t) k] = o;
        const float ratio = inner > 1e-9f ? (o - outer) / inner : 0.0f;
        boost[(size_t) k] = inner > 1e-9f && ratio >= 1.0f ? std::min (ratio, 8.0f) : 1.0f;
    }

    // The window minimum never moves left as k rises, so its cap is computed once per run of bins.
    int capOwner = -1;
    float cap = 0.0f;
    for (int k = lo; k <= hi; ++k)
    {
        const auto kk = (size_t) k;
        const int i = argMin[kk];
        const float factor = std::abs (i - k) <= 1 ? boost[(size_t) i] : 1.0f;
        if (i != capOwner)
        {
            cap = fractionOf (4.0f * s[i]);
            capOwner = i;
        }
        const float sharp = sharpFraction[kk];
        finalFraction[kk] = std::min (sharp * factor, std::min (std::max (sharp, cap), fractionCap));
    }
    {
        // The sharpened cut within the limits, as a fraction again (finalFraction held the cut).
        float* __restrict final = finalFraction.data();
        float* __restrict back = fill.data();
        const float* __restrict floorDb = cutLimitPerBin.data();
        for (int k = lo; k <= hi; ++k)
        {
            const float g = std::min (std::max (gainDbOf (final[k]), floorDb[k]), 0.0f);
            final[k] = g == 0.0f ? 0.0f : fractionOf (g);
            back[k] = 0.0f;
        }
    }

    // Fill-in: around each minimum the shallower bins give back what the sharpening took, so the
    // smeared cut of the minimum keeps its depth.
    for (int v = lo; v <= hi; ++v)
    {
        if (argMin[(size_t) v] != v)
            continue;
        const float o = overallCut[(size_t) v];
        float fv = 0.0f;
        for (int j = std::max (-3, lo - v); j <= std::min (3, hi - v); ++j)
            fv += w[j] * finalFraction[(size_t) (v + j)];
        if (! (o > fv + 1e-4f))
            continue;
        int spanLo = v, spanHi = v;
        float gathered = 0.0f;
        for (int side = -1; side <= 1; side += 2)
        {
            int previous = v, shallower = 0;
            for (int n = 1; n <= 16; ++n)
            {
                const int x = v + side * n;
                if (x < lo || x > hi || argMin[(size_t) x] != v || s[x] < s[previous])
                    break;
                if (s[x] > s[v])
                {
                    if (shallower == 3)
                        break;
                    ++shallower;
                }
                spanLo = std::min (spanLo, x);
                spanHi = std::max (spanHi, x);
                if (n <= 3)
                    gathered += (cutFraction[(size_t) x] - finalFraction[(size_t) x]) * w[side * n];
                previous = x;
            }
        }
        const float D = (cutFraction[(size_t) v] - finalFraction[(size_t) v]) * w[0] + gathered;
        if (D > 1e-9f)
        {
            const float amountBack = limit ((o - fv) / D, 0.0f, 1.0f);
            for (int x = spanLo; x <= spanHi; ++x)
                fill[(size_t) x] = amountBack;
        }
    }

    const float* __restrict final = finalFraction.data();
    const float* __restrict cut = cutFraction.data();
    const float* __restrict back = fill.data();
    const float* __restrict floorDb = cutLimitPerBin.data();
    float* __restrict gainDb = d.gainDb.data();
    float* __restrict gain = d.gain.data();
    for (int k = lo; k <= hi; ++k)
    {
        const float c = final[k] + (cut[k] - final[k]) * back[k];
        const float g = std::min (std::max (gainDbOf (c), floorDb[k]), 0.0f);
        gainDb[k] = g;
        gain[k] = gainOfDb (g);
    }
}

void HushwardenEngine::continueRidges (Detector& d)
{
    const int lo = slidingTopBin + 1, hi = analysedBins - 1;
    if (lo > hi)
        return;
    followRoots (argMin.data(), lo, hi, root.data());
    const float* level = d.levelDb.data();
    for (int v = lo; v <= hi; ++v)
    {
        if (root[(size_t) v] != v || ! (d.sharpState[(size_t) v] < -1e-6f))
            continue;
        int p = v;
        for (int x = std::max (v - 2, lo); x <= std::min (v + 2, hi); ++x)
            if (level[x] > level[p])
                p = x;
        const float peak = level[p];
        for (int side = -1; side <= 1; side += 2)
        {
            float lowest = peak;
            for (int n = 1; n <= 32; ++n)
            {
                const int x = p + side * n;
                if (x < lo || x > hi || level[x] > lowest + 1.0f || level[x] < peak - 8.0f)
                    break;
                continueRidge (d, x, p);
                lowest = std::min (lowest, level[x]);
            }
        }
    }
}

void HushwardenEngine::continueRidge (Detector& d, int x, int p)
{
    const auto xx = (size_t) x;
    const float a = d.levelDb[xx];
    const float peak = d.levelDb[(size_t) p];
    const float b = a - referenceDb[xx] - d.detectionOffsetDb[xx] - sensitivityDb - tiltDb[xx];
    if (! (b > 0.0f) || d.sharpState[xx] >= 0.0f || a < peak - 8.0f)
        return;
    const int distance = std::abs (p - x);
    float leak = 0.0f;
    if (distance <= 3 && interpolationWeights[(size_t) (distance + 3)] != 0.0f)
        leak = std::exp (2.0f * (peak - a) * dbToNeper) * interpolationWeights[(size_t) (distance + 3)]
            / interpolationWeights[3];
    const float strength = limit ((0.5f - leak) * 2.0f, 0.0f, 1.0f) * limit (b / 3.0f, 0.0f, 1.0f);
    if (! (strength > 0.0f))
        return;
    const float m = cutFraction[xx] * strength;
    const float linear = d.gainDb[xx] <= -100.0f ? std::exp (d.gainDb[xx] * dbToNeper) : d.gain[xx];
    if (! (1.0f - linear < m))
        return;
    const float t = std::min (std::max (cutLimitPerBin[xx], gainDbOf (std::min (m, fractionCap))), 0.0f);
    if (t < d.gainDb[xx])
    {
        d.gainDb[xx] = t;
        d.gain[xx] = linearOf (t);
    }
}

void HushwardenEngine::applySpreading (Detector& d)
{
    const int T = slidingTopBin, B = analysedBins;
    const int lo = T + 1, hi = B - 1;
    if (lo > hi)
        return;
    const float* s = d.sharpState.data();
    const int radius = 16 * resolutionFactor;
    windowMinimumIndex (s, lo, hi, std::min (radius, 127), argMin.data());
    followRoots (argMin.data(), lo, hi, root.data());
    {
        float* __restrict before = oldFraction.data();
        for (int k = lo; k <= hi; ++k)
            before[k] = fractionOf (s[k]);
    }

    // Spread widths per bin, rebuilt only when their inputs changed.
    const auto z = (float) (sampleRate / fftSize);
    const auto widest = (float) (48 * resolutionFactor);
    if (spreadWidthCache[0] != wideSpreadWeight || spreadWidthCache[1] != z || spreadWidthCache[2] != widest
        || spreadWidthCache[3] != (float) B)
    {
        spreadWidthCache = { wideSpreadWeight, z, widest, (float) B };
        for (int k = 0; k < B; ++k)
        {
            const float width = std::min ((0.12f * (float) k * z + 260.0f) * wideSpreadWeight / z, widest);
            spreadWidth[(size_t) k] = width;
            spreadInvSq[(size_t) k] = width > 0.0f ? 1.0f / (width * width) : 0.0f;
        }
        const auto whole = [this] (int j) { return (int) std::floor (spreadWidth[(size_t) j]); };
        int j = 0;
        for (int i = 0; i < B; ++i)
        {
            while (j < B && j + whole (j) < i)
                ++j;
            firstReach[(size_t) i] = j;
        }
        j = 0;
        for (int i = 0; i < B; ++i)
        {
            while (j + 1 < B && (j + 1) - whole (j + 1) <= i)
                ++j;
            lastReach[(size_t) i] = j;
        }
    }

    // Nearest deeper cuts on either side (owner serves as the stack until it is set below).
    int32_t* stack = owner.data();
    int depth = 0;
    for (int c = lo; c <= hi; ++c)
    {
        if (! (s[c] < -0.05f))
            continue;
        while (depth > 0 && s[stack[depth - 1]] > s[c])
            rightStop[(size_t) stack[--depth]] = c;
        leftStop[(size_t) c] = depth > 0 ? stack[depth - 1] : T;
        stack[depth++] = c;
    }
    while (depth > 0)
        rightStop[(size_t) stack[--depth]] = B;

    for (int k = lo; k <= hi; ++k)
    {
        const auto kk = (size_t) k;
        spreadDb[kk] = s[k];
        owner[kk] = k;
        const float weight = stereoBandWeight[kk];
        spreadWeight[kk] = spreadWidth[kk] >= 1.0f && weight > 0.0f ? std::min (weight, 1.0f) : 0.0f;
    }
    const auto offer = [&] (int x, int c)
    {
        const auto xx = (size_t) x;
        if (spreadWeight[xx] == 0.0f)
            return;
        const auto dist = (float) (c - x);
        const float shape = 1.0f - dist * dist * spreadInvSq[xx];
        const float candidate = spreadWeight[xx] * s[c] * shape * shape;
        if (spreadDb[xx] > candidate)
        {
            spreadDb[xx] = candidate;
            owner[xx] = c;
        }
    };
    for (int c = lo; c <= hi; ++c)
    {
        if (! (s[c] < -0.05f))
            continue;
        for (int x = std::max (firstReach[(size_t) c], leftStop[(size_t) c] + 1); x < c; ++x)
            offer (x, c);
        const int last = std::min (lastReach[(size_t) c], rightStop[(size_t) c] - 1);
        for (int x = c + 1; x <= last; ++x)
            offer (x, c);
    }

    // The energy each cut group removed before and after spreading.
    {
        const float* __restrict level = d.levelDb.data();
        const float* __restrict spread = spreadDb.data();
        const float* __restrict floorDb = cutLimitPerBin.data();
        const float* __restrict before = oldFraction.data();
        const int32_t* __restrict owners = owner.data();
        float* __restrict after = newFraction.data();
        float* __restrict power = spreadPower.data();
        for (int k = lo; k <= hi; ++k)
        {
            const float p = expApprox (2.0f * level[k] * dbToNeper);
            power[k] = level[k] <= fullCutDb ? 0.0f : p;
            const float a = std::max (floorDb[k], spread[k]);
            const float taken = fractionOf (a);
            after[k] = (owners[k] != k || a != s[k]) ? taken : before[k];
            removedBefore[(size_t) k] = removedAfter[(size_t) k] = 0.0f;
        }
    }
    for (int k = lo; k <= hi; ++k)
    {
        const auto kk = (size_t) k;
        if (oldFraction[kk] != 0.0f || newFraction[kk] != 0.0f)
        {
            removedBefore[(size_t) root[kk]] += oldFraction[kk] * spreadPower[kk];
            removedAfter[(size_t) root[(size_t) owner[kk]]] += newFraction[kk] * spreadPower[kk];
        }
    }
    for (int k = lo; k <= hi; ++k)
    {
        const auto kk = (size_t) k;
        const auto group = (size_t) root[(size_t) owner[kk]];
        const float before = removedBefore[group], after = removedAfter[group];
        const float factor = after > before && after > 1e-30f ? before / after : 1.0f;
        newFraction[kk] *= factor;
    }
    {
        const float* __restrict taken = newFraction.data();
        const float* __restrict floorDb = cutLimitPerBin.data();
        float* __restrict gainDb = d.gainDb.data();
        float* __restrict gain = d.gain.data();
        for (int k = lo; k <= hi; ++k)
        {
            const float c = taken[k];
            const float g =
                std::min (std::max (c > 0.0f ? gainDbOf (std::min (c, fractionCap)) : 0.0f, floorDb[k]), 0.0f);
            gainDb[k] = g;
            gain[k] = gainOfDb (g);
        }
    }
}
}  // namespace Wembrix::DSP
