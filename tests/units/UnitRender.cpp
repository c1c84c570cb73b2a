// The render harness of the unit kinds' tests.
#include "units/UnitRender.h"

#include "engine/AlignedBuffer.h"
#include "engine/EngineAudioProbe.h"
#include "engine/RealFft.h"
#include "shell/UnitVocabulary.h"
#include "support/AllocationCounter.h"

#include <cmath>
#include <numbers>

namespace Wembrix::Testing
{
// Builds the state as JSON text: a root naming the unit kind, holding a rack with one slot object.
// Macros start from the kind's defaults and each (index, value) pair overwrites one entry, so a
// later pair for the same index wins over an earlier one.
juce::String unitStateText (const UnitSetup& s)
{
    auto macros = DSP::defaultUnitParameters (s.kind);
    for (const auto& [index, value] : s.macros)
        macros[(size_t) index] = value;

    auto* slot = new juce::DynamicObject();
    // Wrapping each new DynamicObject in a var at once hands it to the var's reference count, so
    // the raw pointer is used only while that var lives.
    const juce::var slotValue (slot);
    slot->setProperty ("t", s.kind);
    slot->setProperty ("b", s.bypass);
    slot->setProperty ("s", s.sync);
    slot->setProperty ("g", s.outputGainDb);
    juce::Array<juce::var> p;
    for (int i = 0; i < DSP::macroCount; ++i)
    {
        p.add (macros[(size_t) i]);
        // A choice macro is written twice: its number in "p" and its name under "m" plus its
        // index. When choiceName gives no name, only the number is written.
        if (const char* name = DSP::choiceName (s.kind, i, macros[(size_t) i]))
            slot->setProperty ("m" + juce::String (i), name);
    }
    slot->setProperty ("p", p);
    // Extra keys are set last, so a key matching "t", "b", "s", "g", "p" or an "m" key replaces
    // the value written above.
    for (const auto& [key, value] : s.keys)
        slot->setProperty (key, value);

    auto* rack = new juce::DynamicObject();
    const juce::var rackValue (rack);
    rack->setProperty ("slots", juce::Array<juce::var> { slotValue });
    auto* root = new juce::DynamicObject();
    const juce::var rootValue (root);
    root->setProperty ("unit", DSP::unitKindName (s.kind));
    root->setProperty ("rack", rackValue);
    return juce::JSON::toString (rootValue, true);
}

// The play head reports only a tempo; every other field of the position stays unset.
juce::Optional<juce::AudioPlayHead::PositionInfo> UnitRender::Tempo::getPosition() const
{
    PositionInfo info;
    info.setBpm (bpm);
    return info;
}

// The bus layout is set before the state is loaded and before prepareToPlay, so the processor
// prepares with its final channel count. The work buffer is then sized to the larger of the input
// and output channel counts, by one host block.
UnitRender::UnitRender (const UnitSetup& s) : setup (s)
{
    unit = std::make_unique<Standalone::FxUnitProcessor> (s.kind, true);
    if (s.mono)
    {
        auto layout = unit->getBusesLayout();
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
        unit->setBusesLayout (layout);
    }
    tempo.bpm = s.tempoBpm;
    unit->setPlayHead (&tempo);
    load (s);
    unit->prepareToPlay (s.sampleRate, s.blockSize);
    const int channels = std::max (unit->getTotalNumInputChannels(), unit->getTotalNumOutputChannels());
    work.setSize (channels, s.blockSize);
}

// Detaches the play head so the processor keeps no pointer to tempo.
UnitRender::~UnitRender() { unit->setPlayHead (nullptr); }

void UnitRender::load (const UnitSetup& s)
{
    // The text must outlive the pointer into it.
    const auto state = unitStateText (s);
    const auto text = state.toUTF8();
    // The size minus one drops the terminating null byte that sizeInBytes counts.
    unit->setStateInformation (text.getAddress(), (int) text.sizeInBytes() - 1);
}

juce::AudioBuffer<float> UnitRender::render (const juce::AudioBuffer<float>& input)
{
    const int n = input.getNumSamples();
    const int outputs = unit->getMainBusNumOutputChannels();
    juce::AudioBuffer<float> out (outputs, n);
    juce::MidiBuffer midi;
    // Splits the input into host blocks of blockSize; the last block is shorter when n is not a
    // multiple. For example, n = 10000 with blocks of 4096 gives 4096, 4096 and 1808.
    for (int start = 0; start < n; start += setup.blockSize)
    {
        const int length = std::min (setup.blockSize, n - start);
        // The block wraps work's channel pointers at the current length, so no buffer is made per
        // block. It is cleared so that unfed channels are zero, and input channels past the
        // input's count reuse its last channel, so a mono input feeds both sides of a stereo bus.
        juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), work.getNumChannels(), 0, length);
        block.clear();
        for (int ch = 0; ch < unit->getMainBusNumInputChannels(); ++ch)
            block.copyFrom (ch, 0, input, std::min (ch, input.getNumChannels() - 1), start, length);
        {
            // Only allocations made during processBlock are counted; the copies before and after
            // lie outside the counter's scope.
            ScopedAllocationCounter counter;
            unit->processBlock (block, midi);
            allocationCount += counter.count();
        }
        for (int ch = 0; ch < outputs; ++ch)
            out.copyFrom (ch, start, block, ch, 0, length);
    }
    return out;
}

