// The plate tank behind the reverb's PLATE and CLOUD modes: a band-width low-pass and eight input
// diffusers feed a figure-eight tank of two halves (modulated allpass, delay, three-band decay,
// allpass, delay, each half feeding the other), read as stereo from fourteen fixed taps. Line
// lengths and taps are those of the classic plate layout at 29761 Hz, scaled to the running rate.
#pragma once

#include "units/ReverbLine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace Wembrix::DSP
{
class ReverbLineBank
{
public:
    // Written by the engine before each call.
    struct Values
    {
        float size = 1.0f;  // 0.15..1
        float decay = 0.5f, high = 0.5f, modulation = 0.0f, width = 1.0f;  // 0..1
        float low = 1.0f;  // 0.25..3
        float diffusion = 1.0f;  // 0..1.2
    };

    // The per-block coefficients the values give.
    struct Coefficients
    {
        float g, k;  // mid-band decay gain, modulated allpass coefficient
        float gLow, gHigh;  // low- and high-band decay gains
        float bandWidth, c250, c3500;  // one-pole coefficients
        std::array<float, 8> diffusers;
        double sizeScale, excursion;  // of the modulated lengths; excursion in samples
    };
    Coefficients coefficients() const noexcept;

    // Sizes and zeroes every line for the rate, stores the nominal lengths and taps and seeds the
    // modulation. Allocates: message thread only.
    void prepareBanks (double sampleRate);

    // Zeroes the lines and their indices, the band splits, the modulation and the band-width state.
    // The cross-feed values stay.
    void resetSubFilters() noexcept;

    bool prepared() const noexcept { return halves[0].delay1.length() > 0; }

    // The pure wet signal of the two wet channels, in place.
    void processTank (juce::AudioBuffer<float>& wet) noexcept;

    struct Half
    {
        ReverbLine modulated, delay1, allpass2, delay2;
        double nominal = 4.0;  // of the modulated allpass
        float low250 = 0.0f, low3500 = 0.0f;
        float smoothed = 0.0f, target = 0.0f;
        double counter = 0.0, period = 1.0;
    };

    double sampleRate = 48000.0;
    std::array<ReverbLine, 8> inputDiffusers;
    std::array<Half, 2> halves;
    std::array<float, 2> crossFeed {}, halfOutput {};
    float bandWidthState = 0.0f;
    std::array<int, 7> taps {};
    Values values;
    juce::Random random;

private:
    void recoverIfNotFinite() noexcept;
};
}  // namespace Wembrix::DSP
