// A BOOMRIG engine on its own, created and driven the way its slot does it, for the tests of the
// engine and its stages.
#pragma once

#include "units/BoomrigEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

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
}  // namespace Wembrix::Testing
