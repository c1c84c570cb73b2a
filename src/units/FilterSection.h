// The four-stage ladder of the FILTER kind: trapezoidal one-pole stages with global feedback, run
// linearly, with a saturating input and feedback (MOOG HP), or with a saturating gain per stage
// solved by iteration (MOOG LP, 303 DIODE).
#pragma once

#include <array>

namespace Wembrix::DSP
{
// The Pade approximant of tanh that the analog models share; flat at +-4.97 and beyond.
float padeTanh (float x) noexcept;

struct FilterSection
{
    std::array<float, 4> stageCoefficient {};  // G1..G4
    float coefficientProduct = 0.0f;  // G
    float warped = 0.0f;  // tan(pi fc / rate)
    float cutoff = 1000.0f;
    std::array<float, 4> multipliers { 1.0f, 1.0f, 1.0f, 1.0f };
    std::array<float, 4> state {};
    std::array<float, 5> outputs {};  // y0 (input minus feedback) .. y4
    float feedback = 0.0f;  // k
    bool saturating = false;
    float driveAmount = 0.0f;
    bool nonlinear = false;
    int iterations = 2;
    float preGain = 1.0f, bumpGain = 1.0f, bumpAmount = 0.0f;
    double rate = 48000.0;

    // fc limited to 10 Hz .. 0.245 of the section's rate.
    void setCutoff (float hz) noexcept;
    // Stores the stage multipliers and re-applies the cutoff when any changed.
    void setParams (float m1, float m2, float m3, float m4) noexcept;
    // The feedback limit becomes 6 with the nonlinear or saturating flag set, else 3.8.
    void setMode (bool nonlinearStages, int iterationCount) noexcept;
    // k limited to 0 .. the limit of the current mode.
    void setFeedback (float k) noexcept;
    float feedbackLimit() const noexcept { return nonlinear || saturating ? 6.0f : 3.8f; }

    // One sample: the linear (or saturating) step, or the iterated nonlinear one; fills outputs.
    void step (float x) noexcept;
    void clear() noexcept;
    bool finite() const noexcept;

private:
    void linearStep (float x) noexcept;
    void nonlinearStep (float x) noexcept;
};
}  // namespace Wembrix::DSP
