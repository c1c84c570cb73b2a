// DRIVE processing: the tube pre-stage, the oversampled shapers and the tone and DC stages.
#include "units/DriveUnit.h"

#include "units/SampleRate.h"
#include "units/UnitMath.h"

#include <cmath>

namespace Wembrix::DSP
{
namespace
{
constexpr double ln2 = 0.6931471805599453;
constexpr double overdriveNorm = 1.0416666666666667;  // 1 / 0.96

// Computes log(cosh x), the integral of tanh, without overflowing cosh for large |x|.
double logCosh (double x) noexcept
{
    const double a = std::abs (x);
    return a + std::log1p (std::exp (-2.0 * a)) - ln2;
}

// Zero counts as positive.
double sign (double x) noexcept { return x < 0.0 ? -1.0 : 1.0; }

bool channelFinite (const DriveChannel& c) noexcept
{
    const auto& s = c.shaper;
    return allFinite (c.toneLowPass, c.tapeTone, c.dcFollower, c.tapeEnvelope, c.tubeSag, c.tubeGain, c.tubeEnvelope,
                      s.previous, s.slew, s.ironSmoothed, s.ironPreviousShaped, s.ironPreviousSmoothed,
                      s.tapePositions[0], s.tapePositions[1], s.tapePositions[2])
        && c.up.finite() && c.down1.finite() && c.down2.finite();
}
}  // namespace

double driveCurve (int type, double x) noexcept
{
    switch (type)
    {
        case DriveUnit::TUBE:
        {
            // The positive side is steeper than the negative side, and dividing by k keeps a slope
            // of 1 at zero.
            const double k = x >= 0.0 ? 1.15 : 0.82;
            return std::tanh (k * x) / k;
        }
        case DriveUnit::OVERDRIVE:
        {
            const double a = std::abs (x);
            double y = 0.96;
            if (a < 0.6)
                y = a;
            else if (a < 1.2)
            {
                const double q = (a - 0.6) / 0.6;
                y = 0.6 + 0.6 * q / (1.0 + q * q);
            }
            // Scaled by 1 / 0.96, the 0.96 ceiling becomes 1.
            return sign (x) * y * overdriveNorm;
        }
        case DriveUnit::FUZZ: return x >= 0.0 ? std::tanh (6.0 * x) : 0.55 * std::tanh (2.2 * x);
        case DriveUnit::FOLD:
        {
            // Shifts x into [−1, 3) with period 4, then folds it into a triangle; for example, x =
            // 1.5 gives r = 1.5 and an output of 0.5.
            const double r = x - 4.0 * std::floor ((x + 1.0) / 4.0);
            return r < 1.0 ? r : 2.0 - r;
        }
        case DriveUnit::RECTIFY: return std::tanh (2.0 * std::abs (x) - 0.5);
        case DriveUnit::SATURATE: return std::tanh (x);
        case DriveUnit::DIODE: return x >= 0.0 ? 1.0 - std::exp (-1.75 * x) : -0.93 * (1.0 - std::exp (1.45 * x));
        default: return x;
    }
}

// These are the integrals of the curves above. shape() differences them to average a curve between
// two successive inputs.
double driveCurveIntegral (int type, double x) noexcept
{
    switch (type)
    {
        // logCosh(kx) / k² has the derivative tanh(kx) / k; 1.3225 and 0.6724 are 1.15² and 0.82².
        case DriveUnit::TUBE: return x >= 0.0 ? logCosh (1.15 * x) / 1.3225 : logCosh (0.82 * x) / 0.6724;
        case DriveUnit::OVERDRIVE:
        {
            const double a = std::abs (x);
            if (a < 0.6)
                return overdriveNorm * a * a / 2.0;
            if (a < 1.2)
            {
                const double q = (a - 0.6) / 0.6;
                return overdriveNorm * (0.18 * std::log1p (q * q) + 0.6 * (a - 0.6) + 0.18);
            }
            return overdriveNorm * (0.96 * (a - 1.2) + 0.6647664925007902);
        }
        case DriveUnit::FUZZ: return x >= 0.0 ? logCosh (6.0 * x) / 6.0 : 0.25 * logCosh (2.2 * x);
        case DriveUnit::FOLD:
        {
            const double r = x - 4.0 * std::floor ((x + 1.0) / 4.0);
            // Both branches give 0.5 at r = 1, so the integral is continuous across the fold.
            return r < 1.0 ? r * r / 2.0 : 2.0 * r - r * r / 2.0 - 1.0;
        }
        case DriveUnit::RECTIFY:
        {
            // b0 equals logCosh(0.5) / 2, so both branches are 0 at x = 0 and meet there.
            const double b0 = (std::log1p (std::exp (-1.0)) + 0.5 - ln2) / 2.0;
            return x >= 0.0 ? logCosh (2.0 * x - 0.5) / 2.0 - b0 : b0 - logCosh (-2.0 * x - 0.5) / 2.0;
        }
        case DriveUnit::SATURATE: return logCosh (x);
        case DriveUnit::DIODE:
            // Both branches are 0 at x = 0.
            return x >= 0.0 ? (std::exp (-1.75 * x) - 1.0) / 1.75 + x
                            : -0.93 * (x - (std::exp (1.45 * x) - 1.0) / 1.45);
        default: return x * x / 2.0;
    }
}

int DriveUnit::oversamplingOf (int type) noexcept
{
    switch (type)
    {
        case TAPE:
        case IRON:
        case SLEW: return 4;
        case FUZZ:
        case FOLD: return 16;
        case TUBE:
        case OVERDRIVE:
        case RECTIFY:
        case SATURATE:
        case DIODE: return 8;
        default: return 1;
    }
}

void DriveUnit::prepare (double fs)
{
    sampleRate = validRate (fs);
    // The sag leaks over roughly 80 ms. The envelope has a 3 ms time constant, and the gain moves
    // with a 12 ms attack and a 400 ms release.
    sagLeak = (float) (1.0 / (0.08 * sampleRate));
    envCoeff = (float) (1.0 - std::exp (-1.0 / (0.003 * sampleRate)));
    attackCoeff = (float) (1.0 - std::exp (-1.0 / (0.012 * sampleRate)));
    releaseCoeff = (float) (1.0 - std::exp (-1.0 / (0.4 * sampleRate)));
    for (auto& c : channels)
        clearChannel (c);
}

void DriveUnit::clearChannel (DriveChannel& c) noexcept { c = DriveChannel {}; }

// Anti-imaging and decimation filters run at factor × rate, with a cutoff of min(0.4 rate, 19500);
// for example, 48000 × 8 gives 19200 Hz. previousSet is cleared so the averaging restarts without
// a stale input.
void DriveUnit::redesign (DriveChannel& c, int factor) noexcept
{
    const double rate = factor * sampleRate;
    const double fc = std::min (0.4 * sampleRate, 19500.0);
    c.up.design (fc, rate);
    c.down1.design (fc, rate);
    c.down2.design (fc, rate);
    // The tape positions decay toward zero with a time constant of about 30 ms.
    c.shaper.tapeLeak = (float) (1.0 - 1.0 / std::max (0.03 * rate, 1.0));
    c.shaper.previousSet = false;
    ironCoeff = 2.0 * std::numbers::pi * 180.0 / rate;
    slewCoeff = (float) (6000.0 / rate);
    c.designedFactor = factor;
}

double DriveUnit::shape (DriveChannel& ch, double v, double d, double c) noexcept
{
    auto& s = ch.shaper;
    switch (type)
    {
        case TAPE:
        {
            // Each of the three positions follows u only when u leaves a band of its half width,
            // which gives play. The positions then leak toward zero.
            const double u = (1.0 + 8.0 * drive) * v + c;
            constexpr float halfWidths[3] = { 0.04f, 0.12f, 0.26f };
            for (size_t i = 0; i < 3; ++i)
            {
                float& p = s.tapePositions[i];
                const float w = halfWidths[i];
                if ((float) u > p + w)
                    p = (float) u - w;
                else if ((float) u < p - w)
                    p = (float) u + w;
                p *= s.tapeLeak;
            }
            const auto& p = s.tapePositions;
            const double y = 0.65 * (0.5 * p[0] + 0.32 * p[1] + 0.18 * p[2]) + 0.55 * u;
            const double r = y >= 0.0 ? 0.76 : 0.88;
            return std::tanh (r * y) / r;
        }
        case IRON:
        {
            const double u = (1.0 + 8.0 * drive) * v + c;
            // A one-pole low-pass of about 180 Hz. e compares how much the tanh-shaped value moved
            // with how much the smoothed value moved, scaled by the coefficient and clamped to ±2.
            s.ironSmoothed += ironCoeff * (u - s.ironSmoothed);
            const double w = std::tanh (0.55 * s.ironSmoothed) / 0.55;
            const double e =
                limit ((w - s.ironPreviousShaped - (s.ironSmoothed - s.ironPreviousSmoothed)) / ironCoeff, -2.0, 2.0);
            s.ironPreviousShaped = w;
            s.ironPreviousSmoothed = s.ironSmoothed;
            return u + 2.0 * e;
        }
        case SLEW:
            // Because |tanh| < 1, the state moves by less than slewCoeff per oversampled sample,
            // which bounds its slope.
            s.slew += slewCoeff * (float) std::tanh (2.5 * (0.15 * d * v + c - s.slew));
            return std::tanh (0.3 * s.slew) / 0.3;
        case TUBE:
        case OVERDRIVE:
        case FUZZ:
        case FOLD:
        case RECTIFY:
        case SATURATE:
        case DIODE:
        {
            // Indexed by the type value; only the seven curve types reach this table.
            constexpr double gains[] = { 1.0, 0.0, 1.0, 2.5, 0.5, 0.6, 1.0, 0.8 };
            const double u = gains[type] * d * v + (type == FUZZ ? 1.5 * c : c);
            // On the first sample after a redesign or clear, previous equals u, so the zero-delta
            // branch is taken.
            if (! s.previousSet)
            {
                s.previous = u;
                s.previousSet = true;
            }
            const double delta = u - s.previous;
            // The divided difference of the integral is the curve's mean over [previous, u]. Below
            // 1e-5 the division would be unstable, so the curve at the midpoint is used instead.
            const double y = std::abs (delta) > 1e-5
                ? (driveCurveIntegral (type, u) - driveCurveIntegral (type, s.previous)) / delta
                : driveCurve (type, (u + s.previous) / 2.0);
            s.previous = u;
            return y;
        }
        default: return v;
    }
}

float DriveUnit::process (float x, int channel) noexcept
{
    if (drive <= 0.001f)
        return x;
    if (! std::isfinite (x))
        x = 0.0f;
    auto& ch = channels[(size_t) std::clamp (channel, 0, 1)];
    // The bias offset reaches ±0.35 at full DRIVE, and the pre-gain d runs from 1 to 25.
    float c = 0.35f * bias * drive;
    float d = 1.0f + 24.0f * drive;

    if (type == TUBE)
    {
        // Sag builds only while d·x + c − sag exceeds 2, is capped at 3 and leaks back; it is then
        // subtracted from the bias.
        ch.tubeSag = std::min (
            3.0f, ch.tubeSag + 6.5e-5f * std::max (0.0f, d * x + c - ch.tubeSag - 2.0f) - ch.tubeSag * sagLeak);
        c -= ch.tubeSag;
        ch.tubeEnvelope += (std::min (1.5f, std::abs (x) * (1.0f + 3.0f * drive)) - ch.tubeEnvelope) * envCoeff;
        // The target gain falls to 0.86 once the envelope reaches 1 / 1.4. The gain drops toward
        // it at the attack rate and recovers at the release rate.
        const float target = 1.0f - 0.14f * std::min (1.0f, 1.4f * ch.tubeEnvelope);
        ch.tubeGain += (target - ch.tubeGain) * (ch.tubeGain > target ? attackCoeff : releaseCoeff);
        d *= 0.65f + 0.35f * ch.tubeGain;
    }

    const int factor = oversamplingOf (type);
    if (factor != ch.designedFactor)
        redesign (ch, factor);

    double out = 0.0;
    for (int i = 0; i < factor; ++i)
    {
        // Zero-stuffing: only the first sub-sample carries factor × x, which restores the level
        // after the low-pass. Only the last sub-sample's output is kept.
        const double v = ch.up.process (i == 0 ? (double) factor * x : 0.0);
        out = ch.down2.process (ch.down1.process (shape (ch, v, d, c)));
    }

    auto y = (float) out;
    if (type == TAPE)
    {
        // Fast rise and slow fall. The tape low-pass darkens as the level and DRIVE grow, but k
        // stays at least 0.1.
        ch.tapeEnvelope += (std::abs (y) - ch.tapeEnvelope) * (std::abs (y) > ch.tapeEnvelope ? 0.02f : 0.0008f);
        const float k = limit (0.85f - 0.55f * ch.tapeEnvelope * drive, 0.1f, 0.85f);
        ch.tapeTone += (y - ch.tapeTone) * k;
        y = ch.tapeTone;
    }
    else if (type == TUBE)
    {
        y *= 0.85f + 0.15f * ch.tubeGain;
    }

    // The very slow follower tracks the mean, which is then removed.
    ch.dcFollower += (y - ch.dcFollower) * 0.0004f;
    const float centred = y - ch.dcFollower;
    ch.toneLowPass += (0.02f + 0.9f * tone) * (centred - ch.toneLowPass);
    // TONE 0 keeps only a low-pass with coefficient 0.02, while TONE 1 passes the centred signal.
    // Dividing by 1 + 1.6 × DRIVE gives, for example, ÷2.6 at full drive.
    const float result = (ch.toneLowPass + tone * (centred - ch.toneLowPass)) / (1.0f + 1.6f * drive);
    if (! std::isfinite (result))
    {
        // A state gone bad would keep the channel silent: start it over.
        clearChannel (ch);
        return 0.0f;
    }
    return result;
}

void DriveUnit::process (UnitChunk& chunk) noexcept
{
    drive = clamp01 (chunk.macro (0));
    tone = clamp01 (chunk.macro (1));
    type = choiceIndex (chunk.macro (2), 10);
    // BIAS 0.5 gives no offset; 0 and 1 give −1 and +1.
    bias = limit ((chunk.macro (3) - 0.5f) * 2.0f, -1.0f, 1.0f);
    const float mix = chunk.macro (4);
    if (drive <= 0.001f)
        return;  // the unit passes its input, so the blend does too
    // Checked once per chunk, before any sample, so a bad state never reaches this chunk's output.
    for (auto& c : channels)
        if (! channelFinite (c))
            clearChannel (c);

    for (int i = 0; i < chunk.numSamples; ++i)
    {
        const float x = chunk.left[i];
        // MIX blends linearly between the input and the driven sample.
        chunk.left[i] = x + mix * (process (x, 0) - x);
    }
    if (chunk.stereo)
        for (int i = 0; i < chunk.numSamples; ++i)
        {
            const float x = chunk.right[i];
            chunk.right[i] = x + mix * (process (x, 1) - x);
        }
}
}  // namespace Wembrix::DSP
