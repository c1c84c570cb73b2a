// The LINEAR mode's convolution: uniformly partitioned overlap-save in blocks of 256 samples of
// both channels with the band set's kernels (or a 2 x 2 matrix of them), cross-faded over two
// blocks when a new kernel arrives. Kernels are built by the worker of EqKernel.h: the audio
// thread only asks for them and swaps a finished one in.
#pragma once

#include "units/EqKernel.h"

namespace Wembrix::DSP::CorvaneEQ
{
class Convolver
{
public:
    Convolver();
    ~Convolver();
    Convolver (const Convolver&) = delete;
    Convolver& operator= (const Convolver&) = delete;

    // Message thread: the block transform, the buffers and the worker's service on first use, and
    // a clean start; a kernel of another rate is dropped. Nothing may be exchanged before.
    void prepare (double sampleRate);
    // Clears the signal history: spectra, blocks and position. The kernel stays when it was built
    // for the rate in use.
    void clearHistory() noexcept;

    // Audio thread, before each LINEAR block: asks for a kernel of this band set when the set (or
    // the rate) changed, at most once every four blocks of 256 unless there is no kernel yet.
    void updateKernel (const BandSet& set, double sampleRate) noexcept;

    // One sample per channel in, one out, 4351 samples later.
    void exchange (float x0, float x1, float& y0, float& y1) noexcept
    {
        current[0][(size_t) index] = x0;
        current[1][(size_t) index] = x1;
        y0 = output[0][(size_t) index];
        y1 = output[1][(size_t) index];
        if (++index == blockLength)
        {
            index = 0;
            processSpectrumFrames();
        }
    }

    // Whether the kernel in use was built for the newest band set asked for.
    bool kernelCurrent() const noexcept;
    int builds() const noexcept { return buildCount; }
    bool crossFading() const noexcept { return fadeStep <= 1; }
    // The kernel in use (the identity until the first one arrives).
    const KernelSet& kernelInUse() const noexcept;

private:
    void takeNewKernel() noexcept;
    void processSpectrumFrames() noexcept;
    void accumulate (const KernelSet& kernels, int channel, Bins* out) const noexcept;

    std::shared_ptr<KernelBuildService> service;
    std::shared_ptr<KernelJob> job;

    RealFft fft;
    double rate = 48000.0;
    std::array<std::vector<Bins>, 2> spectra;  // per channel 32 slots of 257 bins
    int position = 0;
    std::array<std::array<float, blockLength>, 2> previous {}, current {}, output {};
    int index = 0;
    AlignedFloats frame, bins;
    std::array<std::vector<Bins>, 2> accumulators;

    // Kernels: the pool indices the convolver holds.
    int inUse = 2, fadingFrom = 3;
    bool inUseValid = false;
    int fadeStep = 3;
    int framesSinceBuild = 1048576;
    int buildCount = 0;
    // Requests.
    uint64_t latestKey = 0;
    uint64_t requestedKey = 0;
    double requestedRate = 0.0;
    bool requested = false;
    int framesSinceRequest = 1048576;
};
}  // namespace Wembrix::DSP::CorvaneEQ
