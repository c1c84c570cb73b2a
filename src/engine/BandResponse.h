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
// The STEREO weight (target STEREO) or a target's cut product, as workBandWeightAt and cutProductAt
// give them at a frequency f > 0, from every live band's boost (WorkBand::boostAt) and cut factor
// (WorkBand::cutAt) there; entries of bands that are not live are not read. The engine's tables
// keep each band's responses and rebuild only a band that changed.
float weightFromResponses (const WorkBand* bands, int target, const float* boosts, const float* cuts, uint8_t law);
}  // namespace Wembrix::DSP
