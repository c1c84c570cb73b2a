// Partitioned convolution of the LINEAR mode, and the audio thread's side of the kernel hand-over.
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
}

void Convolver::updateKernel (const BandSet& set, double sampleRate) noexcept
{
    // Only prepare changes the rate; a caller with another one gets no new kernel.
    if (job == nullptr || sampleRate != rate)
        return;
    latestKey = kernelKey (set);
    if (requested && latestKey == requestedKey && requestedRate == rate)
        return;
    if (inUseValid && framesSinceRequest < 4)
        return;  // the newest set goes out once four blocks have passed
    auto& request = job->requests[(size_t) job->requestBack];
    request.bands = set;
    request.rate = rate;
    request.key = latestKey;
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

void Convolver::takeNewKernel() noexcept
{
    // A cross-fade runs to its end, and kernels change at most every four blocks.
    if (inUseValid && (fadeStep <= 1 || framesSinceBuild < 4))
        return;
    int incoming = fadingFrom;
    if (! job->kernelExchange.take (incoming))
        return;
    if (job->pool[(size_t) incoming]->rate != rate)
    {
        fadingFrom = incoming;  // built for the rate before the last prepare
        return;
    }
    fadeStep = inUseValid ? 0 : 3;
    fadingFrom = inUse;
    inUse = incoming;
    inUseValid = true;
    framesSinceBuild = 0;
    ++buildCount;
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

    if (fadeStep < 3)
        ++fadeStep;
    framesSinceBuild = std::min (framesSinceBuild + 1, framesCap);
    framesSinceRequest = std::min (framesSinceRequest + 1, framesCap);
    position = (position + 1) & (partitionCount - 1);
    previous = current;
}
}  // namespace Wembrix::DSP::CorvaneEQ
