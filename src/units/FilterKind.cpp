// FILTER processing: the glide, the set-up of the units and the MIX blend.
#include "units/FilterKind.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

#include <cmath>
#include <numbers>

namespace Wembrix::DSP
{
float filterCutoffHz (float x, double sampleRate) noexcept
{
    const double rate = validRate (sampleRate);
    // x = 0.5 gives about 693 Hz; x = 1 gives 24 kHz, limited to 21.6 kHz at 48 kHz.
    return (float) limit (20.0 * std::pow (1200.0, (double) x), 20.0, 0.45 * rate);
}

void FilterKind::prepare (double fs)
{
    settings.sampleRate = validRate (fs);
    settings.oversampleFactor = 2;
    settings.oversampledRate = 2.0 * settings.sampleRate;
    // Units are prepared before the drive compensation is computed, and only then receive the
    // finished settings.
    for (auto& unit : units)
        unit.prepare (settings);
    settings.updateDriveCompensation();
    for (auto& unit : units)
        unit.updateForKind (settings);
}

void FilterKind::configure (int model, float cutoffHz, float resonance, float drive) noexcept
{
    auto& s = settings;
    // applied is false until the first call, so the first configure always sets everything up.
    if (s.applied && model == s.model && cutoffHz == s.cutoffHz && resonance == s.resonance && drive == s.drive)
        return;
    const bool sameModelAndDrive = s.applied && model == s.model && drive == s.drive;
    // A model change clears both units, so no state crosses into a different filter structure.
    if (model != s.model)
    {
        s.model = model;
        for (auto& unit : units)
            unit.reset();
    }
    s.cutoffHz = cutoffHz;
    s.resonance = resonance;
    s.drive = drive;
    s.applied = true;
    if (! sameModelAndDrive)
        s.updateDriveCompensation();

    const double rate = s.sampleRate;
    if (model == FilterModel::CLASSIC_12)
    {
        // Trapezoidal state-variable values: g = tan(πfc/fs), k = 1/resonance with a floor of
        // 0.01, a = 1/(1 + gk + g²).
        s.classicG = (float) std::tan (std::numbers::pi * cutoffHz / rate);
        s.classicK = 1.0f / std::max (resonance, 0.01f);
        s.classicA = 1.0f / (1.0f + s.classicG * s.classicK + s.classicG * s.classicG);
    }
    else if (model == FilterModel::PEAK)
    {
        s.peakG = (float) std::tan (std::numbers::pi * cutoffHz / rate);
        // Damping runs from 1/0.6 ≈ 1.67 at resonance 0 to 1/11.6 ≈ 0.086 at 1.
        s.peakDamping = 1.0f / limit (11.0f * resonance + 0.6f, 0.6f, 12.0f);
    }
    for (auto& unit : units)
        unit.updateForKind (s);
}

void FilterKind::process (UnitChunk& c) noexcept
{
    const double rate = settings.sampleRate;
    const int model = choiceIndex (c.macro (2), FilterModel::count);
    const float resonance = clamp01 (c.macro (1));
    const float drive = clamp01 (c.macro (4));
    const float mix = c.macro (3);
    const float target = filterCutoffHz (c.macro (0), rate);
    // Glides from the last chunk's target; with none valid it starts at the target, and the 1 Hz
    // floor keeps the ratio finite.
    const float start = std::max (glideStart > 0.0f && std::isfinite (glideStart) ? glideStart : target, 1.0f);
    const double ratio = (double) target / start;

    for (auto& unit : units)
        if (! unit.finite())
            unit.reset();

    const int n = c.numSamples;
    for (int begin = 0; begin < n; begin += 16)
    {
        const int end = std::min (begin + 16, n);
        // Geometric glide per 16-sample run, ending exactly on target: 100 → 400 Hz over 64
        // samples gives 141, 200, 283 and 400 Hz.
        double fc = start * std::pow (ratio, (double) end / n);
        fc = std::min (limit (fc, 20.0, 0.45 * rate), 0.49 * rate);
        // configure returns early for unchanged values, so a settled cutoff costs no
        // recalculation.
        configure (model, (float) fc, resonance, drive);

        auto& left = units[0];
        auto& right = units[1];
        for (int i = begin; i < end; ++i)
        {
            const float x = c.left[i];
            if (c.stereo)
            {
                const float xr = c.right[i];
                c.right[i] = xr + mix * (right.processSample (settings, xr) - xr);
            }
            else
            {
                // Keeps the right unit's state following the signal on a mono lane.
                right.processSample (settings, x);
            }
            c.left[i] = x + mix * (left.processSample (settings, x) - x);
        }
    }
    glideStart = target;
}
}  // namespace Wembrix::DSP
