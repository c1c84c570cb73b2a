// The reverb's SPRING mode: two springs, each a recirculating delay line whose loop runs through a
// cascade of second-order allpass sections (220 Hz to 3.4 kHz, the dispersion behind a spring's
// chirp), a damping low-pass and a slow high-pass; the slightly longer second spring gives the
// right channel.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace Wembrix::DSP
{
class SpringEngine
{
public:
    static constexpr int maxSections = 48;

    // Sizes both lines to 4 + trunc(0.25 fs) zeroed samples, clears and configures the defaults.
    // Allocates: message thread only.
    void prepare (double sampleRate);

    // Spring lengths (size, width), feedback (decay), section count (boing) and damping (damp),
    // each 0..1. The section coefficients follow boing without clearing the section states.
    void configure (float size, float decay, float boing, float damp, float width) noexcept;

    // Zeroes both lines, every section state, the filter states and the write index.
    void clearBuffers() noexcept;

    // The pure wet signal, in place: channel 0 left spring, channel 1 (when present) right spring.
    void process (juce::AudioBuffer<float>& wet) noexcept;

    using Chain = std::array<std::array<double, 2>, maxSections>;

    double sampleRate = 48000.0;
    std::array<std::vector<float>, 2> lines;
    int write = 0;
    std::array<int, 2> delays { 16, 16 };
    std::array<Chain, 2> chains {};
    std::array<double, maxSections> sectionK {}, sectionL {};
    int sections = 4;
    std::array<float, 2> lowPass {}, slow {};
    float feedback = 0.55f, damping = 0.5f, slowCoefficient = 0.012f;

private:
    void designSections (int count);
    int designedSections = -1;
    double designedRate = 0.0;
};
}  // namespace Wembrix::DSP
