// The FILTER kind's MS-20, SEM, comb, all-pass and formant sections.
#include "units/FilterSections.h"

#include "units/FilterSection.h"
#include "units/UnitMath.h"

#include <cmath>
#include <numbers>

namespace Wembrix::DSP
{
namespace
{
// Limits hz to lo .. hiFraction of the rate, then returns the prewarped tan(pi fc / rate). The
// upper fraction keeps the angle below pi/2, where tan runs away: 0.245 gives at most 0.77 rad and
// 0.45 gives 1.41 rad. For example, 1 kHz at 48 kHz gives about 0.0655.
float warpedOf (double hz, double lo, double hiFraction, double rate) noexcept
{
    return (float) std::tan (std::numbers::pi * limit (hz, lo, hiFraction * rate) / rate);
}
}  // namespace

void Ms20Section::setResonance (float hz, float k, bool highPassMode, float drive, int iterationCount) noexcept
{
    const float t = warpedOf (hz, 10.0, 0.245, rate);
    // The trapezoidal one-pole gain t / (1 + t) always lies between 0 and 1; t = 0.0655 gives c of
    // about 0.0615.
    coefficient = t / (1.0f + t);
    feedback = limit (k, 0.0f, 2.7846f);
    highPass = highPassMode;
    // A drive below 1 is raised to 1, so the inverse is at most 1 and never divides by zero.
    driveGain = std::max (drive, 1.0f);
    inverseDriveGain = 1.0f / driveGain;
    iterations = iterationCount;
}

void Ms20Section::clear() noexcept
{
    state.fill (0.0f);
    lastOutput = residual = 0.0f;
}

float Ms20Section::process (float x) noexcept
{
    const float c = coefficient;
    // The first one-pole in trapezoidal form: a is its low-pass output, and its state moves by
    // twice the error. In high-pass mode the loop input is x - a instead.
    const float e1 = (x - state[0]) * c;
    const float a = state[0] + e1;
    state[0] = a + e1;
    const float input = highPass ? x - a : a;

    const float G = c;
    // h and q come from stored state alone, so the argument that shaped() builds is affine in u.
    // That lets the implicit loop equation u = input + shaped(u) be solved anew each sample.
    const float h = state[1] * (1.0f - G), q = state[2] * (1.0f - G);
    const float H = highPass ? -h : h, M = highPass ? q : -q;
    const float L = highPass ? G : 1.0f - G, P = highPass ? 1.0f - G : G;
    const float k = feedback, m = driveGain;
    auto shaped = [&] (float uu) { return padeTanh (k * m * (L * H + M + L * P * uu)) * inverseDriveGain; };

    // The first guess replaces tanh by its argument, which gives u = input + k(LH + M) + kLP u.
    // Solving that for u gives this line. The floor of 0.05 keeps a loop gain near 1 from dividing
    // by almost zero.
    float u = (k * (L * H + M) + input) / std::max (1.0f - k * L * P, 0.05f);
    float v = shaped (u);
    for (int i = 0; i < iterations; ++i)
    {
        // A Newton step on u - input - v. Since m v is the tanh itself, the slope is 1 - (1 -
        // tanh^2) k L P, with the same 0.05 floor.
        u -= (u - input - v) / std::max (1.0f - (1.0f - (m * v) * (m * v)) * k * L * P, 0.05f);
        v = shaped (u);
    }
    // This is what remains of the loop equation after the iterations.
    residual = u - input - v;

    // The solved u drives the second and third one-poles. Only their states carry over, and they
    // feed h and q on the next sample.
    const float e2 = (u - state[1]) * G;
    const float low = state[1] + e2;
    state[1] += 2.0f * e2;
    const float out = highPass ? u - low : low;
    const float e3 = (out - state[2]) * G;
    state[2] += 2.0f * e3;
    if (! std::isfinite (out))
    {
        clear();
        return 0.0f;
    }
    lastOutput = out;
    return out;
}

void SemSection::set (float cutoffHz, float resonance, float drive) noexcept
{
    g = warpedOf (cutoffHz, 10.0, 0.45, rate);
    // The resonance becomes 1 / Q limited to 0.5 .. 4.5. Resonance 0 gives damping 2, and
    // resonance 1 gives about 0.222.
    damping = 1.0f / limit (4.0f * resonance + 0.5f, 0.5f, 4.5f);
    morph = drive;
}

float SemSection::process (float x) noexcept
{
    auto& s = state;
    const float R = damping;
    // The state-variable high-pass is solved directly, dividing by 1 + 2Rg + g^2, so no iteration
    // is needed.
    const float hp = (x - (2.0f * R + g) * s[0] - s[1]) / (1.0f + 2.0f * R * g + g * g);
    const float bp = s[0] + g * hp;
    s[0] = bp + g * hp;
    const float lp = s[1] + g * bp;
    s[1] = lp + g * bp;
    const float notch = lp + hp;
    const float a = morph;
    // A morph of 0 gives low-pass, 0.5 gives notch and 1 gives high-pass, with linear crossfades
    // between them. For example, 0.25 is half low-pass and half notch.
    const float out =
        a < 0.5f ? (1.0f - 2.0f * a) * lp + 2.0f * a * notch : (2.0f - 2.0f * a) * notch + (2.0f * a - 1.0f) * hp;
    if (std::isfinite (out))
        return out;
    s.fill (0.0f);  // a state gone bad starts over
    return 0.0f;
}

void CombSection::prepare (double sampleRate)
{
    rate = sampleRate;
    // At 48 kHz this gives 2640 + 4 = 2644 samples.
    buffer.assign ((size_t) ((int) (0.055 * sampleRate) + 4), 0.0f);
    clear();
}

void CombSection::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    damping = 0.0f;
    writeIndex = 0;
}

