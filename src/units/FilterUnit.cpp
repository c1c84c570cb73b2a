// The FILTER kind's models on one channel.
#include "units/FilterUnit.h"

#include "units/UnitMath.h"

#include <cmath>
#include <numbers>

namespace Wembrix::DSP
{
namespace
{
// Cutoff detuning of the models that imitate particular circuits.
float detuneFor (int model) noexcept
{
    // exp2(c / 1200) turns cents into a frequency ratio: -2, -8.4 and +37 cents, where +37 is
    // about 1.0216.
    switch (model)
    {
        case FilterModel::MOOG_LP: return (float) std::exp2 (-2.0 / 1200.0);
        case FilterModel::DIODE_303: return (float) std::exp2 (-8.4 / 1200.0);
        case FilterModel::MS20_LP:
        case FilterModel::MS20_HP: return (float) std::exp2 (37.0 / 1200.0);
        default: return 1.0f;
    }
}

// This relies on LP12 .. NOTCH being contiguous in the enum; they cover the nine plain ladder
// outputs.
bool isClassicLadder (int model) noexcept { return model >= FilterModel::LP12 && model <= FilterModel::NOTCH; }
}  // namespace

void FilterSettings::updateDriveCompensation() noexcept
{
    // With 303 DIODE, drive 0 still counts as 0.35. That gives driveGain 2.75 and compensation
    // 2.75^-0.75 of about 0.468. With any model, drive 1 gives 6 and about 0.261.
    const float d = model == FilterModel::DIODE_303 ? 0.65f * drive + 0.35f : drive;
    driveGain = 1.0f + 5.0f * clamp01 (d);
    driveCompensation = std::pow (driveGain, -0.75f);
}

bool filterModelOversampled (int model) noexcept
{
    switch (model)
    {
        case FilterModel::MOOG_LP:
        case FilterModel::MOOG_HP:
        case FilterModel::DIODE_303:
        case FilterModel::MS20_LP:
        case FilterModel::MS20_HP: return true;
        default: return false;
    }
}

void FilterUnit::prepare (const FilterSettings& settings)
{
    const double fs = settings.sampleRate;
    comb.prepare (fs);
    sem.rate = allpass.rate = formant.rate = fs;
    // The oversampled models step once per oversampled sample in processSample, so their sections
    // are tuned to that rate.
    main.rate = second.rate = ms20.rate = filterModelOversampled (settings.model) ? settings.oversampledRate : fs;
    reset();
    // The anti-alias corner is 0.4 of the base rate, at most 19.5 kHz: 19.2 kHz at 48 kHz.
    const double fc = std::min (0.4 * fs, 19500.0);
    up.design (fc, settings.oversampledRate);
    down.design (fc, settings.oversampledRate);
}

void FilterUnit::reset() noexcept
{
    main.clear();
    second.clear();
    ms20.clear();
    sem.state.fill (0.0f);
    comb.clear();
    allpass.state.fill (0.0f);
    for (auto& band : formant.bands)
        band.state.fill (0.0f);
    junoState = 0.0f;
    peakState.fill (0.0f);
    classicState.fill (0.0f);
    up.clear();
    down.clear();
}

bool FilterUnit::finite() const noexcept
{
    // One NaN or infinity anywhere makes the sum non-finite. Of the comb, only its damping state
    // is checked.
    float sum = junoState + peakState[0] + peakState[1] + classicState[0] + classicState[1] + sem.state[0]
        + sem.state[1] + comb.damping + ms20.state[0] + ms20.state[1] + ms20.state[2];
    for (float s : allpass.state)
        sum += s;
    for (const auto& band : formant.bands)
        sum += band.state[0] + band.state[1];
    return std::isfinite (sum) && main.finite() && second.finite() && up.finite() && down.finite();
}

void FilterUnit::updateForKind (const FilterSettings& s) noexcept
{
    const int model = s.model;
    const float r = s.resonance, d = s.drive, fc = s.cutoffHz;
    const double sectionRate = filterModelOversampled (model) ? s.oversampledRate : s.sampleRate;
    // The rates are set again on every update, because a model change can move the sections
    // between the base and the oversampled rate without prepare.
    main.rate = second.rate = ms20.rate = sectionRate;

    auto ladder = [&] (FilterSection& section, bool nonlinear, bool saturating, float k, float hz)
    {
        section.saturating = saturating;
        section.driveAmount = saturating ? d : 0.0f;
        section.bumpAmount = model == FilterModel::MOOG_LP ? 0.05f * d : 0.0f;
        section.preGain = section.bumpGain = 1.0f;
        // 303 DIODE gets unequal stage multipliers; every other ladder uses unity.
        if (model == FilterModel::DIODE_303)
            section.setParams (1.8018018f, 0.990991f, 0.8108108f, 0.7207207f);
        else
            section.setParams (1.0f, 1.0f, 1.0f, 1.0f);
        // This order matters. setFeedback limits k by feedbackLimit(), which reads the nonlinear
        // and saturating flags, so both must be set first. The cutoff goes last, after the
        // multipliers.
        section.setMode (nonlinear, 2);
        section.setFeedback (k);
        section.setCutoff (hz);
    };

    if (isClassicLadder (model))
    {
        // LP36 and LP48 cascade a second ladder with no feedback; the first ladder's k then scales
        // by 3.6 instead of 3.8.
        const bool doubled = model == FilterModel::LP36 || model == FilterModel::LP48;
        ladder (main, false, false, (doubled ? 3.6f : 3.8f) * r, fc);
        if (doubled)
            ladder (second, false, false, 0.0f, fc);
        return;
    }
    switch (model)
    {
        case FilterModel::MOOG_LP: ladder (main, true, false, 5.3333335f * r, fc * detuneFor (model)); break;
        case FilterModel::MOOG_HP: ladder (main, false, true, 4.2f * r, fc); break;
        case FilterModel::DIODE_303: ladder (main, true, false, 4.6f * r, fc * detuneFor (model)); break;
        case FilterModel::SEM: sem.set (fc, r, d); break;
        case FilterModel::MS20_LP:
        case FilterModel::MS20_HP:
            // Drive 0 .. 1 becomes a drive gain of 1 .. 3. A k of 2.73 r is limited at 2.7846
            // inside setResonance.
            ms20.setResonance (fc * detuneFor (model), 2.73f * r, model == FilterModel::MS20_HP, 1.0f + 2.0f * d, 1);
            break;
        case FilterModel::JUNO_HP:
        {
            // JUNO HP runs at the base rate, so this uses sampleRate and not the section rate.
            const auto t =
                (float) std::tan (std::numbers::pi * limit ((double) fc, 15.0, 0.45 * s.sampleRate) / s.sampleRate);
            junoCoefficient = t / (t + 1.0f);
            break;
        }
        case FilterModel::COMB_PLUS:
        // Resonance 0 gives comb feedback 0.4, and resonance 1 gives 0.97, the comb's own limit.
        case FilterModel::COMB_MINUS: comb.setFeedback (fc, 0.57f * r + 0.4f, model == FilterModel::COMB_PLUS); break;
        case FilterModel::PHASE_2: allpass.set (fc, 2); break;
        case FilterModel::PHASE_8: allpass.set (fc, 8); break;
        case FilterModel::FORMANT: formant.set (fc, r); break;
        default: break;  // PEAK and CLASSIC 12 run on the shared coefficients
    }
}

float FilterUnit::outputForKind (const FilterSettings& s, float x) noexcept
{
    const auto& y = main.outputs;
    switch (s.model)
    {
        case FilterModel::LP12: main.step (x); return y[2];
        case FilterModel::LP24: main.step (x); return y[4];
        case FilterModel::LP36:
        case FilterModel::LP48:
            main.step (x);
            // The second ladder is fed the first ladder's four-pole output. LP36 takes two more
            // poles from it (six in all) and LP48 takes four (eight in all).
            second.step (y[4]);
            return s.model == FilterModel::LP36 ? second.outputs[2] : second.outputs[4];
        // The high-pass outputs mix the stage outputs with binomial weights: 1, -2, 1 for two
        // poles and 1, -4, 6, -4, 1 for four.
        case FilterModel::HP12: main.step (x); return y[0] - 2.0f * y[1] + y[2];
        case FilterModel::HP24:
        case FilterModel::MOOG_HP: main.step (x); return y[0] - 4.0f * y[1] + 6.0f * y[2] - 4.0f * y[3] + y[4];
        case FilterModel::BP12: main.step (x); return 2.0f * (y[1] - y[2]);
        case FilterModel::BP24: main.step (x); return 4.0f * (y[2] - y[3]);
        case FilterModel::NOTCH: main.step (x); return y[0] - 2.0f * y[1] + 2.0f * y[2];
        case FilterModel::MOOG_LP:
            // The linear gain through drive and compensation is driveGain^0.25, about 1.57 at
            // drive 1. The resonance term adds make-up gain.
            main.step (x * s.driveGain);
            return y[4] * s.driveCompensation * (1.0f + 0.9f * s.resonance);
        case FilterModel::DIODE_303:
            main.step (x * s.driveGain);
            return y[4] * s.driveCompensation * (1.0f + 1.4f * s.resonance);
        case FilterModel::SEM: return sem.process (x);
        case FilterModel::MS20_LP:
        case FilterModel::MS20_HP: return ms20.process (x);
        case FilterModel::JUNO_HP:
        {
            // A trapezoidal one-pole low-pass; subtracting it from x gives the high-pass.
            const float e = (x - junoState) * junoCoefficient;
            const float out = x - (junoState + e);
            junoState += 2.0f * e;
            return out;
        }
        case FilterModel::COMB_PLUS:
        case FilterModel::COMB_MINUS: return comb.process (x);
        case FilterModel::PHASE_2:
        case FilterModel::PHASE_8: return allpass.process (x);
        case FilterModel::FORMANT: return formant.process (x);
        case FilterModel::PEAK:
        {
            auto& st = peakState;
            const float g = s.peakG, R = s.peakDamping;
            const float hp = (x - (2.0f * R + g) * st[0] - st[1]) / (1.0f + 2.0f * R * g + g * g);
            const float bp = st[0] + g * hp;
            st[0] = bp + g * hp;
            st[1] += 2.0f * g * bp;
            // Adds the band-pass to the dry signal: 0.5 times it at resonance 0, and 4.5 times at
            // resonance 1.
            return x + 0.5f * (1.0f + 8.0f * s.resonance) * bp;
        }
        case FilterModel::CLASSIC_12:
        {
            auto& st = classicState;
            const float g = s.classicG;
            // classicA = 1 / (1 + g k + g^2) solves the implicit feedback loop in closed form.
            const float e = (x - (g + s.classicK) * st[0] - st[1]) * s.classicA * g;
            const float q1 = st[0] + e;
            st[0] = q1 + e;
            const float lp = st[1] + g * q1;
            st[1] = lp + g * q1;
            return lp;
        }
        default: return x;
    }
}

float FilterUnit::processSample (const FilterSettings& s, float x) noexcept
{
    if (! std::isfinite (x))
        x = 0.0f;
    float y;
    if (filterModelOversampled (s.model))
    {
        double out = 0.0;
        for (int j = 0; j < 2; ++j)
        {
            // Two sub-samples per input sample, zero-stuffed: the first is 2x, which makes up for
            // the inserted zero, and the second is 0. Only the second output of down is kept,
            // which decimates by 2.
            const double v = up.process (j == 0 ? 2.0 * x : 0.0);
            out = down.process (outputForKind (s, (float) v));
        }
        y = (float) out;
    }
    else
    {
        y = outputForKind (s, x);
    }
    // If the output is non-finite, the whole unit is cleared and gives 0.
    if (! std::isfinite (y))
    {
        // A state gone bad would keep the channel silent or ringing: start it over.
        reset();
        return 0.0f;
    }
    return y;
}
}  // namespace Wembrix::DSP
