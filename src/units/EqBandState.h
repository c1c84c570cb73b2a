// The running state of one EQ band inside the engine: the filter states of the audio and key paths,
// the glided design values, the designs of both channels, and the detector and gain computer of
// the band's dynamics; plus the engine's modulation sources (two LFOs and an envelope follower).
#pragma once

#include "units/EqFilter.h"

#include <array>
#include <cstdint>

namespace Wembrix::DSP::CorvaneEQ
{
struct BandState
{
    using ChannelStates = std::array<std::array<double, 2>, EqFilter::maxSections>;
    using SectionStates = std::array<ChannelStates, 2>;

    SectionStates audio {};  // [channel][section] integrator states
    SectionStates key {};
    std::array<double, 2> tiltStates {};
    double glideLogFreq = 0.0, glideGainDb = 0.0, glideLogQ = 0.0;
    uint8_t glideSet = 0;
    int32_t type = 0, slope = 0;
    uint8_t keyed = 0;
    int32_t target = 0;
    double power = 1e-10;
    double surroundPower = 1e-10;
    std::array<std::array<double, 2>, 2> adaptiveStates {};
    EqFilter::Section adaptiveSection;
    double adaptiveFreq = 0.0, adaptiveRate = 0.0;
    uint8_t adaptive = 0;
    double levelDb = -100.0;
    double dynamicDb = 0.0;
    float ratio = 1.0f, threshold = -20.0f, attack = -1.0f, release = -1.0f;
    double attackCoef = 0.9, releaseCoef = 0.99;
    EqFilter left;
    double designRate = 0.0;  // 0 forces a redesign
    EqFilter right;
    double rightGainDb = 0.0;
    uint8_t hasRightDesign = 0;
    std::array<double, 2> bandSignal {};  // what section 0 left for the detector, per channel

    // Whether the band does anything: a design with sections or a tilt.
    bool runs() const noexcept { return left.count > 0 || left.isTilt != 0; }
    // One sample of one channel through the band (channel 1 on the right design when there is
    // one); sets that channel's band signal.
    double filterSample (int channel, double x) noexcept;
    // The band signal of one key sample, on the key states.
    double keySample (int channel, double x) noexcept;
    // One sample of the adaptive band-pass on a channel; returns its scaled output.
    double adaptiveSample (int channel, double x) noexcept;
    // Clears one channel's audio integrator and tilt states.
    void clearAudio (int channel) noexcept;
    // Detector, glide and design back to their starting values; audio states kept.
    void resetDetector() noexcept;

private:
    // A design's sections on one channel's states; d takes section 0's band signal.
    double runCascade (const EqFilter& design, ChannelStates& states, double x, double& d) const noexcept;
};

struct Modulation
{
    float lfo1Rate = 1.0f, lfo2Rate = 0.25f;
    int32_t lfo1Shape = 0, lfo2Shape = 0;  // 0 SINE, 1 TRI, 2 SAW, 3 SQUARE, 4 RANDOM
    float envAttackMs = 10.0f, envReleaseMs = 200.0f;
};

// The modulation sources, advanced once per band update (8 samples).
struct EqLfo
{
    Modulation settings;
    std::array<double, 2> phase {};
    std::array<float, 2> current {}, previous {};  // random values per LFO
    uint32_t random = 0x9e3779b9u;
    double inputPeak = 0.0;
    double envelopeDb = -60.0;
    std::array<float, 4> source {};  // OFF, LFO 1, LFO 2, ENV

    void advance (double sampleRate) noexcept;
    // The value of LFO `index` (0 or 1) at a phase, by its shape.
    float valueAt (int index, double phase, bool previousRandom) const noexcept;
};
}  // namespace Wembrix::DSP::CorvaneEQ