void CombSection::setFeedback (float hz, float amount, bool positive) noexcept
{
    const auto length = (float) buffer.size();
    // The delay is one period of hz, with hz at least 18 Hz, and is limited to 2 .. size - 3. For
    // example, 1 kHz at 48 kHz gives 48 samples, while 18 Hz (2666.7) is clipped to 2641.
    delay = std::max (2.0f, std::min ((float) rate / std::max (hz, 18.0f), length - 3.0f));
    const float f = limit (amount, 0.0f, 0.97f);
    feedback = positive ? f : -f;
}

float CombSection::process (float x) noexcept
{
    const int size = (int) buffer.size();
    if (size == 0)
        return x;
    if (writeIndex < 0 || writeIndex >= size)
        writeIndex = 0;
    // delay never exceeds size - 3, so one wrap is enough.
    float position = (float) writeIndex - delay;
    if (position < 0.0f)
        position += (float) size;
    auto i0 = (int) position;
    const float fraction = position - (float) i0;
    i0 = i0 % size;
    const int i1 = i0 + 1 < size ? i0 + 1 : 0;
    const float out = buffer[(size_t) i0] + fraction * (buffer[(size_t) i1] - buffer[(size_t) i0]);
    // A one-pole low-pass on the read value. Only this damped signal is fed back, which dulls each
    // repeat.
    damping += (out - damping) * 0.35f;
    const float written = damping * feedback + x;
    // Each stored sample is limited to +-8, and a non-finite one is stored as 0.
    buffer[(size_t) writeIndex] = std::isfinite (written) ? limit (written, -8.0f, 8.0f) : 0.0f;
    writeIndex = writeIndex + 1 < size ? writeIndex + 1 : 0;
    return out;
}

void AllpassChain::set (float cutoffHz, int stageCount) noexcept
{
    const float t = warpedOf (cutoffHz, 20.0, 0.45, rate);
    coefficient = (t - 1.0f) / (t + 1.0f);
    stages = std::clamp (stageCount, 1, 8);
}

float AllpassChain::process (float x) noexcept
{
    const float c = coefficient;
    for (int i = 0; i < stages; ++i)
    {
        auto& s = state[(size_t) i];
        // Each stage is a first-order all-pass: y = c x + s, then s = x - c y.
        const float y = c * x + s;
        s = x - c * y;
        x = y;
    }
    if (std::isfinite (x))
        return x;
    state.fill (0.0f);  // a state gone bad starts over
    return 0.0f;
}

void FormantBank::set (float cutoffHz, float resonance) noexcept
{
    static constexpr float vowels[5][3] = {
        { 730.0f, 1090.0f, 2440.0f }, { 530.0f, 1840.0f, 2480.0f }, { 270.0f, 2290.0f, 3010.0f },
        { 570.0f, 840.0f, 2410.0f },  { 300.0f, 870.0f, 2240.0f },
    };
    static constexpr float gains[3] = { 1.0f, 0.55f, 0.28f };
    // The vowel position runs from 0 at 60 Hz to 4 at 12 kHz on a log scale, and 3.999 keeps row +
    // 1 in range. For example, 1 kHz gives 4 x 2.813 / 5.298 = 2.124, which is row 2 blended 0.124
    // toward row 3.
    const float p = limit (4.0f * std::log (cutoffHz / 60.0f) / std::log (200.0f), 0.0f, 3.999f);
    const auto row = (size_t) p;
    const float f = p - (float) row;
    // Resonance 0 gives k of about 0.333, and resonance 1 gives about 0.0588.
    const float k = 1.0f / (14.0f * resonance + 3.0f);
    for (size_t i = 0; i < 3; ++i)
    {
        const float hz = vowels[row][i] + f * (vowels[row + 1][i] - vowels[row][i]);
        bands[i].g = warpedOf (hz, 40.0, 0.45, rate);
        bands[i].k = k;
        bands[i].gain = gains[i];
    }
}

float FormantBank::process (float x) noexcept
{
    float sum = 0.0f;
    for (auto& b : bands)
    {
        auto& s = b.state;
        const float hp = (x - (2.0f * b.k + b.g) * s[0] - s[1]) / (1.0f + 2.0f * b.k * b.g + b.g * b.g);
        const float bp = s[0] + b.g * hp;
        s[0] = bp + b.g * hp;
        s[1] += 2.0f * b.g * bp;
        // Each band's band-pass is weighted by its gain and by 1 / (2k), so narrower bands come
        // out louder, and then by 0.25.
        sum += bp * b.gain / (2.0f * b.k) * 0.25f;
    }
    return sum;
}
}  // namespace Wembrix::DSP
