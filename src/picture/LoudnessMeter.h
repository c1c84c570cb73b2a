// Loudness and peak meter of the main output: the picture-and-meters subsystem's entry point as
// the processor sees it. Measured on the audio thread after the rack; read by the editor without
// locks.
#pragma once

#include <atomic>

namespace Wembrix::UI
{
class LoudnessMeter
{
public:
    LoudnessMeter();

    // Designs the weighting for the rate (48000 when not above 0) and clears the measurement.
    void prepare (double sampleRate);
    // Measures one block of the main output; never changes the audio and never allocates.
    void process (const float* first, const float* second, int numSamples);

    double sampleRate = 48000.0;
    int blockLength = 4800;
    std::atomic<float> shortTermLufs { -100.0f };
    std::atomic<float> momentaryLufs { -100.0f };
    std::atomic<float> integratedLufs { -100.0f };
};
} // namespace Wembrix::UI
