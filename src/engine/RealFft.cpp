// Real-input FFT with an FFTW backend (estimated plans on aligned buffers, planned under one
// process-wide lock because FFTW's planner is not thread-safe) and JUCE's FFT as the fallback.
#include "engine/RealFft.h"

#include "engine/AlignedBuffer.h"
#include "engine/RecordedFftPlans.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#if HUSH_HAVE_FFTW
#include <fftw3.h>
#endif

namespace Wembrix::DSP
{
namespace
{
#if HUSH_HAVE_FFTW
bool isAligned (const void* p) noexcept { return (reinterpret_cast<std::uintptr_t> (p) & 63u) == 0; }

std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}

// FFTW keeps one store of wisdom per process, shared with everything else in it that uses the
// library (the host, another plug-in). Our planning sets that store aside and puts it back as it
// was afterwards: the other users keep the wisdom they gathered, our recorded wisdom never reaches
// their planning, and theirs never reaches ours. Held under the planner lock. Should the store not
// be exportable (out of memory), it is left untouched and the plans are estimated without ours.
class WisdomSetAside
{
public:
    WisdomSetAside() : saved (fftwf_export_wisdom_to_string())
    {
        if (saved != nullptr)
            fftwf_forget_wisdom();
    }

    ~WisdomSetAside()
    {
        if (saved == nullptr)
            return;
        fftwf_forget_wisdom();
        fftwf_import_wisdom_from_string (saved);
        std::free (saved);  // the library allocates it with malloc and documents free for it
    }

    WisdomSetAside (const WisdomSetAside&) = delete;
    WisdomSetAside& operator= (const WisdomSetAside&) = delete;

    bool isolated() const noexcept { return saved != nullptr; }

private:
    char* saved;
};

// Plans are estimated, not measured: on aligned buffers they run as fast as measured ones, they
// are made at once, and the same plan is chosen in every session, so a render repeats bit for bit.
constexpr unsigned planFlags = FFTW_ESTIMATE;
#endif
}  // namespace

struct RealFft::Impl
{
    Backend backend = Backend::juce;
    Plans plans = Plans::estimated;
    int order = 0;
    int size = 0;

    std::unique_ptr<juce::dsp::FFT> juceFft;
    std::vector<juce::dsp::Complex<float>> timeData, freqData;

#if HUSH_HAVE_FFTW
    // Out-of-place plans between two aligned buffers: an in-place c2r plan makes FFTW allocate
    // scratch on every execution, an out-of-place one may use its (destroyed) input instead.
    AlignedFloats timeBuffer;  // size floats (+2 spare)
    AlignedFloats freqBuffer;  // size/2 + 1 complex bins
    fftwf_plan forwardPlan = nullptr;
    fftwf_plan inversePlan = nullptr;

    bool makeFftwPlans()
    {
        timeBuffer.assign ((size_t) size + 2, 0.0f);
        freqBuffer.assign ((size_t) size + 2, 0.0f);
        auto* bins = reinterpret_cast<fftwf_complex*> (freqBuffer.data());
        const std::lock_guard<std::mutex> guard (plannerLock());
        const WisdomSetAside aside;
        // The estimating planner takes a plan from wisdom where it holds one for the problem: with
        // the process's wisdom set aside, that is the recorded wisdom or none, so the plan is the
        // same whatever else in the process has planned.
        const bool ownWisdom = aside.isolated();
        if (ownWisdom && plans == Plans::recorded)
            fftwf_import_wisdom_from_string (recordedFftwPlans());
        forwardPlan = fftwf_plan_dft_r2c_1d (size, timeBuffer.data(), bins, planFlags);
        if (ownWisdom && plans == Plans::recordedInverse)
            fftwf_import_wisdom_from_string (recordedFftwPlans());
        inversePlan = fftwf_plan_dft_c2r_1d (size, bins, timeBuffer.data(), planFlags | FFTW_DESTROY_INPUT);
        return forwardPlan != nullptr && inversePlan != nullptr;
    }
#endif

    ~Impl()
    {
#if HUSH_HAVE_FFTW
        if (forwardPlan != nullptr || inversePlan != nullptr)
        {
            const std::lock_guard<std::mutex> guard (plannerLock());
            if (forwardPlan != nullptr)
                fftwf_destroy_plan (forwardPlan);
            if (inversePlan != nullptr)
                fftwf_destroy_plan (inversePlan);
        }
#endif
    }

    void makeJuce()
    {
        backend = Backend::juce;
        juceFft = std::make_unique<juce::dsp::FFT> (order);
        timeData.assign ((size_t) size, {});
        freqData.assign ((size_t) size, {});
    }

