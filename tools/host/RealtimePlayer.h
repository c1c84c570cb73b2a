// Audio through a loaded plug-in in real time on a thread of its own, as a DAW's audio thread
// plays it: one block whenever its time has come, the input once (then silence) or in a loop, and
// what came out written to a WAV file when asked. No sound card is involved.
#pragma once

#include "PluginHost.h"

#include <atomic>
#include <memory>
#include <thread>

namespace Wembrix::Tools
{
class RealtimePlayer
{
public:
    RealtimePlayer (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                    const RenderOptions& options, bool loop);
    ~RealtimePlayer();

    // Applies the layout, state and parameters, prepares the plug-in and starts the audio thread;
    // with a record file, what comes out is written there until stop. An error text on failure.
    juce::String start (const juce::File& record);
    // Ends the audio thread, finishes the recording and releases the plug-in. An error text when
    // the recording failed (nothing is then left under its name), else empty; said once.
    juce::String stop();

    int64_t blocksPlayed() const noexcept { return blocks.load(); }
    // Blocks that started later than their time (the plug-in or the machine fell behind).
    int64_t lateBlocks() const noexcept { return late.load(); }

private:
    juce::AudioPluginInstance& plugin;
    const juce::AudioBuffer<float>& input;
    const RenderOptions& options;
    const bool loop;
    std::unique_ptr<Platform::FileReplacement> recording;
    std::unique_ptr<juce::TimeSliceThread> writerThread;
    std::unique_ptr<juce::AudioFormatWriter::ThreadedWriter> writer;
    std::thread audio;
    std::atomic<bool> stopping { false };
    std::atomic<int64_t> blocks { 0 }, late { 0 };
    std::atomic<int64_t> lostSamples { 0 };  // did not fit the recorder's buffer
    bool prepared = false;

    void run();
    bool openRecording (const juce::File& file, int channels, juce::String& error);
};
}  // namespace Wembrix::Tools
