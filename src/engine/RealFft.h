// The engine's real-input FFT: one power-of-two size, every plan and scratch buffer made by
// prepare on the message thread, so that transforming never allocates, locks or plans.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Wembrix::DSP
{
class RealFft
{
public:
    // FFTW (single precision, estimated plans) where it was built in; JUCE's FFT otherwise.
    enum class Backend
    {
        automatic,
        fftw,
        juce
    };

    // FFTW's plans: estimated where made, or the plans recorded for the engine's sizes (faster,
    // and as fixed as estimated ones; sizes without a recorded plan are estimated), for the
    // inverse alone or for both directions. Each choice repeats bit for bit on a given machine;
    // a recorded and an estimated plan differ by rounding.
    enum class Plans
    {
        estimated,
        recordedInverse,
        recorded
    };

    RealFft();
    ~RealFft();
    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    // Message thread only. Plans for 2^order points; keeps the current plans when the order, the
    // backend and the plans are unchanged. Plan creation is serialised across all instances.
    void prepare (int order, Backend backend = Backend::automatic, Plans plans = Plans::estimated);
    void release();

    bool isPrepared() const noexcept;
    int getSize() const noexcept;  // points, 0 when not prepared
    int getOrder() const noexcept;  // log2 of the size, 0 when not prepared
    Backend getBackend() const noexcept;

    // in: getSize() real samples. out: getSize()/2 + 1 complex bins interleaved as (re, im), that
    // is getSize() + 2 floats. in and out may be the same buffer; an aligned input (as
    // AlignedFloats gives) is read directly, and an aligned output other than in takes the bins
    // directly.
    void forward (const float* in, float* out) noexcept;
    // in: getSize()/2 + 1 complex bins as forward gives them (the imaginary parts of bin 0 and
    // bin getSize()/2 are ignored). out: getSize() real samples, scaled by 1/getSize() so that
    // inverse (forward (x)) == x. in and out may be the same buffer. With `outputs` from 0 to
    // getSize(), only the first `outputs` samples are written (the rest of out is left as it is).
    void inverse (const float* in, float* out, int outputs = -1) noexcept;

    static bool fftwAvailable() noexcept;

    // What computes the transforms: FFTW's texts of the forward and inverse plans, or "juce". The
    // pinned renders name the arithmetic a machine's output comes from by it. Message thread.
    std::string describe() const;

    // Tests turn the recorded plans off (every size then plans as estimated) to render as a machine
    // on which they do not apply. Read by prepare.
    static inline bool recordedPlansAllowed = true;

    // Transforms run since construction, for a benchmark that prices exactly the transforms a
    // piece of processing ran.
    uint64_t forwardCount() const noexcept { return forwards; }
    uint64_t inverseCount() const noexcept { return inverses; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    uint64_t forwards = 0, inverses = 0;
};
}  // namespace Wembrix::DSP