juce::AudioBuffer<float> noiseSignal (int samples, float level, int seed)
{
    juce::AudioBuffer<float> b (2, samples);
    juce::Random random (seed);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));
    return b;
}

juce::AudioBuffer<float> sweepSignal (int samples, double rate, float level, double fromHz, double toHz)
{
    // Exponential sweep: the phase is the integral of a frequency rising from fromHz to toHz.
    juce::AudioBuffer<float> b (2, samples);
    const double seconds = samples / rate;
    // For 20 Hz to 20 kHz, k = ln 1000 ≈ 6.91. The instantaneous frequency fromHz·e^(k·t/seconds)
    // reaches toHz at t = seconds.
    const double k = std::log (toHz / fromHz);
    for (int i = 0; i < samples; ++i)
    {
        const double t = i / rate;
        const double phase = 2.0 * std::numbers::pi * fromHz * seconds / k * (std::exp (k * t / seconds) - 1.0);
        const auto x = (float) (level * std::sin (phase));
        b.setSample (0, i, x);
        b.setSample (1, i, x);
    }
    return b;
}

juce::AudioBuffer<float> sineSignal (int samples, double rate, double hz, float level)
{
    juce::AudioBuffer<float> b (2, samples);
    for (int i = 0; i < samples; ++i)
    {
        const auto x = (float) (level * std::sin (2.0 * std::numbers::pi * hz * i / rate));
        b.setSample (0, i, x);
        b.setSample (1, i, x);
    }
    return b;
}

juce::AudioBuffer<float> constantSignal (int samples, float left, float right)
{
    juce::AudioBuffer<float> b (2, samples);
    juce::FloatVectorOperations::fill (b.getWritePointer (0), left, samples);
    juce::FloatVectorOperations::fill (b.getWritePointer (1), right, samples);
    return b;
}

juce::AudioBuffer<float> impulseSignal (int samples, int at, float left, float right)
{
    auto b = constantSignal (samples, 0.0f, 0.0f);
    b.setSample (0, at, left);
    b.setSample (1, at, right);
    return b;
}

double rmsOf (const juce::AudioBuffer<float>& b, int channel, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) b.getSample (channel, i) * b.getSample (channel, i);
    // The max with 1 keeps an empty range from dividing by zero, so the result is 0.
    return std::sqrt (sum / std::max (1, to - from));
}

double bandPowerDb (const juce::AudioBuffer<float>& b, int channel, double rate, double loHz, double hiHz)
{
    // Hann frames of 4096 advance by 2048. A buffer shorter than 4096 gives no frame, and the
    // result is 10·log10(1e-30) = -300 dB.
    constexpr int order = 12, size = 1 << order;
    DSP::RealFft fft;
    fft.prepare (order);
    DSP::AlignedFloats frame ((size_t) size + 2, 0.0f);
    double sum = 0.0;
    int frames = 0, bins = 0;
    for (int start = 0; start + size <= b.getNumSamples(); start += size / 2, ++frames)
    {
        for (int i = 0; i < size; ++i)
            frame[(size_t) i] =
                b.getSample (channel, start + i) * (float) (0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * i / size));
        fft.forward (frame.data(), frame.data());
        for (int k = 0; k <= size / 2; ++k)
        {
            const double hz = k * rate / size;
            if (hz >= loHz && hz <= hiHz)
            {
                // Bins in range are counted in the first frame only, since every frame has the
                // same bins. The sum is divided by frames times bins to give the mean power per
                // bin, and the 1e-30 keeps log10 finite on silence.
                bins += frames == 0 ? 1 : 0;
                // The real FFT output is read as interleaved real and imaginary pairs: size + 2
                // floats hold bins 0 to size/2.
                sum += (double) frame[(size_t) (2 * k)] * frame[(size_t) (2 * k)]
                    + (double) frame[(size_t) (2 * k + 1)] * frame[(size_t) (2 * k + 1)];
            }
        }
    }
    return 10.0 * std::log10 (sum / std::max (frames * bins, 1) + 1e-30);
}

double toneAmplitude (const juce::AudioBuffer<float>& b, int channel, int from, int to, double hz, double rate)
{
    return sineAmplitude (b.getReadPointer (channel), from, to, hz, rate);
}

}  // namespace Wembrix::Testing
