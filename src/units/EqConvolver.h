// The LINEAR mode's convolution: uniformly partitioned overlap-save in blocks of 256 samples of
// both channels with the band set's kernels (or a 2 x 2 matrix of them), cross-faded over two
// blocks when a new kernel comes in. Kernels come from three places: a thread that prepares or
// loads builds the kernel of the bands it set before the next block; while the host renders
// offline, a changed kernel is built on the processing thread before the block that needs it; in
// real time the worker of EqKernel.h builds it and the audio thread swaps it in when ready.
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

    // Before the first prepare, for a convolver whose kernels may be built offline: every kernel
    // buffer is made with the others, so that such a build allocates nothing.
    void reserveKernels() noexcept { reserve = true; }
    // Message thread: the block transform, the buffers and the worker's service on first use, and
    // a clean start; a kernel of another rate is dropped. Nothing may be exchanged before.
    void prepare (double sampleRate);
    // Clears the signal history: spectra, blocks and position. The kernel is no longer trusted: at
    // the next LINEAR block one that is not the band set's is replaced at once, without a
    // cross-fade.
    void clearHistory() noexcept;

    // A thread that prepares or loads, never the audio thread: builds the kernel of this band set
    // now; the audio thread takes it before its next block.
    void loadKernel (const BandSet& set);

    // Audio thread, before each LINEAR block: brings the kernel to this band set, at most once
    // every four blocks of 256 unless there is no trusted kernel. With a designer (the host renders
    // offline) it builds the kernel here, before the block; without one it asks the worker.
    void updateKernel (const BandSet& set, double sampleRate, KernelDesigner* offline) noexcept;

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
    // Whether the worker has handed over a kernel that the next block end will take or drop.
    bool kernelWaiting() const noexcept { return job != nullptr && job->kernelExchange.hasNew(); }

private:
    void takeLoadedKernel() noexcept;
    void takeNewKernel() noexcept;
    void dropWorkerKernels() noexcept;
    // Whether a kernel from the worker may replace the one in use.
    bool wanted (const KernelSet& k) const noexcept;
    void install (int incoming, bool fade) noexcept;
    void processSpectrumFrames() noexcept;
    void accumulate (const KernelSet& kernels, int channel, Bins* out) const noexcept;

    std::shared_ptr<KernelBuildService> service;
    std::shared_ptr<KernelJob> job;
    bool reserve = false;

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
    uint64_t serials = 0;
    // No frame was heard since the history was cleared.
    bool fresh = true;
    // The kernel in use was found to be the band set's since the history was cleared.
    bool trusted = false;
    // This block is rendered offline: kernels are built here and the worker's are not taken.
    bool offline = false;
    // Requests.
    uint64_t latestKey = 0;
    uint64_t requestedKey = 0;
    double requestedRate = 0.0;
    bool requested = false;
    int framesSinceRequest = 1048576;
};
}  // namespace Wembrix::DSP::CorvaneEQ
