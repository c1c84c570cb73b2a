// Work-band response functions shared by the engine and the picture.
#include "engine/BandResponse.h"

#include "engine/EngineMath.h"
#include "engine/SharedCurves.h"

#include <cmath>
#include <numbers>

namespace Wembrix::DSP
{
namespace
{
constexpr double minimumWidth = 0.05;

// A zero or missing width would divide by zero; the narrowest band the slot allows stands in.
double safeWidth (float width) { return width >= minimumWidth ? (double) width : minimumWidth; }

double bellCurve (double f, double f0, float width)
{
    const double r = std::log2 (f / f0) / safeWidth (width);
    return std::exp (-2.0 * r * r);
}

bool isShelf (const WorkBand& band) { return band.shape == WorkBand::lowShelf || band.shape == WorkBand::highShelf; }

// The STEREO bands' boost term; boostOf (i) is band i's boost. A band that is not live has none and
// leaves the term as it is, so it is not asked.
template <typename BoostOf>
float stereoBoostTerm (const WorkBand* bands, BoostOf boostOf, uint8_t law)
{
    BoostTerm term;
    for (int i = 0; i < workBandCount; ++i)
        if (bands[i].target == WorkBand::stereo && bands[i].isLive())
            term.add (boostOf (i), law);
    return term.value();
}

// Product over the live bands of one target of their cut factors, for targets other than STEREO
// each times (1 + 1.5 boost); the LOW CUT and HIGH CUT bands only when asked for. cutOf (i) and
// boostOf (i) are band i's factor and boost.
template <typename CutOf, typename BoostOf>
float bandProduct (const WorkBand* bands, int target, bool withCutShapes, CutOf cutOf, BoostOf boostOf)
{
    float product = 1.0f;
    for (int i = 0; i < workBandCount; ++i)
    {
        const auto& band = bands[i];
        if (! band.isLive() || band.target != target || (! withCutShapes && band.isCutShape()))
            continue;
        float factor = cutOf (i);
        if (target != WorkBand::stereo)
            factor *= 1.0f + 1.5f * boostOf (i);
        product *= factor;
    }
    return product;
}

// Band i's responses at f, as the folds above ask for them.
auto cutsAt (const WorkBand* bands, double f)
{
    return [bands, f] (int i) { return bands[i].cutAt (f); };
}
auto boostsAt (const WorkBand* bands, double f)
{
    return [bands, f] (int i) { return bands[i].boostAt (f); };
}

uint8_t currentLaw() { return bandLawSetting.load (std::memory_order_relaxed); }
}  // namespace

float bellShape (double f, double f0, float weight, float width)
{
    if (! (weight > 0.0f) || ! (f0 > 0.0) || ! (f > 0.0))
        return 0.0f;
    return (float) (weight * bellCurve (f, f0, width));
}

float shelfRamp (const WorkBand& band, double f)
{
    if (! (band.hz > 0.0f) || ! (f > 0.0))
        return 0.0f;
    double x = std::log2 (f / band.hz) / safeWidth (band.width);
    if (band.shape == WorkBand::lowShelf)
        x = -x;
    x += 0.5;
    if (x <= 0.0)
        return 0.0f;
    if (x >= 1.0)
        return 1.0f;
    return (float) (0.5 - 0.5 * std::cos (std::numbers::pi * x));
}

float WorkBand::boostAt (double f) const noexcept
{
    if (! isLive() || isCutShape() || ! (weight > 0.0f))
        return 0.0f;
    if (isShelf (*this))
        return f > 0.0 ? shelfRamp (*this, f) * weight : 0.0f;
    return bellShape (f, hz, weight, width);
}

float WorkBand::cutAt (double f) const noexcept
{
    if (! isLive() || ! (f > 0.0))
        return 1.0f;
    if (shape == lowCut)
        return ratioCrossfade (f, hz, true);
    if (shape == highCut)
        return ratioCrossfade (f, hz, false);
    if (! (weight < 0.0f))
        return 1.0f;
    const float w = std::max (weight, -1.0f);
    if (isShelf (*this))
        return 1.0f + w * shelfRamp (*this, f);
    return (float) (1.0 + w * bellCurve (f, hz, width));
}

float cutProductAt (const WorkBand* bands, int target, double f)
{
    return f > 0.0 ? bandProduct (bands, target, true, cutsAt (bands, f), boostsAt (bands, f)) : 1.0f;
}

float workBandWeightAt (const WorkBand* bands, double f, uint8_t law)
{
    return cutProductAt (bands, WorkBand::stereo, f) * stereoBoostTerm (bands, boostsAt (bands, f), law);
}

float workBandWeightAt (const WorkBand* bands, double f) { return workBandWeightAt (bands, f, currentLaw()); }

float targetBandWeightAt (const WorkBand* bands, int target, double f, uint8_t law)
{
    const float product = bandProduct (bands, target, false, cutsAt (bands, f), boostsAt (bands, f));
    return target == WorkBand::stereo ? product * stereoBoostTerm (bands, boostsAt (bands, f), law) : product;
}

}  // namespace Wembrix::DSP
