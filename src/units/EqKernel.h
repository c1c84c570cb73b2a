// The LINEAR mode's kernels: the 8191-tap zero-phase kernel built from a band set's magnitude (or
// the four of a 2 x 2 channel matrix), cut into 32 partitions of 256 taps for the convolution,
// and the process-wide service that builds them off the audio thread: its worker for edits while
// the host plays, and a designer for the threads that prepare or load.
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
    // The order in which the convolver asked for kernels or took them: a later one replaces an
    // earlier one, never the other way round.
    uint64_t serial = 0;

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

// One convolver's traffic with the threads that build its kernels: band sets to build for go to
// the worker, kernels come back from the worker and from the threads that prepare or load.
struct KernelJob
{
    struct Request
    {
        BandSet bands {};
        double rate = 0.0;
        uint64_t key = 0;
        uint64_t serial = 0;
    };

    // Audio thread -> worker, three buffers.
    std::array<Request, 3> requests {};
    IndexExchange requestExchange { 1 };
    int requestBack = 0;  // audio thread
    int requestFront = 2;  // worker

    // Kernels, six buffers: the worker's and the one between it and the audio thread, the two the
    // convolver holds (the kernel in use and the one it fades from), and the loading side's and
    // the one between it and the audio thread. The indices move between the three sides as
    // buffers are handed over; each side owns the buffers whose indices it holds.
    static constexpr int poolSize = 6;
    std::array<std::unique_ptr<KernelSet>, poolSize> pool;
    IndexExchange kernelExchange { 1 };
    int kernelBack = 0;  // worker
    IndexExchange loadExchange { 5 };
    int loadBack = 4;  // loading side, under loadLock
    std::mutex loadLock;  // one loading thread at a time; never taken on the audio thread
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

    // Builds on the calling thread (one that prepares or loads, never the audio thread) with a
    // designer of its own, one caller at a time.
    void buildHere (const BandSet& set, double rate, KernelSet& out);

private:
    KernelBuildService();
    void run();

    std::mutex lock;  // guards jobs and stopping; never taken on the audio thread
    std::condition_variable wake;
    std::vector<std::shared_ptr<KernelJob>> jobs;
    bool stopping = false;
    KernelDesigner designer;
    std::mutex callerLock;  // guards callerDesigner
    std::unique_ptr<KernelDesigner> callerDesigner;
    std::thread worker;
};
}  // namespace Wembrix::DSP::CorvaneEQ
