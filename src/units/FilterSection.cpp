// The FILTER kind's ladder.
#include "units/FilterSection.h"

#include "units/UnitMath.h"

#include <cmath>
#include <numbers>

namespace Wembrix::DSP
{
// Odd rational approximation of tanh; at the ±4.97 limit it is about ±1.00001, so larger inputs
// flatten there.
float padeTanh (float x) noexcept
{
    const float c = limit (x, -4.97f, 4.97f);
    const float c2 = c * c;
    return c * (((c2 + 378.0f) * c2 + 17325.0f) * c2 + 135135.0f)
        / (((28.0f * c2 + 3150.0f) * c2 + 62370.0f) * c2 + 135135.0f);
}

void FilterSection::setCutoff (float hz) noexcept
{
    cutoff = hz;
    // Limited to 10 Hz..0.245 of rate and prewarped; each stage gets G = gm/(1 + gm), and their
    // product is the four stages' instantaneous gain used by the feedback solve.
    const double fc = limit ((double) hz, 10.0, 0.245 * rate);
    warped = (float) std::tan (std::numbers::pi * fc / rate);
    coefficientProduct = 1.0f;
    for (size_t i = 0; i < 4; ++i)
    {
        const float tm = warped * multipliers[i];
        stageCoefficient[i] = tm / (1.0f + tm);
        coefficientProduct *= stageCoefficient[i];
    }
}

void FilterSection::setParams (float m1, float m2, float m3, float m4) noexcept
{
    const std::array<float, 4> next { m1, m2, m3, m4 };
    // Equal multipliers skip the tan recalculation.
    if (next == multipliers)
        return;
    multipliers = next;
    setCutoff (cutoff);
}

void FilterSection::setMode (bool nonlinearStages, int iterationCount) noexcept
{
    nonlinear = nonlinearStages;
    iterations = std::clamp (iterationCount, 1, 4);
    // The stored feedback is re-limited by feedbackLimit() whenever the mode changes.
    setFeedback (feedback);
}

void FilterSection::setFeedback (float k) noexcept { feedback = limit (k, 0.0f, feedbackLimit()); }

void FilterSection::clear() noexcept
{
    state.fill (0.0f);
    outputs.fill (0.0f);
}

bool FilterSection::finite() const noexcept
{
    return allFinite (state[0], state[1], state[2], state[3], outputs[0], outputs[1], outputs[2], outputs[3],
                      outputs[4]);
}

void FilterSection::step (float x) noexcept
{
    if (nonlinear)
        nonlinearStep (x);
    else
        linearStep (x);
}

void FilterSection::linearStep (float x) noexcept
{
    const auto& g = stageCoefficient;
    const auto& s = state;
    // sum is what the last stage would output for zero input, each state weighted by the later
    // stages' G.
    const float sum = s[0] * (1.0f - g[0]) * g[1] * g[2] * g[3] + s[1] * (1.0f - g[1]) * g[2] * g[3]
        + s[2] * (1.0f - g[2]) * g[3] + s[3] * (1.0f - g[3]);
    const float a = driveAmount;
    if (saturating)
    {
        // Input drive: tanh with gain 1 + 5a plus an even, asymmetric bump that fades for large l.
        const float l = (1.0f + 5.0f * a) * x;
        x = std::tanh (l) + 0.05f * a * l * l * std::exp (-l * l);
    }
    // Solves y4 = P(x − k·y4) + sum exactly as k·y4 = k(Px + sum)/(1 + kP), removing the
    // one-sample feedback delay; the tanh that follows makes it approximate when saturating.
    float f = feedback * (coefficientProduct * x + sum) / (coefficientProduct * feedback + 1.0f);
    if (saturating)
        f = std::tanh ((1.0f + 3.0f * a) * f);

    outputs[0] = x - f;
    float input = outputs[0];
    for (size_t i = 0; i < 4; ++i)
    {
        // Trapezoidal one-pole: output s + v, state advanced by 2v.
        const float v = (input - state[i]) * g[i];
        outputs[i + 1] = state[i] + v;
        state[i] += 2.0f * v;
        input = outputs[i + 1];
    }
    // A non-finite output clears the whole ladder.
    if (! std::isfinite (outputs[4]))
        clear();
}

void FilterSection::nonlinearStep (float x) noexcept
{
    const float b = preGain;
    // Adds an even-order bump to the input before the ladder.
    if (bumpAmount > 0.0f)
    {
        const float c = b * x;
        x += bumpAmount * c * c * std::exp (-c * c) * bumpGain;
    }
    // The gain factor of the stage saturation: z S(z) = T(b z) / b.
    auto gainOf = [b] (float z)
    {
        const float bz = b * std::abs (z);
        // The series form for tiny inputs avoids 0/0.
        return bz <= 1e-4f ? 1.0f - bz * bz / 3.0f : padeTanh (bz) / bz;
    };
    const auto& g = stageCoefficient;
    const float B = (1.0f - g[0]) * state[0], C = (1.0f - g[1]) * state[1], D = (1.0f - g[2]) * state[2],
                E = (1.0f - g[3]) * state[3];
    // The previous sample's stage inputs are the starting point of the iteration.
    float u = outputs[0], v = outputs[1], w = outputs[2], A = outputs[3];
    float m = 1.0f, o = 1.0f, r = 1.0f, t = 1.0f;
    const float k = feedback;
    // Fixed-point iteration: stage gains come from the last input estimates, then the linear
    // feedback equation is solved for u with those gains.
    for (int i = 0; i < iterations; ++i)
    {
        m = gainOf (u);
        o = gainOf (v);
        r = gainOf (w);
        t = gainOf (A);
        u = (x - k * ((((g[1] * o * B + C) * g[2] * r + D) * g[3] * t) + E))
            / (1.0f + k * g[0] * m * g[1] * o * g[2] * r * g[3] * t);
        v = g[0] * m * u + B;
        w = g[1] * o * v + C;
        A = g[2] * r * w + D;
    }
    outputs[0] = u;
    // The final pass applies the last iteration's gains to each stage input.
    const float gains[4] = { m, o, r, t };
    float input = u;
    for (size_t i = 0; i < 4; ++i)
    {
        const float e = (input * gains[i] - state[i]) * g[i];
        outputs[i + 1] = state[i] + e;
        state[i] += 2.0f * e;
        input = outputs[i + 1];
    }
    if (! std::isfinite (outputs[4]))
        clear();
}
}  // namespace Wembrix::DSP
