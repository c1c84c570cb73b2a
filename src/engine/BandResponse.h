// The work-band response functions: how the eight bands turn into a detection weight at any
// frequency. The engine builds its per-bin tables from them and the picture draws its band curves
// with them, so the drawn curve is the applied weight. Pure functions, any thread.
#pragma once

#include "engine/WorkBand.h"

#include <atomic>
#include <cstdint>

namespace Wembrix::DSP
{
// How STEREO bands combine: ADD builds them on each other, MAX lets the highest win.
enum BandLaw : uint8_t
{
    bandLawMax = 0,
    bandLawAddValue = 1
};

// The process-wide work-band law, ADD unless the band-law switch file says otherwise. Read
// without locks; the engine picks a change up at its next band hand-over.
inline std::atomic<uint8_t> bandLawSetting { bandLawAddValue };

// weight e^(-2 (log2(f / f0) / width)^2); 0 for weight <= 0, f0 <= 0 or f <= 0. Widths below
// 0.05 octave count as 0.05.
float bellShape (double f, double f0, float weight, float width);
// 0 .. 1 raised-cosine ramp of a shelf over one width around its frequency (rising for HIGH
// SHELF, falling for LOW SHELF); 0 for a band without frequency or f <= 0.
float shelfRamp (const WorkBand& band, double f);

// Product of the cut factors of the live bands of one target (1 for f <= 0); for a target other
// than STEREO each factor also carries (1 + 1.5 boost).
float cutProductAt (const WorkBand* bands, int target, double f);
// The STEREO weight: cut product x (1 + 1.5 B + 10.5 A), B and A the law-combined boosts.
float workBandWeightAt (const WorkBand* bands, double f, uint8_t law);
float workBandWeightAt (const WorkBand* bands, double f);
// The weight of one target without its LOW CUT and HIGH CUT factors.
float targetBandWeightAt (const WorkBand* bands, int target, double f, uint8_t law);

// The STEREO bands' boost term 1 + 1.5 B + 10.5 A, folded in band by band in band order: B from the
// boosts up to 1, A from the part of each boost above 1 (weight up to 8), each combined by the
// law. A boost of 0 leaves the term as it is, so a band without one may be left out.
struct BoostTerm
{
    float b = 0.0f, a = 0.0f;

    static float combine (float old, float next, uint8_t law) noexcept
    {
        if (law == bandLawMax)
            return old < next ? next : old;
        if (old <= 0.0f)
            return next;
        if (next <= 0.0f)
            return old;
        return 1.0f - (1.0f - old) * (1.0f - next);
    }

    void add (float boost, uint8_t law) noexcept
    {
        b = combine (b, boost >= 0.0f ? (boost <= 1.0f ? boost : 1.0f) : 0.0f, law);
        if (boost > 1.0f)
        {
            const float above = (boost - 1.0f) / 7.0f;
            a = combine (a, above >= 0.0f ? (above <= 1.0f ? above : 1.0f) : 0.0f, law);
        }
    }

    float value() const noexcept
    {
        const float limited = b >= 0.0f ? (b <= 1.0f ? b : 1.0f) : 0.0f;
        return 1.0f + 1.5f * limited + 10.5f * a;
    }
};

// Whether a band's boost and cut factor differ anywhere from 0 and 1 (a table built from the bands'
// responses leaves the others out: they change no product and no boost term).
inline bool actsAnywhere (const WorkBand& band) noexcept
{
    return band.isLive() && (band.isCutShape() || band.weight != 0.0f);
}
}  // namespace Wembrix::DSP
