// The LINEAR mode's kernels: the 8191-tap zero-phase kernel built from a band set's magnitude (or
// the four of a 2 x 2 channel matrix), cut into 32 partitions of 256 taps for the convolution,
// and the process-wide worker that builds them off the audio thread.
#pragma once

#include "engine/AlignedBuffer.h"
#include "engine/RealFft.h"
#include "units/CorvaneEqBand.h"
#include "units/EqResponse.h"
#include "units/SnapshotExchange.h"

#include <array>
#include <complex>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Wembrix::DSP::CorvaneEQ
{
constexpr int kernelTaps = 8191;
constexpr int kernelCentre = 4095;
constexpr int blockLength = 256;
constexpr int partitionCount = 32;
constexpr int binCount = blockLength + 1;
constexpr int kernelFftOrder = 15;
constexpr int linearLatency = blockLength + kernelCentre;  // 4351

using Bins = std::complex<float>;

// Kernels 0 (left from left, or the only one), 1 (left from right), 2 (right from left) and 3
// (right from right), each 32 partitions of 257 bins, with what they were built for.
struct KernelSet
{
    KernelSet();
    std::array<std::vector<Bins>, 4> kernels;
    bool matrix = false;
    double rate = 0.0;
    uint64_t key = 0;

    const Bins* partition (int kernel, int p) const noexcept
    {
        return kernels[(size_t) kernel].data() + (size_t) p * binCount;
    }
};

// The kernel of a pure delay of the kernel centre: what LINEAR plays until a band set's own kernel
// is ready.
const KernelSet& identityKernel();

// What a kernel depends on: the band set's hash plus the bypass and slope of every band.
uint64_t kernelKey (const BandSet& set) noexcept;

// Builds kernels; owns every buffer it needs, so a build allocates nothing.
class KernelDesigner
{
public:
    KernelDesigner();
    void build (const BandSet& set, double rate, KernelSet& out);

    // The 8191 windowed taps of the last kernel built from a magnitude.
    const std::vector<float>& lastTaps() const noexcept { return taps; }

private:
    void buildPartitioned (const float* magnitude, std::vector<Bins>& kernel);

    RealFft large, small;
    AlignedFloats spectrum, response, frame, frameBins;
    std::array<double, gridCapacity> grid {};
    std::array<std::array<float, gridCapacity>, 4> curves {};
    std::vector<float> resampled, taps, window;
};

// One convolver's traffic with the worker: band sets to build for, one way, kernels the other.
struct KernelJob
{
    struct Request
    {
        BandSet bands {};
        double rate = 0.0;
        uint64_t key = 0;
    };

    // Audio thread -> worker, three buffers.
    std::array<Request, 3> requests {};
    IndexExchange requestExchange { 1 };
    int requestBack = 0;  // audio thread
    int requestFront = 2;  // worker

    // Worker -> audio thread, four buffers: the worker's, the one in between, and the two the
    // convolver holds (the kernel in use and the one it fades from).
    std::array<std::unique_ptr<KernelSet>, 4> pool;
    IndexExchange kernelExchange { 1 };
    int kernelBack = 0;  // worker
};

// The process-wide worker that builds kernels for every convolver that asks. It exists while at
// least one convolver does.
class KernelBuildService
{
public:
    static std::shared_ptr<KernelBuildService> acquire();
    ~KernelBuildService();

    // Message thread: starts and stops serving a job.
    void add (const std::shared_ptr<KernelJob>& job);
    void remove (const KernelJob* job);

private:
    KernelBuildService();
    void run();

    std::mutex lock;  // guards jobs and stopping; never taken on the audio thread
    std::condition_variable wake;
    std::vector<std::shared_ptr<KernelJob>> jobs;
    bool stopping = false;
    KernelDesigner designer;
    std::thread worker;
};
}  // namespace Wembrix::DSP::CorvaneEQ
