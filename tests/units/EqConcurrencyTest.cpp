// The EQ kind with its threads: the band hand-over from the editing side to the audio thread, an
// EQ processor edited, loaded, published and automated while its audio thread runs (with LINEAR
// kernels built on their worker meanwhile, or offline on the audio thread), and registry callbacks
// racing the processor's end. Run under ThreadSanitizer too.
#include "shell/EqBandStore.h"
#include "shell/FxUnitProcessor.h"
#include "shell/InstanceRegistry.h"
#include "support/ProcessorProbe.h"
#include "support/WrapperAudioThread.h"
#include "units/EqBandJson.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::CorvaneEQ::Band;
using Standalone::InstanceRegistry;

namespace
{
using Clock = std::chrono::steady_clock;

// A band whose every number is v: a band read while it was written would mix two values.
Band uniform (float v)
{
    // The type is derived from v too (1 + v mod 18, always 1..18), so whole() can check the type
    // against the numbers.
    Band b;
    b.type = 1 + (int) v % 18;
    b.hz = b.gainDb = b.q = b.ratio = b.thresholdDb = b.attackMs = b.releaseMs = b.rangeDb = v;
    return b;
}

// A default band also counts as whole, because slots hold it before the editor first writes.
// Otherwise every number must equal hz and the type must match uniform's rule.
bool whole (const Band& b)
{
    if (b == Band {})
        return true;
    for (float x : { b.gainDb, b.q, b.ratio, b.thresholdDb, b.attackMs, b.releaseMs, b.rangeDb })
        if (x != b.hz)
            return false;
    return b.type == 1 + (int) b.hz % 18;
}

// Builds saved-state text for one EQ slot with six bands: band 0 has a range of -12 dB, band 1 has
// modulation source 1, and the mode argument picks one of four values for the slot's last
// parameter.
juce::MemoryBlock eqState (int mode, float gainDb)
{
    juce::Array<juce::var> bands;
    for (int i = 0; i < 6; ++i)
    {
        Band b;
        b.type = 1 + i;
        b.hz = 200.0f * (float) (i + 1);
        b.gainDb = gainDb;
        b.rangeDb = i == 0 ? -12.0f : 0.0f;
        b.modSource = i == 1 ? 1 : 0;
        b.modDepth = 0.5f;
        b.target = i % 5;
        bands.add (DSP::writeEqBand (b));
    }
    const float modes[] = { 0.1f, 0.3f, 0.6f, 0.9f };
    const auto text =
        juce::String (R"({"unit": "EQ", "rack": {"slots": [{"t": 24, "p": [0.02, 0.5, 0.5, 0.5, 0.5, 1, )")
        + juce::String (0.5f) + ", 0.5, 0.5, 0.5, 0.5, " + juce::String (modes[mode % 4])
        + R"(], "eqauto": true, "eq": )" + juce::JSON::toString (bands, true) + "}]}}";
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
}  // namespace

// The editor writes the whole set on every third step and single bands otherwise. Meanwhile this
// thread reads every band through forAudio and, every seventh read, writes one band back through
// setFromAudio. It runs for at least 300 ms and more than 100 reads.
TEST (EqConcurrency, TheAudioThreadOnlyEverSeesWholeBands)
{
    DSP::EqBandStore store;
    std::atomic<bool> running { true };
    std::thread editor (
        [&]
        {
            float v = 10.0f;
            while (running.load())
            {
                v += 1.0f;
                if ((int) v % 3 == 0)
                {
                    DSP::CorvaneEQ::BandSet all;
                    all.fill (uniform (v));
                    store = all;
                }
                else
                    store.set ((int) v % 24, uniform (v));
            }
        });
    int torn = 0, reads = 0;
    const auto end = Clock::now() + std::chrono::milliseconds (300);
    while (Clock::now() < end || reads <= 100)
    {
        for (const auto& b : store.forAudio())
            torn += whole (b) ? 0 : 1;
        if (++reads % 7 == 0)
            store.setFromAudio (reads % 24, uniform (5.0f));
    }
    running = false;
    editor.join();
    EXPECT_EQ (torn, 0);
    EXPECT_GT (reads, 100);
}

TEST (EqConcurrency, EditsLoadsAndPublishingWhileAudioRuns)
{
    // In real time the worker builds the LINEAR kernels; offline the audio thread builds a changed
    // one itself, while the loads build theirs on this thread.
    for (const bool offline : { false, true })
    {
        SCOPED_TRACE (offline ? "offline" : "real time");
        Standalone::FxUnitProcessor p (DSP::FxRack::EQ, true);
        p.setNonRealtime (offline);
        p.prepareToPlay (48000.0, 256);
        const auto states = std::array { eqState (2, 6.0f), eqState (1, -3.0f), eqState (2, -9.0f), eqState (0, 4.0f) };
        p.setStateInformation (states[0].getData(), (int) states[0].getSize());

        // The host thread renders 256-sample blocks and, through the callback, automates two band
        // gains and p5 from its own random source.
        WrapperAudioThread audio (p,
                                  { 256,
                                    5,
                                    {},
                                    [&] (juce::Random& random)
                                    {
                                        // The host automates band gains and the mix.
                                        setParameter (p, random.nextBool() ? "eq2db" : "eq5db", random.nextFloat());
                                        setParameter (p, "p5", 0.5f + 0.5f * random.nextFloat());
                                    } });
        const int id = p.getRegistryId();
        juce::Random random (9);
        int round = 0;
        const auto end = Clock::now() + std::chrono::milliseconds (600);
        // Each round loads the next of the four states, moves macros of slot 0, publishes, posts
        // to the registry, fires a band callback and saves state, all from this thread. This lasts
        // at least 600 ms and until more than ten blocks have run.
        while (Clock::now() < end || audio.blocks() <= 10)
        {
            const auto& state = states[(size_t) (round++ % 4)];
            p.setStateInformation (state.getData(), (int) state.getSize());
            for (int m : { 0, 1, 2, 3, 4, 6, 8 })
                DSP::setSlotParam (p.getRack(), 0, m, random.nextFloat());
            p.publishToRegistry();
            InstanceRegistry::post (id, { 500.0 + 1000.0 * random.nextFloat(), 1.0, 3.0 });
            InstanceRegistry::callBandChanged (id, random.nextInt (24), Band {});
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        // The audio thread is stopped before finite() and blocks() are read, so those checks see
        // its final counts.
        audio.stop();
        EXPECT_TRUE (audio.finite());
        EXPECT_GT (audio.blocks(), 10);
    }
}

// The caller alternates callBandChanged and callBandGesture, and each returns whether a callback
// actually ran.
TEST (EqConcurrency, NoCallbackRunsOnceTheProcessorIsGone)
{
    auto p = std::make_unique<Standalone::FxUnitProcessor> (DSP::FxRack::EQ, true);
    const int id = p->getRegistryId();
    std::atomic<bool> gone { false }, running { true };
    std::atomic<int> late { 0 }, ran { 0 };
    std::thread caller (
        [&]
        {
            Band band;
            band.type = 1;
            int i = 0;
            while (running.load())
            {
                // gone is read before the call, so a call counted as late started after
                // destruction had fully finished and still reached the processor.
                const bool before = gone.load();
                const bool called = ++i % 2 == 0 ? InstanceRegistry::callBandChanged (id, i % 24, band)
                                                 : InstanceRegistry::callBandGesture (id, i % 24, i % 4 == 1);
                ran += called ? 1 : 0;
                late += before && called ? 1 : 0;
            }
        });
    // Waits for 20 callbacks so the registry entry is known to be live before the processor is
    // destroyed.
    while (ran.load() < 20)
        std::this_thread::yield();
    // The reset comes before gone is set, so a call that saw gone as true can only have started
    // after destruction ended. The sleep that follows keeps calls coming for 20 ms after that.
    p.reset();
    gone = true;
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    running = false;
    caller.join();
    EXPECT_EQ (late.load(), 0);
    EXPECT_GT (ran.load(), 0);
}
