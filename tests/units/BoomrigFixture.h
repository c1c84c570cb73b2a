// A BOOMRIG engine on its own, created and driven the way its slot does it, for the tests of the
// engine and its stages.
#pragma once

#include "units/BoomrigEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace Wembrix::Testing
{
struct BoomrigMacros
{
    float glue = 0.7f, mix = 1.0f, lowCut = 0.0f, punch = 0.5f;
    bool delta = false;
};

class BoomrigFixture
{
public:
    explicit BoomrigFixture (double rate = 48000.0, int block = 512, BoomrigMacros macros = {})
        : engine (std::make_unique<DSP::BoomrigEngine>())
    {
        engine->prepare (rate, block);
        set (macros);
    }

    // The slot's hand-over: macros, delta switch and the derived channel settings.
    void set (const BoomrigMacros& m)
    {
        engine->glue = engine->glueTarget = m.glue;
        engine->mix = m.mix;
        engine->lowCut = engine->lowCutTarget = m.lowCut;
        engine->punch = m.punch;
        engine->targetsValid = 1;
        engine->deltaOn = m.delta ? 1 : 0;
        engine->prepareChannels();
    }

    // Runs the buffer in place in blocks of the given size (the last one shorter); a one-channel
    // buffer runs as a mono slot.
    void run (juce::AudioBuffer<float>& b, int block)
    {
        for (int start = 0; start < b.getNumSamples(); start += block)
        {
            const int n = std::min (block, b.getNumSamples() - start);
            engine->prepareChannels();
            engine->process (b.getWritePointer (0) + start,
                             b.getNumChannels() > 1 ? b.getWritePointer (1) + start : nullptr, n);
        }
    }

    std::unique_ptr<DSP::BoomrigEngine> engine;
};
// A signal through the all-pass chain of the reference path (163.5, 88.3 and 3580 Hz), built with
// JUCE's own Linkwitz-Riley filters as an independent reference.
inline std::vector<double> referenceAllPassChain (const float* x, int n, double rate)
{
    using AllPass = juce::dsp::LinkwitzRileyFilter<double>;
    AllPass chain[3];
    const double hz[3] = { 163.5, 88.3, 3580.0 };
    for (int k = 0; k < 3; ++k)
    {
        chain[k].setType (juce::dsp::LinkwitzRileyFilterType::allpass);
        chain[k].setCutoffFrequency (hz[k]);
        chain[k].prepare ({ rate, (juce::uint32) n, 1 });
    }
    std::vector<double> y ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        double v = x[i];
        for (auto& k : chain)
            v = k.processSample (0, v);
        y[(size_t) i] = v;
    }
    return y;
}
}  // namespace Wembrix::Testing