    void forward (const float* in, float* out) noexcept
    {
#if HUSH_HAVE_FFTW
        if (backend == Backend::fftw)
        {
            // The plans are out of place: a separate aligned output takes the bins directly.
            const bool direct = out != in && isAligned (out);
            auto* bins = reinterpret_cast<fftwf_complex*> (direct ? out : freqBuffer.data());
            if (isAligned (in))
            {
                fftwf_execute_dft_r2c (forwardPlan, const_cast<float*> (in), bins);  // r2c keeps its input
            }
            else
            {
                std::memcpy (timeBuffer.data(), in, sizeof (float) * (size_t) size);
                fftwf_execute_dft_r2c (forwardPlan, timeBuffer.data(), bins);
            }
            if (! direct)
                std::memcpy (out, freqBuffer.data(), sizeof (float) * ((size_t) size + 2));
            return;
        }
#endif
        for (int i = 0; i < size; ++i)
            timeData[(size_t) i] = { in[i], 0.0f };
        juceFft->perform (timeData.data(), freqData.data(), false);
        for (int k = 0; k <= size / 2; ++k)
        {
            out[2 * k] = freqData[(size_t) k].real();
            out[2 * k + 1] = freqData[(size_t) k].imag();
        }
    }

    void inverse (const float* in, float* out, int outputs) noexcept
    {
        const float scale = 1.0f / (float) size;
#if HUSH_HAVE_FFTW
        if (backend == Backend::fftw)
        {
            // The transform destroys its input: the caller's buffer only when it is the output too.
            float* bins = out;
            if (in != out || ! isAligned (out))
            {
                std::memcpy (freqBuffer.data(), in, sizeof (float) * ((size_t) size + 2));
                bins = freqBuffer.data();
            }
            bins[1] = 0.0f;
            bins[size + 1] = 0.0f;
            fftwf_execute_dft_c2r (inversePlan, reinterpret_cast<fftwf_complex*> (bins), timeBuffer.data());
            juce::FloatVectorOperations::multiply (out, timeBuffer.data(), scale, outputs);
            return;
        }
#endif
        const int half = size / 2;
        for (int k = 0; k <= half; ++k)
            freqData[(size_t) k] = { in[2 * k], (k == 0 || k == half) ? 0.0f : in[2 * k + 1] };
        for (int k = 1; k < half; ++k)
            freqData[(size_t) (size - k)] = std::conj (freqData[(size_t) k]);
        juceFft->perform (freqData.data(), timeData.data(), true);  // scales by 1/size itself
        for (int i = 0; i < outputs; ++i)
            out[i] = timeData[(size_t) i].real();
        juce::ignoreUnused (scale);
    }
};

RealFft::RealFft() = default;
RealFft::~RealFft() = default;

bool RealFft::fftwAvailable() noexcept
{
#if HUSH_HAVE_FFTW
    return true;
#else
    return false;
#endif
}

void RealFft::prepare (int order, Backend backend, Plans plans)
{
    jassert (order >= 1 && order <= 24);
    if (backend == Backend::automatic)
        backend = fftwAvailable() ? Backend::fftw : Backend::juce;
    if (! fftwAvailable())
        backend = Backend::juce;
    if (! recordedPlansAllowed)
        plans = Plans::estimated;
    if (impl != nullptr && impl->order == order && impl->backend == backend && impl->plans == plans)
        return;

    auto next = std::make_unique<Impl>();
    next->plans = plans;
    next->order = order;
    next->size = 1 << order;
    next->backend = backend;
#if HUSH_HAVE_FFTW
    if (backend == Backend::fftw && ! next->makeFftwPlans())
        next = nullptr;  // planner refused: fall back below
#endif
    if (next == nullptr || backend == Backend::juce)
    {
        next = std::make_unique<Impl>();
        next->plans = plans;
        next->order = order;
        next->size = 1 << order;
        next->makeJuce();
    }
    impl = std::move (next);
}

void RealFft::release() { impl.reset(); }

std::string RealFft::describe() const
{
    if (impl == nullptr)
        return "none";
#if HUSH_HAVE_FFTW
    if (impl->backend == Backend::fftw)
    {
        std::string text;
        const std::lock_guard<std::mutex> guard (plannerLock());
        for (auto* plan : { impl->forwardPlan, impl->inversePlan })
        {
            char* printed = fftwf_sprint_plan (plan);
            text += printed != nullptr ? printed : "?";
            std::free (printed);  // allocated with malloc, as the library documents
        }
        return text;
    }
#endif
    return "juce";
}

bool RealFft::isPrepared() const noexcept { return impl != nullptr; }
int RealFft::getSize() const noexcept { return impl != nullptr ? impl->size : 0; }
int RealFft::getOrder() const noexcept { return impl != nullptr ? impl->order : 0; }
RealFft::Backend RealFft::getBackend() const noexcept { return impl != nullptr ? impl->backend : Backend::automatic; }

void RealFft::forward (const float* in, float* out) noexcept
{
    if (impl == nullptr)
        return;
    impl->forward (in, out);
    ++forwards;
}

void RealFft::inverse (const float* in, float* out, int outputs) noexcept
{
    if (impl == nullptr)
        return;
    impl->inverse (in, out, outputs >= 0 && outputs < impl->size ? outputs : impl->size);
    ++inverses;
}
}  // namespace Wembrix::DSP
