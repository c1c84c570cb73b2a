// The engine's slowly changing tables: threshold tilt, cut limits from the ceilings, per-bin
// attack and release coefficients from the time tilts, and the AMOUNT and SHARPNESS curves.
// Each rebuild runs only when its inputs changed; none allocates.
#include "engine/DetailMapping.h"
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"
#include "engine/MacroCurves.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// Ceiling factor at f Hz: linear between the 24 band centres 40 x 400^((j + 0.5) / 24) Hz, flat
// beyond the first and the last.
float ceilingAt (const std::array<float, ceilingCount>& ceilings, double hz)
{
    // Clamping to 40..16000 Hz keeps the log finite for bin 0 at 0 Hz and makes the factor flat
    // outside the band centres.
    const double fc = limit (hz, 40.0, 16000.0);
    // This is the fractional band index, with centre j at p = j. For example, 40 Hz gives p =
    // -0.5, and 16000 Hz gives 24 - 0.5 = 23.5.
    const double p = 24.0 * std::log (fc / 40.0) / std::log (400.0) - 0.5;
    const double k = std::floor (p);
    // Both neighbours are clamped into the table. At p = -0.5 the indices are -1 and 0, both read
    // entry 0, and the result is entry 0; at p = 23.5 both read the last entry.
    const float a = ceilings[(size_t) limit ((int) k, 0, ceilingCount - 1)];
    const float b = ceilings[(size_t) limit ((int) k + 1, 0, ceilingCount - 1)];
    return a + (b - a) * (float) (p - k);
}

// NaN and infinities become 0 before clamping, so sanitisedTilt (NaN, 6) is 0 and sanitisedTilt
// (9, 6) is 6.
float sanitisedTilt (float value, float range) { return limit (finiteOr (value, 0.0f), -range, range); }
}  // namespace

void HushwardenEngine::setTilt (float high, float low)
{
    high = sanitisedTilt (high, 6.0f);
    low = sanitisedTilt (low, 6.0f);
    // An unchanged pair returns before the per-bin tables are rebuilt, so calling this every block
    // costs nothing.
    if (high == tiltHi && low == tiltLo)
        return;
    tiltHi = high;
    tiltLo = low;
    updateTilt();
}

void HushwardenEngine::updateTilt()
{
    const float low = sanitisedTilt (tiltLo, 6.0f);
    const float high = sanitisedTilt (tiltHi, 6.0f);
    // Until the per-bin table has its binCount size, only the low-bin table is filled.
    if (tiltDb.size() == (size_t) binCount)
        for (int i = 0; i < binCount; ++i)
            tiltDb[(size_t) i] = tiltWeightDb ((double) i * sampleRate / fftSize, low, high);
    // Low-bin entry m is taken at the frequency of bin m + 2 of a slidingLength-point analysis.
    for (int m = 0; m < lowBinCount; ++m)
        lowBinTiltDb[(size_t) m] = tiltWeightDb ((m + 2) * sampleRate / slidingLength, low, high);
}

void HushwardenEngine::setCeilings (const float* values, int count)
{
    if (values != nullptr && count >= ceilingCount)
    {
        bool changed = false, allOne = true;
        for (int i = 0; i < ceilingCount; ++i)
        {
            // A missing (NaN) ceiling means none, as the slot hands it over.
            const float v = std::isnan (values[i]) ? 1.0f : limit (values[i], 0.0f, 1.0f);
            changed = changed || ceilings[(size_t) i] != v;
            allOne = allOne && v == 1.0f;
            ceilings[(size_t) i] = v;
        }
        // The limits are rebuilt when flatness flips or any value moved; an identical set leaves
        // them alone.
        if ((allOne ? 1 : 0) != ceilingsFlat)
        {
            ceilingsFlat = allOne ? 1 : 0;
            updateCutLimits();
        }
        else if (changed)
        {
            updateCutLimits();
        }
        return;
    }

    // A null or short array resets every ceiling to 1. The rebuild is skipped only if the flag
    // already said flat and every stored entry was 1.
    const bool wasFlat =
        ceilingsFlat != 0 && std::all_of (ceilings.begin(), ceilings.end(), [] (float c) { return c == 1.0f; });
    ceilings.fill (1.0f);
    ceilingsFlat = 1;
    if (! wasFlat)
        updateCutLimits();
}

void HushwardenEngine::updateCutLimits()
{
    // The counter is raised on every call, even when the tables are not yet sized and nothing else
    // is written.
    ++cutLimitVersion;
    if (cutLimitPerBin.size() != (size_t) binCount)
        return;
    std::fill (cutLimitPerBin.begin(), cutLimitPerBin.end(), maxCutDb);
    cutLimitLowBins.fill (maxCutDb);
    // When flat, every bin keeps maxCutDb. Otherwise a ceiling factor of 0.5 gives half of
    // maxCutDb, and 0 gives 0 dB.
    if (ceilingsFlat != 0)
        return;
    for (int i = 0; i < binCount; ++i)
        cutLimitPerBin[(size_t) i] = maxCutDb * ceilingAt (ceilings, (double) i * sampleRate / fftSize);
    for (int m = 0; m < lowBinCount; ++m)
        cutLimitLowBins[(size_t) m] = maxCutDb * ceilingAt (ceilings, (m + 2) * sampleRate / slidingLength);
}

