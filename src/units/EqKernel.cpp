// LINEAR mode kernels: magnitude to windowed zero-phase taps to partition spectra, the worker
// thread that builds them, and the builds on a preparing or loading thread.
#include "units/EqKernel.h"

#include "units/UnitMath.h"

#include <chrono>
#include <cmath>
#include <numbers>

namespace Wembrix::DSP::CorvaneEQ
{
namespace
{
// largeSize is 32768, giving 16385 bins; frameSize of 512 holds a 256-tap partition plus 256 zeros
// for overlap-save.
constexpr int largeSize = 1 << kernelFftOrder;
constexpr int largeBins = largeSize / 2 + 1;
constexpr int frameSize = 2 * blockLength;
// The worker polls because the audio thread never takes the lock needed to notify it.
constexpr auto pollInterval = std::chrono::milliseconds (2);

// A set acts on single channels when some band that is on targets something other than STEREO.
bool needsMatrix (const BandSet& set)
{
    for (const auto& b : set)
        if (b.type != 0 && b.bypass == 0 && b.target != 0)
            return true;
    return false;
}
}  // namespace

KernelSet::KernelSet()
{
    // All four kernels are allocated at full size even when only one is used, so a later matrix
    // build allocates nothing.
    for (auto& k : kernels)
        k.assign ((size_t) (partitionCount * binCount), Bins {});
}

const KernelSet& identityKernel()
{
    // The one tap at the centre sits at the end of partition 15: bin b is e^(-j 2 pi b 255 / 512).
    static const KernelSet identity = []
    {
        KernelSet k;
        // Only kernel 0 is filled and matrix stays false.
        const int p = kernelCentre / blockLength, at = kernelCentre % blockLength;
        for (int b = 0; b < binCount; ++b)
            k.kernels[0][(size_t) (p * binCount + b)] =
                (Bins) std::polar (1.0, -2.0 * std::numbers::pi * b * at / frameSize);
        return k;
    }();
    return identity;
}

uint64_t kernelKey (const BandSet& set) noexcept
{
    // The band-set hash leaves out bypass and slope, which change the magnitude too.
    constexpr uint64_t prime = 0x100000001b3ull;
    uint64_t h = hashEqBandSet (set);
    // Values are folded in band order, so the same bypass or slope on a different band gives a
    // different key.
    for (const auto& b : set)
    {
        h = (h ^ (uint64_t) b.bypass) * prime;
        h = (h ^ (uint64_t) (int64_t) b.slope) * prime;
    }
    return h;
}

KernelDesigner::KernelDesigner()
    : spectrum ((size_t) largeSize + 2), response ((size_t) largeSize), frame ((size_t) frameSize),
      frameBins ((size_t) frameSize + 2), resampled ((size_t) largeBins), taps ((size_t) kernelTaps),
      window ((size_t) kernelTaps)
{
    large.prepare (kernelFftOrder);
    small.prepare (9);
    for (int i = 0; i < kernelTaps; ++i)
    {
        // u is the distance from the centre on a 0..1 scale. The window is flat over the middle
        // half and falls by a raised cosine to 0 at both ends; for example, i = 0 gives u = 1 and
        // 0.
        const double u = std::abs (2.0 * i / (kernelTaps - 1) - 1.0);
        window[(size_t) i] = u <= 0.5 ? 1.0f : (float) ((1.0 + std::cos (twoPi * (u - 0.5))) / 2.0);
    }
}

void KernelDesigner::buildPartitioned (const float* magnitude, std::vector<Bins>& kernel)
{
    // Zero phase: a real, even spectrum; the inverse transform's sample n - 4095 becomes tap n.
    for (int k = 0; k < largeBins; ++k)
    {
        spectrum[(size_t) (2 * k)] = magnitude[k];
        spectrum[(size_t) (2 * k + 1)] = 0.0f;
    }
    large.inverse (spectrum.data(), response.data());
    for (int i = 0; i < kernelTaps; ++i)
        taps[(size_t) i] = response[(size_t) ((i - kernelCentre) & (largeSize - 1))] * window[(size_t) i];

    for (int p = 0; p < partitionCount; ++p)
    {
        for (int i = 0; i < blockLength; ++i)
        {
            const int t = p * blockLength + i;
            // 32 x 256 = 8192 slots, so the last slot of partition 31 is padded with 0.
            frame[(size_t) i] = t < kernelTaps ? taps[(size_t) t] : 0.0f;
            frame[(size_t) (blockLength + i)] = 0.0f;
        }
        small.forward (frame.data(), frameBins.data());
        auto* out = kernel.data() + (size_t) p * binCount;
        for (int b = 0; b < binCount; ++b)
            out[b] = Bins (frameBins[(size_t) (2 * b)], frameBins[(size_t) (2 * b + 1)]);
    }
}

void KernelDesigner::build (const BandSet& set, double rate, KernelSet& out)
{
    const int count = buildResponseGrid (set, rate, grid.data());
    out.matrix = needsMatrix (set);
    // Without a matrix only kernels[0] is rewritten and the other three keep old contents, which
    // matrix = false tells readers to ignore.
    if (out.matrix)
    {
        stereoMagnitudeMatrix (set, rate, grid.data(), count, curves[0].data(), curves[1].data(), curves[2].data(),
                               curves[3].data());
        for (size_t k = 0; k < 4; ++k)
        {
            resampleCurve (grid.data(), curves[k].data(), count, rate, largeSize, resampled.data());
            buildPartitioned (resampled.data(), out.kernels[k]);
        }
    }
    else
    {
        bandSetMagnitudes (set, rate, grid.data(), count, curves[0].data());
        resampleCurve (grid.data(), curves[0].data(), count, rate, largeSize, resampled.data());
        buildPartitioned (resampled.data(), out.kernels[0]);
    }
    out.rate = rate;
}

std::shared_ptr<KernelBuildService> KernelBuildService::acquire()
{
    // The service lives while any shared_ptr holds it; after the last one is released, the next
    // acquire makes a new service and thread. The lock keeps two callers from making two.
    static std::mutex guard;
    static std::weak_ptr<KernelBuildService> processWide;
    const std::lock_guard<std::mutex> hold (guard);
    if (auto existing = processWide.lock())
        return existing;
    // new is used because the constructor is private.
    std::shared_ptr<KernelBuildService> service (new KernelBuildService());
    processWide = service;
    return service;
}

KernelBuildService::KernelBuildService()
{
    // The thread starts in the body, after every member is built, and the destructor joins before
    // any member is destroyed.
    worker = std::thread ([this] { run(); });
}

KernelBuildService::~KernelBuildService()
{
    {
        const std::lock_guard<std::mutex> hold (lock);
        // stopping is set under the lock so the wait predicate cannot miss it.
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void KernelBuildService::add (const std::shared_ptr<KernelJob>& job)
{
    const std::lock_guard<std::mutex> hold (lock);
    jobs.push_back (job);
}

void KernelBuildService::remove (const KernelJob* job)
{
    const std::lock_guard<std::mutex> hold (lock);
    std::erase_if (jobs, [job] (const auto& j) { return j.get() == job; });
}

void KernelBuildService::buildHere (const BandSet& set, double rate, KernelSet& out)
{
    // The caller's designer, and its allocation, is made only on the first call.
    const std::lock_guard<std::mutex> hold (callerLock);
    if (callerDesigner == nullptr)
        callerDesigner = std::make_unique<KernelDesigner>();
    callerDesigner->build (set, rate, out);
}

void KernelBuildService::run()
{
    std::vector<std::shared_ptr<KernelJob>> serving;
    for (;;)
    {
        {
            std::unique_lock<std::mutex> hold (lock);
            // The wait returns early on stopping, otherwise after 2 ms.
            wake.wait_for (hold, pollInterval, [this] { return stopping; });
            if (stopping)
                return;
            // The jobs are copied under the lock and built outside it, so add and remove never
            // wait for a build; the copies keep each job alive meanwhile.
            serving = jobs;
        }
        // A job removed meanwhile is still built for; its convolver no longer reads it.
        for (const auto& job : serving)
        {
            // A job with no new request is skipped; otherwise requestFront indexes the request to
            // build.
            if (! job->requestExchange.take (job->requestFront))
                continue;
            const auto& request = job->requests[(size_t) job->requestFront];
            auto& target = job->pool[(size_t) job->kernelBack];
            if (target == nullptr)
                target = std::make_unique<KernelSet>();
            designer.build (request.bands, request.rate, *target);
            target->key = request.key;
            target->serial = request.serial;
            // The filled buffer goes to the audio side, and the worker continues with the index
            // returned.
            job->kernelBack = job->kernelExchange.publish (job->kernelBack);
        }
        // Clearing drops the references before the wait, so a removed job can be freed without
        // waiting for the next pass.
        serving.clear();
    }
}
}  // namespace Wembrix::DSP::CorvaneEQ
