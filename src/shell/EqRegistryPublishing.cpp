// An EQ processor's side of the instance registry: registration with its two callbacks, the 4 Hz
// publication of its bands, response and spectrum, and the band requests of its mailbox. Message
// thread only (the callbacks run on whichever thread calls them, under the registry's lock).
#include "engine/EngineMath.h"
#include "shell/FxUnitProcessor.h"
#include "units/EqValueLaws.h"

#include <cmath>

namespace Wembrix::Standalone
{
namespace
{
using namespace DSP;

// The history copy below wraps with a mask, which needs this length to be a power of two.
constexpr int historySize = historyLength;
}  // namespace

void FxUnitProcessor::registerEqInstance()
{
    registryId = InstanceRegistry::registerInstance();
    // Two callbacks are registered. The first writes a band to the host without gestures and
    // republishes at once. The second opens or closes a change gesture on every lane of one band.
    InstanceRegistry::add (
        registryId,
        [this] (int band, const CorvaneEQ::Band& value)
        {
            // Requests for an out-of-range band, or arriving while the processor is not the EQ
            // kind, are ignored.
            if (! isEqKind || band < 0 || band >= CorvaneEQ::bandCount)
                return;
            pushEqBandToHost (band, value);
            publishBands();
        },
        [this] (int band, bool begin)
        {
            if (! isEqKind || band < 0 || band >= CorvaneEQ::bandCount)
                return;
            for (auto* p : eqBandParams[(size_t) band])
                if (p != nullptr)
                    (begin ? p->beginChangeGesture() : p->endChangeGesture());
        });
    // This 4 Hz timer drives publishToRegistry. An id of 0 means registration has not happened
    // yet.
    startTimerHz (4);
}

void FxUnitProcessor::timerCallback()
{
    if (registryId != 0)
        publishToRegistry();
}

void FxUnitProcessor::publishToRegistry()
{
    if (registryId == 0)
        return;
    // Bands and spectrum are published before the mailbox requests are applied. Bands a request
    // adds therefore appear at the next tick.
    publishBands();
    publishSpectrum();
    for (const auto& request : InstanceRegistry::takeMessages (registryId))
        applyEqBandsToHost (request);
}

void FxUnitProcessor::publishBands()
{
    if (registryId == 0)
        return;
    CorvaneEQ::BandSet bands {};
    for (int band = 0; band < CorvaneEQ::bandCount; ++band)
        bands[(size_t) band] = bandFromParameters (slotParameterSnapshot (band));
    const float x = rack.slots[0].macroTarget[11].load (std::memory_order_relaxed);
    // Macro 11 is split into four modes. For example, 0.5 gives 1.995, which becomes 1, and 1.0
    // gives 3.99, which becomes 3.
    const int phaseMode = std::clamp ((int) (limit (x, 0.0f, 1.0f) * 3.99f), 0, 3);
    // Before the sample rate is known, 48 kHz is assumed.
    const double rate = getSampleRate() > 0.0 ? getSampleRate() : 48000.0;
    InstanceRegistry::storeBands (registryId, bands, phaseMode, rate, meter.shortTermLufs);
}

void FxUnitProcessor::publishSpectrum()
{
    const auto& slot = rack.slots[0];
    if (registryId == 0 || slot.kind.load (std::memory_order_relaxed) == FxRack::EMPTY)
        return;

    // The newest 2048 samples of the slot's output, oldest first; the audio thread may be writing.
    auto& samples = fftWork[0];
    auto& window = fftWork[1];
    auto& work = fftWork[2];
    // The write index is read once, so the copy starts at one fixed point even while the audio
    // thread moves on.
    const int write = slot.historyWrite;
    double sum = 0.0;
    for (int i = 0; i < historySize; ++i)
    {
        samples[(size_t) i] = slot.history[(size_t) ((write + i) & (historySize - 1))];
        sum += (double) samples[(size_t) i] * samples[(size_t) i];
    }
    // Near-silent output (RMS under 1e-5, i.e. -100 dBFS) leaves the stored spectrum as it was.
    if (std::sqrt (sum / historySize) < 1e-5)
        return;

    // The Hann window is built once and reused on later ticks.
    if (! spectrumWindowReady)
    {
        for (int i = 0; i < historySize; ++i)
            window[(size_t) i] = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / 2048.0f);
        spectrumWindowReady = true;
    }
    // The frequency-only transform works in a buffer twice the transform size, so the whole buffer
    // is cleared before each use.
    std::fill (work.begin(), work.end(), 0.0f);
    for (int i = 0; i < historySize; ++i)
        work[(size_t) i] = samples[(size_t) i] * window[(size_t) i];
    fft->performFrequencyOnlyForwardTransform (work.data());

    const double rate = getSampleRate() > 0.0 ? getSampleRate() : 48000.0;
    const double r = std::pow (1600.0 / 3.0, 1.0 / 95.0);
    for (int i = 0; i < InstanceRegistry::pointCount; ++i)
    {
        const double f = InstanceRegistry::pointFrequency (i);
        // Each point takes the peak of the bins from f/√r to f·√r. At 48 kHz, f = 1000 gives bins
        // 41..45.
        const int lo = std::clamp ((int) std::floor (f / std::sqrt (r) * 2048.0 / rate), 1, 1024);
        // hi is never below lo and never past bin 1024, the Nyquist bin.
        const int hi = std::max (lo, std::min ((int) std::ceil (f * std::sqrt (r) * 2048.0 / rate), 1024));
        float peak = 0.0f;
        for (int k = lo; k <= hi; ++k)
            peak = std::max (peak, work[(size_t) k]);
        // A full-scale sine peaks near 512 after the Hann window's 0.5 gain times N/2, so it reads
        // about 0 dB.
        const double level = peak / 512.0;
        const double d = level > 0.0 ? std::max (20.0 * std::log10 (level), -120.0) : -120.0;
        auto& smoothed = spectrumBands[(size_t) i];
        // A value at or below -199 counts as unmeasured and takes the first reading directly.
        // After that, each tick moves about 11.75% of the way toward the new level.
        if (smoothed <= -199.0f)
            smoothed = (float) d;
        else
            smoothed += (float) ((d - smoothed) * (1.0 - std::exp (-0.125)));
    }
    InstanceRegistry::storeSpectrum (registryId, spectrumBands);
}

void FxUnitProcessor::applyEqBandsToHost (const InstanceRegistry::BandRequest& request)
{
    for (auto& lanes : eqBandParams)
    {
        auto* type = lanes[eqLaneType];
        // A request fills only the first band whose type choice is index 0, then stops. If no band
        // has that type, the request is dropped.
        if (type == nullptr || type->convertFrom0to1 (type->getValue()) != 0.0f)
            continue;
        auto set = [] (juce::RangedAudioParameter* p, float plain)
        {
            if (p == nullptr)
                return;
            p->beginChangeGesture();
            // Each value is set inside its own gesture, so the host records every change.
            p->setValueNotifyingHost (p->convertTo0to1 (plain));
            p->endChangeGesture();
        };
        set (type, 1.0f);  // BELL
        set (lanes[eqLaneFrequency], hzToNormalized ((float) request.hz));
        set (lanes[eqLaneGain], eqGainToNormalized ((float) request.gainDb));
        set (lanes[eqLaneQ], eqQToNormalized ((float) request.q));
        set (lanes[eqLaneBypass], 0.0f);
        set (lanes[eqLaneSidechain], 0.0f);
        return;
    }
}
}  // namespace Wembrix::Standalone
