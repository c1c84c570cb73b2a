// Partitioned convolution of the LINEAR mode, and the audio thread's side of the kernel hand-overs.
#include "units/EqConvolver.h"

#include <algorithm>

namespace Wembrix::DSP::CorvaneEQ
{
namespace
{
constexpr int frameSize = 2 * blockLength;
constexpr int framesCap = 1048576;

// out += x * k over all bins, as float pairs so that the loop vectorises.
void multiplyAdd (const Bins* x, const Bins* k, Bins* out) noexcept
{
    const auto* a = reinterpret_cast<const float*> (x);
    const auto* b = reinterpret_cast<const float*> (k);
    auto* o = reinterpret_cast<float*> (out);
    for (int i = 0; i < binCount; ++i)
    {
        const float ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
        o[2 * i] += ar * br - ai * bi;
        o[2 * i + 1] += ar * bi + ai * br;
    }
}
}  // namespace

Convolver::Convolver() = default;

Convolver::~Convolver()
{
    if (job != nullptr)
        service->remove (job.get());
}

void Convolver::prepare (double sampleRate)
{
    if (job == nullptr)
    {
        // Everything the LINEAR mode needs, made once, off the audio thread.
        frame.assign ((size_t) frameSize, 0.0f);
        bins.assign ((size_t) frameSize + 2, 0.0f);
        for (auto& s : spectra)
            s.assign ((size_t) (partitionCount * binCount), Bins {});
        for (auto& a : accumulators)
            a.assign ((size_t) binCount, Bins {});
        identityKernel();
        service = KernelBuildService::acquire();
        job = std::make_shared<KernelJob>();
        if (reserve)
            for (auto& k : job->pool)
                k = std::make_unique<KernelSet>();
        service->add (job);
    }
    fft.prepare (9);
    if (sampleRate != rate)
    {
        rate = sampleRate;
        inUseValid = false;
        requested = false;
    }
    clearHistory();
}

void Convolver::clearHistory() noexcept
{
    for (auto& s : spectra)
        std::fill (s.begin(), s.end(), Bins {});
    for (auto* blocks : { &previous, &current, &output })
        for (auto& b : *blocks)
            b.fill (0.0f);
    position = 0;
    index = 0;
    fadeStep = 3;
    framesSinceBuild = framesCap;
    fresh = true;
    trusted = false;
}

void Convolver::loadKernel (const BandSet& set)
{
    if (job == nullptr)
        return;
    const std::lock_guard<std::mutex> hold (job->loadLock);
    auto& target = job->pool[(size_t) job->loadBack];
    if (target == nullptr)
        target = std::make_unique<KernelSet>();
    service->buildHere (set, rate, *target);
    target->key = kernelKey (set);
    target->serial = 0;
    job->loadBack = job->loadExchange.publish (job->loadBack);
}

void Convolver::updateKernel (const BandSet& set, double sampleRate, KernelDesigner* designer) noexcept
{
    // Only prepare changes the rate; a caller with another one gets no new kernel.
    if (job == nullptr || sampleRate != rate)
        return;
    offline = designer != nullptr && job->pool[(size_t) fadingFrom] != nullptr;
    takeLoadedKernel();
    latestKey = kernelKey (set);
    if (offline)
        dropWorkerKernels();

    if (inUseValid && job->pool[(size_t) inUse]->key == latestKey)
    {
        // The bands came back to the kernel in use: a request still out is no longer wanted.
        trusted = true;
        requested = false;
        return;
    }
    // Without a kernel, or with one not found to be the bands' since the history was cleared, the
    // bands' own kernel comes in at once and without a cross-fade.
    const bool atOnce = ! inUseValid || ! trusted;
    if (offline)
    {
        requested = false;
        if (! atOnce && framesSinceBuild < 4)
            return;  // the newest set is built once four blocks have passed
        auto& target = *job->pool[(size_t) fadingFrom];
        designer->build (set, rate, target);
        target.key = latestKey;
        target.serial = ++serials;
        install (fadingFrom, ! atOnce);
        trusted = true;
        return;
    }

    if (requested && latestKey == requestedKey && requestedRate == rate)
        return;
    if (! atOnce && framesSinceRequest < 4)
        return;  // the newest set goes out once four blocks have passed
    auto& request = job->requests[(size_t) job->requestBack];
    request.bands = set;
    request.rate = rate;
    request.key = latestKey;
    request.serial = ++serials;
    job->requestBack = job->requestExchange.publish (job->requestBack);
    requested = true;
    requestedKey = latestKey;
    requestedRate = rate;
    framesSinceRequest = 0;
}

bool Convolver::kernelCurrent() const noexcept
{
    if (! inUseValid)
        return false;
    const auto& k = *job->pool[(size_t) inUse];
    return k.key == latestKey && k.rate == rate && ! crossFading();
}

const KernelSet& Convolver::kernelInUse() const noexcept
{
    return inUseValid ? *job->pool[(size_t) inUse] : identityKernel();
}

void Convolver::install (int incoming, bool fade) noexcept
{
    fadeStep = fade && inUseValid ? 0 : 3;
    fadingFrom = inUse;
    inUse = incoming;
    inUseValid = true;
    framesSinceBuild = 0;
    ++buildCount;
}

void Convolver::takeLoadedKernel() noexcept
{
    if (! job->loadExchange.hasNew())
        return;
    // A fade under way ends where it is: the kernel it fades from is handed back.
    fadeStep = 3;
    int incoming = fadingFrom;
    job->loadExchange.take (incoming);
    auto& k = *job->pool[(size_t) incoming];
    if (k.rate != rate)
    {
        fadingFrom = incoming;  // built for the rate before the last prepare
        return;
    }
    // It replaces whatever the worker still builds; a heard kernel fades into it.
    k.serial = ++serials;
    install (incoming, ! fresh);
    requested = false;
}

void Convolver::dropWorkerKernels() noexcept
{
    // Offline the worker's kernels are never heard, so that a render does not depend on when
    // one arrives; they are handed back as they come.
    if (fadeStep <= 1)
        return;
    int incoming = fadingFrom;
    while (job->kernelExchange.take (incoming))
        fadingFrom = incoming;
}

void Convolver::takeNewKernel() noexcept
{
    if (offline)
        return;
    // A cross-fade runs to its end, and kernels change at most every four blocks.
    if (inUseValid && (fadeStep <= 1 || framesSinceBuild < 4))
        return;
    int incoming = fadingFrom;
    if (! job->kernelExchange.take (incoming))
        return;
    if (! wanted (*job->pool[(size_t) incoming]))
    {
        fadingFrom = incoming;  // handed back unheard
        return;
    }
    install (incoming, ! fresh);
}

bool Convolver::wanted (const KernelSet& k) const noexcept
{
    if (k.rate != rate)
        return false;  // built for the rate before the last prepare
    if (! inUseValid)
        return true;
    // Nothing replaces the kernel of the newest bands. Otherwise the newest bands' kernel comes in,
    // and so does one newer than the kernel in use, as while a band moves.
    const auto& now = *job->pool[(size_t) inUse];
    if (now.key == latestKey)
        return false;
    return k.key == latestKey || k.serial > now.serial;
}

void Convolver::accumulate (const KernelSet& kernels, int channel, Bins* out) const noexcept
{
    std::fill (out, out + binCount, Bins {});
    // A matrix takes both input channels: kernels 0 and 1 make the left output, 2 and 3 the right.
    const int fromLeft = channel == 0 ? 0 : 2, fromRight = channel == 0 ? 1 : 3;
    for (int k = 0; k < partitionCount; ++k)
    {
        const size_t slot = (size_t) ((position - k) & (partitionCount - 1)) * binCount;
        if (kernels.matrix)
        {
            multiplyAdd (spectra[0].data() + slot, kernels.partition (fromLeft, k), out);
            multiplyAdd (spectra[1].data() + slot, kernels.partition (fromRight, k), out);
        }
        else
            multiplyAdd (spectra[(size_t) channel].data() + slot, kernels.partition (0, k), out);
    }
}

void Convolver::processSpectrumFrames() noexcept
{
    if (job == nullptr)
        return;  // not prepared: the output blocks stay silent
    takeNewKernel();

    for (size_t ch = 0; ch < 2; ++ch)
    {
        std::copy (previous[ch].begin(), previous[ch].end(), frame.begin());
        std::copy (current[ch].begin(), current[ch].end(), frame.begin() + blockLength);
        fft.forward (frame.data(), bins.data());
        auto* line = spectra[ch].data() + (size_t) position * binCount;
        for (int b = 0; b < binCount; ++b)
            line[b] = Bins (bins[(size_t) (2 * b)], bins[(size_t) (2 * b + 1)]);
    }

    const KernelSet& now = kernelInUse();
    const KernelSet* before = (inUseValid && fadeStep <= 1) ? job->pool[(size_t) fadingFrom].get() : nullptr;
    const float weight = (float) (fadeStep + 1) / 3.0f;
    for (size_t ch = 0; ch < 2; ++ch)
    {
        auto* y = accumulators[0].data();
        accumulate (now, (int) ch, y);
        if (before != nullptr)
        {
            auto* old = accumulators[1].data();
            accumulate (*before, (int) ch, old);
            for (int b = 0; b < binCount; ++b)
                y[b] = old[b] + (y[b] - old[b]) * weight;
        }
        for (int b = 0; b < binCount; ++b)
        {
            bins[(size_t) (2 * b)] = y[b].real();
            bins[(size_t) (2 * b + 1)] = y[b].imag();
        }
        fft.inverse (bins.data(), frame.data());
        std::copy (frame.begin() + blockLength, frame.end(), output[ch].begin());
    }

    fresh = false;
    if (fadeStep < 3)
        ++fadeStep;
    framesSinceBuild = std::min (framesSinceBuild + 1, framesCap);
    framesSinceRequest = std::min (framesSinceRequest + 1, framesCap);
    position = (position + 1) & (partitionCount - 1);
    previous = current;
}
}  // namespace Wembrix::DSP::CorvaneEQ
