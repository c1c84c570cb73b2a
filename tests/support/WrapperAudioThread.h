// An audio thread that runs a processor's blocks the way the VST3 wrapper does: the block's
// parameter changes first, then the block on noise under the processing lock, skipped while
// suspended. It counts the blocks and watches that the main output stays finite.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace Wembrix::Testing
{
class WrapperAudioThread
{
public:
    struct Options
    {
        int blockSize = 256;
        int seed = 3;
        std::chrono::microseconds pause { 0 };  // between blocks
        std::function<void (juce::Random&)> parameterChanges;  // the host's changes for a block
    };

    WrapperAudioThread (juce::AudioProcessor& p, Options o) : processor (p), options (std::move (o)) {}
    ~WrapperAudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    int blocks() const { return count.load(); }
    bool finite() const { return allFinite.load(); }

private:
    void run()
    {
        const int n = options.blockSize;
        juce::AudioBuffer<float> buffer (4, n);
        juce::MidiBuffer midi;
        juce::Random random (options.seed);
        while (running.load())
        {
            if (options.parameterChanges)
                options.parameterChanges (random);
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);
            {
                const juce::ScopedLock processing (processor.getCallbackLock());
                if (! processor.isSuspended())
                    processor.processBlock (buffer, midi);
            }
            for (int i = 0; i < n; ++i)
                if (! std::isfinite (buffer.getSample (0, i)) || ! std::isfinite (buffer.getSample (1, i)))
                    allFinite = false;
            count.fetch_add (1);
            if (options.pause.count() > 0)
                std::this_thread::sleep_for (options.pause);
        }
    }

    juce::AudioProcessor& processor;
    const Options options;
    std::atomic<bool> running { true };
    std::atomic<int> count { 0 };
    std::atomic<bool> allFinite { true };
    std::thread thread { [this] { run(); } };  // last, so it starts once everything else exists
};
}  // namespace Wembrix::Testing
