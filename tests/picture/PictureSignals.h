// Test material for the picture: steady tones over pink-ish noise, made block by block with
// continuous phases, as a host would play it.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace Wembrix::Testing
{
class NoisePlusTones
{
public:
    struct Tone
    {
        double hz;
        float gain;  // linear amplitude
    };

    NoisePlusTones (double sampleRate, std::vector<Tone> tones, float noiseGain = 0.05f, juce::int64 seed = 2811)
        : rate (sampleRate), tones (std::move (tones)), noise (noiseGain), random (seed),
          phases (this->tones.size(), 0.0)
    {
    }

    // Fills the first two channels of buffer (n samples) with the next samples, the same on both.
    void fill (juce::AudioBuffer<float>& buffer, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            double x = 0.0;
            for (size_t t = 0; t < tones.size(); ++t)
            {
                x += tones[t].gain * std::sin (phases[t]);
                phases[t] = std::fmod (phases[t] + 2.0 * juce::MathConstants<double>::pi * tones[t].hz / rate,
                                       2.0 * juce::MathConstants<double>::pi);
            }
            const float white = random.nextFloat() * 2.0f - 1.0f;
            pink[0] = 0.99765f * pink[0] + white * 0.0990460f;
            pink[1] = 0.96300f * pink[1] + white * 0.2965164f;
            pink[2] = 0.57000f * pink[2] + white * 1.0526913f;
            const float p = (pink[0] + pink[1] + pink[2] + white * 0.1848f) * 0.25f;
            const auto sample = (float) x + noise * p;
            for (int ch = 0; ch < std::min (2, buffer.getNumChannels()); ++ch)
                buffer.setSample (ch, i, sample);
        }
    }

    // The whole signal of seconds length as a stereo buffer.
    juce::AudioBuffer<float> render (double seconds)
    {
        juce::AudioBuffer<float> buffer (2, (int) (seconds * rate));
        fill (buffer, buffer.getNumSamples());
        return buffer;
    }

private:
    double rate;
    std::vector<Tone> tones;
    float noise;
    juce::Random random;
    std::vector<double> phases;
    float pink[3] {};
};

// The tones the picture tests play: three narrow resonances over the noise.
inline std::vector<NoisePlusTones::Tone> pictureTestTones()
{
    return { { 440.0, 0.25f }, { 1800.0, 0.2f }, { 5000.0, 0.15f } };
}
}  // namespace Wembrix::Testing
