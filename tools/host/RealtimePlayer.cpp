// Real-time playback through a plug-in on an audio thread of the host's own.
#include "RealtimePlayer.h"

#include <chrono>

namespace Wembrix::Tools
{
namespace
{
// Copies n samples of source's channel from position on into dest's channel at 0, wrapping round
// to the start when looping and leaving silence past the end otherwise.
void copyFrom (juce::AudioBuffer<float>& dest, int destChannel, const juce::AudioBuffer<float>& source,
               int sourceChannel, int64_t position, int n, bool loop)
{
    const int length = source.getNumSamples();
    dest.clear (destChannel, 0, n);
    if (length == 0)
        return;
    int done = 0;
    while (done < n)
    {
        int64_t at = position + done;
        if (loop)
            at %= length;
        if (at >= length)
            return;
        const int run = (int) std::min<int64_t> (n - done, length - at);
        dest.copyFrom (destChannel, done, source, sourceChannel, (int) at, run);
        done += run;
    }
}
}  // namespace

RealtimePlayer::RealtimePlayer (juce::AudioPluginInstance& p, const juce::AudioBuffer<float>& in,
                                const RenderOptions& o, bool l)
    : plugin (p), input (in), options (o), loop (l)
{
}

RealtimePlayer::~RealtimePlayer() { stop(); }

juce::String RealtimePlayer::start (const juce::File& record)
{
    const int channels = juce::jlimit (1, 2, input.getNumChannels());
    // The offline render of nothing applies the layout, the state and the parameters as the
    // offline modes do; the plug-in is then prepared again for real-time work.
    const juce::AudioBuffer<float> nothing (channels, 0);
    const auto applied = render (plugin, nothing, options);
    if (applied.error.isNotEmpty())
        return applied.error;
    plugin.setNonRealtime (false);
    plugin.prepareToPlay (options.sampleRate, juce::jmax (1, options.blockSize));
    prepared = true;

    juce::String error;
    if (record != juce::File() && ! openRecording (record, channels, error))
    {
        stop();
        return error;
    }
    audio = std::thread ([this] { run(); });
    return {};
}

bool RealtimePlayer::openRecording (const juce::File& file, int channels, juce::String& error)
{
    // Written beside its place and moved there when the host stops: a recording that fails part
    // way leaves nothing under its name, and a file that was there stays as it was.
    recording = std::make_unique<Platform::FileReplacement> (file);
    std::unique_ptr<juce::AudioFormatWriter> wav;
    auto stream = recording->createStream();
    if (! recording->failed())
        wav.reset (juce::WavAudioFormat().createWriterFor (stream.get(), options.sampleRate, (unsigned int) channels,
                                                           32, {}, 0));
    if (wav == nullptr)
    {
        error = recording->failed() ? cannotWrite (*recording)
                                    : "cannot write " + file.getFullPathName() + ": no WAV writer for this layout";
        stream.reset();
        recording.reset();
        return false;
    }
    stream.release();
    writerThread = std::make_unique<juce::TimeSliceThread> ("hushwarden-host recorder");
    writerThread->startThread();
    // Two seconds of room between the audio thread and the disk.
    writer = std::make_unique<juce::AudioFormatWriter::ThreadedWriter> (wav.release(), *writerThread,
                                                                        (int) (options.sampleRate * 2.0));
    return true;
}

juce::String RealtimePlayer::stop()
{
    stopping = true;
    if (audio.joinable())
        audio.join();
    writer.reset();  // writes what is left and the header
    if (writerThread != nullptr)
        writerThread->stopThread (5000);
    writerThread.reset();
    if (prepared)
        plugin.releaseResources();
    prepared = false;

    juce::String error;
    if (recording != nullptr)
    {
        // A recording with a gap is no recording of what played.
        const auto lost = lostSamples.load();
        if (lost > 0)
            error = "cannot write " + recording->target().getFullPathName() + ": the disk fell behind and "
                + juce::String (lost) + " samples did not fit the recorder's buffer";
        else if (! recording->finish())
            error = cannotWrite (*recording);
        recording.reset();
    }
    return error;
}

void RealtimePlayer::run()
{
    using Clock = std::chrono::steady_clock;
    const int block = juce::jmax (1, options.blockSize);
    const int channels = juce::jlimit (1, 2, input.getNumChannels());
    const auto* key = options.sidechain;
    const int keyChannels = key != nullptr ? juce::jlimit (1, 2, key->getNumChannels()) : 0;
    juce::AudioBuffer<float> work (
        juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), channels), block);
    juce::MidiBuffer midi;
    const auto period = std::chrono::duration_cast<Clock::duration> (
        std::chrono::duration<double> ((double) block / options.sampleRate));

    int64_t position = 0;
    auto due = Clock::now();
    while (! stopping.load())
    {
        work.clear();
        for (int ch = 0; ch < channels; ++ch)
            copyFrom (work, ch, input, ch, position, block, loop);
        for (int ch = 0; ch < keyChannels && channels + ch < work.getNumChannels(); ++ch)
            copyFrom (work, channels + ch, *key, ch, position, block, loop);
        plugin.processBlock (work, midi);
        midi.clear();
        if (writer != nullptr && ! writer->write (work.getArrayOfReadPointers(), block))
            lostSamples += block;
        position += block;
        ++blocks;

        // The next block is due one block's time after this one; a thread that fell far behind
        // starts afresh instead of racing to catch up.
        due += period;
        const auto now = Clock::now();
        if (now > due)
        {
            ++late;
            if (now - due > std::chrono::milliseconds (250))
                due = now;
        }
        std::this_thread::sleep_until (due);
    }
}
}  // namespace Wembrix::Tools
