// One channel of the FILTER kind: its 23 models over the ladders and sections, the analog ones
// at twice the rate between 8th-order Butterworth filters. The settings the two channels share
// live in FilterSettings, owned by the slot's FILTER block.
#pragma once

#include "units/ButterworthCascade.h"
#include "units/FilterSection.h"
#include "units/FilterSections.h"

namespace Wembrix::DSP
{
// The MODEL choice, in choice order.
struct FilterModel
{
    enum : int
    {
        LP12,
        LP24,
        LP36,
        LP48,
        HP12,
        HP24,
        BP12,
        BP24,
        NOTCH,
        MOOG_LP,
        MOOG_HP,
        SEM,
        DIODE_303,
        MS20_LP,
        MS20_HP,
        JUNO_HP,
        COMB_PLUS,
        COMB_MINUS,
        PHASE_2,
        PHASE_8,
        FORMANT,
        PEAK,
        CLASSIC_12,
        count
    };
};

struct FilterSettings
{
    int model = FilterModel::LP24;
    int oversampleFactor = 2;
    double sampleRate = 48000.0, oversampledRate = 96000.0;
    float cutoffHz = 1000.0f, resonance = 0.0f, drive = 0.0f;  // as last applied
    float peakG = 0.0f, peakDamping = 1.0f;  // g and 1/Q
    float classicG = 0.0f, classicK = 100.0f, classicA = 1.0f;  // g, k, 1 / (1 + g k + g^2)
    float driveGain = 1.0f, driveCompensation = 1.0f;
    bool applied = false;

    // driveGain = 1 + 5 d, compensation = driveGain^-0.75; for 303 DIODE d = 0.65 drive + 0.35.
    void updateDriveCompensation() noexcept;
};

// Whether a model runs at twice the rate.
bool filterModelOversampled (int model) noexcept;

struct FilterUnit
{
    FilterSection main, second;
    Ms20Section ms20;
    SemSection sem;
    CombSection comb;
    AllpassChain allpass;
    FormantBank formant;
    float junoCoefficient = 0.0f, junoState = 0.0f;
    std::array<float, 2> peakState {}, classicState {};
    ButterworthCascade<4> up, down;

    // Sizes the comb (allocates), sets the section rates, clears every state and designs the
    // anti-alias filters for the oversampled rate.
    void prepare (const FilterSettings& settings);
    // Configures the sections for the shared model, cutoff, resonance and drive.
    void updateForKind (const FilterSettings& settings) noexcept;
    // One sample; a non-finite input counts as 0, a non-finite output clears the unit and gives 0.
    float processSample (const FilterSettings& settings, float x) noexcept;
    // Clears every state, the comb's buffer included.
    void reset() noexcept;
    bool finite() const noexcept;

private:
    float outputForKind (const FilterSettings& settings, float x) noexcept;
};
}  // namespace Wembrix::DSP