void HushwardenEngine::setTimeTilts (float detailHigh, float attackHigh, float releaseHigh, float detailLow,
                                     float attackLow, float releaseLow)
{
    detailHigh = sanitisedTilt (detailHigh, 1.0f);
    attackHigh = sanitisedTilt (attackHigh, 1.0f);
    releaseHigh = sanitisedTilt (releaseHigh, 1.0f);
    detailLow = sanitisedTilt (detailLow, 1.0f);
    attackLow = sanitisedTilt (attackLow, 1.0f);
    releaseLow = sanitisedTilt (releaseLow, 1.0f);

    // A detail tilt change calls updateResolution, while an attack or release change rebuilds only
    // the coefficient tables, so each group rebuilds just its own work.
    if (detailHigh != detailTilt || detailLow != detailTiltLo)
    {
        detailTilt = detailHigh;
        detailTiltLo = detailLow;
        updateResolution();
    }
    if (attackHigh != attackTilt || attackLow != attackTiltLo || releaseHigh != releaseTilt
        || releaseLow != releaseTiltLo)
    {
        attackTilt = attackHigh;
        attackTiltLo = attackLow;
        releaseTilt = releaseHigh;
        releaseTiltLo = releaseLow;
        updateTimeTilts();
    }
}

void HushwardenEngine::updateTimeTilts()
{
    const float attackLow = sanitisedTilt (attackTiltLo, 1.0f), attackHigh = sanitisedTilt (attackTilt, 1.0f);
    const float releaseLow = sanitisedTilt (releaseTiltLo, 1.0f), releaseHigh = sanitisedTilt (releaseTilt, 1.0f);
    timeTiltTable (attackLow, attackHigh, attackSeconds, attackTiltCache, attackTiltTable, attackTiltLow);
    timeTiltTable (releaseLow, releaseHigh, releaseSeconds, releaseTiltCache, releaseTiltTable, releaseTiltLow);
    // The flags let a caller see that the tables are in use; with both tilts 0 the tables are left
    // as they were.
    attackTiltActive = (attackHigh != 0.0f || attackLow != 0.0f) ? 1 : 0;
    releaseTiltActive = (releaseHigh != 0.0f || releaseLow != 0.0f) ? 1 : 0;
}

void HushwardenEngine::timeTiltTable (float low, float high, float seconds, std::array<float, 3>& cache,
                                      std::vector<float>& table, std::array<float, lowBinCount>& lowTable)
{
    if (low == 0.0f && high == 0.0f)
    {
        // Seconds -1 in the cache means the next non-zero tilt with a positive time cannot match
        // it, so the table is rebuilt.
        cache = { 0.0f, 0.0f, -1.0f };
        return;
    }
    const bool sized = table.size() == (size_t) binCount;
    // An unsized table returns without touching the cache, so the build happens once the table is
    // sized. An identical low, high and seconds returns without redoing the per-bin exp and pow.
    if (! sized || (low == cache[0] && high == cache[1] && seconds == cache[2]))
        return;
    cache = { low, high, seconds };

    // This exponent alone gives the plain per-hop coefficient exp(-hop / (seconds * fs)).
    const auto e = (float) (-hopSize / ((double) seconds * sampleRate));
    const auto coefficientAt = [&] (double hz)
    {
        const float p = frequencyPosition (hz);
        // Where the frequency position is negative the low tilt applies, and elsewhere the high
        // tilt applies.
        const float t = limit (p < 0.0f ? low : high, -1.0f, 1.0f) * p;
        // Dividing by 4^t scales the time constant by 4^t. For example, t = 1 gives a time four
        // times longer, and t = -1 gives a quarter.
        return std::exp (e / std::pow (4.0f, t));
    };
    for (int i = 0; i < binCount; ++i)
        table[(size_t) i] = coefficientAt ((double) i * sampleRate / fftSize);
    for (int m = 0; m < lowBinCount; ++m)
        lowTable[(size_t) m] = coefficientAt ((m + 2) * sampleRate / slidingLength);
}

void HushwardenEngine::updateHardAmount()
{
    const float c = limit (amount, 0.0f, 1.0f);
    // Predictable HARD is a straight line: an amount of 1 gives 1.316, and no top blend is used.
    if (switches.isOn (EngineSwitches::hardPredictable) && modeIndex == 1)
    {
        hardExcessShaping = hardTransientRoot = 1;
        hardAmount = 1.316f * c;
        amountTopBlend = 0.0f;
        return;
    }
    hardExcessShaping = hardTransientRoot = 0;
    const float e = limit ((c - 0.8f) / 0.2f, 0.0f, 1.0f);
    // This is a smoothstep of the top fifth. With c = 0.9, e = 0.5, s = 0.5 and hardAmount = 0.9 *
    // (1 + 2 * 0.81 * 0.5) = 1.629. With c = 1 it is 3, and at or below 0.8 it is c.
    const float s = e * e * (3.0f - 2.0f * e);
    amountTopBlend = s;
    hardAmount = c * (1.0f + 2.0f * c * c * s);
}

void HushwardenEngine::updateSharpnessCurves()
{
    const float s = limit (sharpness, 0.0f, 1.0f);
    // The spread weight runs from 1 at s = 0 down to 0 at s = 0.5, and the sharpening terms act
    // only above 0.5.
    wideSpreadWeight = s < 0.5f ? (0.5f - s) * 2.0f : 0.0f;
    sharpenBoost = s > 0.5f ? std::pow (2.0f * (s - 0.5f), 1.5f) : 0.0f;
    // The exponent runs from 1 to 12. For example, s = 0.75 gives boost 0.5^1.5 ≈ 0.354 and
    // exponent 12^0.354 ≈ 2.41.
    sharpenExponent = s > 0.5f ? std::pow (12.0f, sharpenBoost) : 1.0f;
}
}  // namespace Wembrix::DSP
