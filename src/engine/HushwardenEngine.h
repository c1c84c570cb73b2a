// The resonance engine of a HUSHWARDEN slot: the subsystem's entry point as the rack sees it.
// Created on the message thread, prepared with the rack, run once per block on the audio thread.
#pragma once

#include <cstdint>

namespace Wembrix::DSP
{
class HushwardenEngine
{
public:
    HushwardenEngine() = default;

    // Sizes every buffer for the rate (48000 when not above 0) and clears the running state.
    void prepare (double rate);
    // Clears the running state without reallocating.
    void reset();

    // Rate factor of a sample rate: 1, doubled while rate / factor >= 56000 and factor < 8.
    static int rateFactor (double rate);

    double sampleRate = 48000.0;
    uint8_t highResolution = 0;
    int32_t resolutionFactor = 1;
    int32_t sizeScale = 1;
    int32_t frameSize = 1024;
    int32_t fftSize = 2048;
    int32_t hopSize = 256;
};
} // namespace Wembrix::DSP
