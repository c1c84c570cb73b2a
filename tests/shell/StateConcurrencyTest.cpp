// Saving and loading the state on the message thread while an audio thread runs blocks the way a
// host's wrapper does: parameter automation first, then the block under the processing lock.
// Every DAW autosave during playback does this. Run under ThreadSanitizer too.
#include "shell/HushwardenProcessor.h"
#include "support/ProcessorProbe.h"
#include "support/WrapperAudioThread.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Testing;

namespace
{
juce::MemoryBlock stateOf (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Two states that differ in slot 0's macros, bands, tilts and delta, in the kinds of two other
// slots, in the sidechain mode and in the engine law, so every load changes what the audio thread
// reads.
std::array<juce::MemoryBlock, 2> twoStates()
{
    Hushwarden::HushwardenProcessor a;
    setParameter (a, "p0", 0.8f);
    setParameter (a, "wb6shape", 0.5f);
    setParameter (a, "wb6hz", 0.3f);
    setParameter (a, "delta", 1.0f);
    setParameter (a, "dtilt", 0.9f);

    Hushwarden::HushwardenProcessor b;
    setParameter (b, "p3", 0.1f);
    setParameter (b, "wb1shape", 0.0f);
    setParameter (b, "tilton", 1.0f);
    setParameter (b, "trim", 0.7f);
    auto text = stateOf (b).toString();
    auto document = juce::JSON::parse (text);
    auto* slots = document["rack"]["slots"].getArray();
    slots->getReference (1).getDynamicObject()->setProperty ("t", 6);
    slots->getReference (7).getDynamicObject()->setProperty ("t", 3);
    document.getDynamicObject()->setProperty ("scmode", "UNMASK");
    document.getDynamicObject()->removeProperty ("law");
    const auto changed = juce::JSON::toString (document).toStdString();
    return { stateOf (a), juce::MemoryBlock (changed.data(), changed.size()) };
}
}  // namespace

TEST (StateConcurrency, SavesAndLoadsWhileAudioRuns)
{
    const auto states = twoStates();
    Hushwarden::HushwardenProcessor p;
    p.prepareToPlay (48000.0, 128);

    // The wrapper hands a block's parameter changes over before it takes the lock.
    const char* automated[] = { "p1", "wb2hz", "wb6shape", "wb7amt", "delta", "tilton", "atilt" };
    WrapperAudioThread audio (
        p, { 128, 11, {}, [&] (juce::Random& random) {
                parameter (p, automated[random.nextInt (7)])->setValueNotifyingHost (random.nextFloat());
            } });

    int rounds = 0;
    const auto until = juce::Time::getMillisecondCounterHiRes() + 2000.0;
    while (juce::Time::getMillisecondCounterHiRes() < until || rounds < 20 || audio.blocks() <= 20)
    {
        const auto saved = stateOf (p);
        EXPECT_TRUE (juce::JSON::parse (saved.toString())["rack"]["slots"].isArray());
        const auto& next = states[(size_t) (rounds % 2)];
        if (rounds % 5 == 4)
            p.restoreStateKeepingUi (next.getData(), (int) next.getSize());
        else
            p.setStateInformation (next.getData(), (int) next.getSize());
        ++rounds;
    }
    audio.stop();

    EXPECT_GT (audio.blocks(), 20);
    EXPECT_TRUE (audio.finite());

    // Once the audio thread is quiet, a load gives exactly what it gives an instance that never
    // saw a race: the hand-over kept no stale value that a later block would apply over it.
    auto settle = [] (Hushwarden::HushwardenProcessor& processor, const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
        juce::AudioBuffer<float> buffer (4, 128);
        juce::MidiBuffer midi;
        for (int i = 0; i < 40; ++i)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
        return stateOf (processor).toString();
    };
    Hushwarden::HushwardenProcessor quiet;
    quiet.prepareToPlay (48000.0, 128);
    EXPECT_EQ (settle (p, states[1]), settle (quiet, states[1]));
}
