// Through the built bundle: a host's process() calls allocate nothing on its processing thread, the
// VST3 wrapper included, across block sizes, bus layouts and sample rates, with automation. The
// test calls the module's audio processor interface directly, so only the bundle's own work is
// counted, never the hosting library's.
#include "PluginHost.h"
#include "support/AllocationCounter.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <thread>

namespace
{
using namespace Steinberg;

// An interface implemented by a stack-owned object: no reference counting, no other interfaces.
template <typename Interface>
struct StackOwned : Interface
{
    // Clears the out-pointer and refuses every interface id, so nothing the plug-in asks these
    // objects for can reach another interface.
    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // Reference counts stay at one and nothing is ever deleted: these objects live on the stack of
    // allocationsWhileProcessing and must outlive every process() call that sees them.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// One parameter's changes within a block, in fixed storage.
class PointQueue : public StackOwned<Vst::IParamValueQueue>
{
public:
    // Reuses a slot for a new parameter and drops the previous block's points without freeing
    // anything; the storage is fixed, so the test's own queues never allocate while allocations
    // are counted.
    void reset (Vst::ParamID parameter)
    {
        id = parameter;
        count = 0;
    }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return count; }

    // Refuses any index outside the points added since the last reset(), leaving sampleOffset and
    // value untouched.
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= count)
            return kResultFalse;
        sampleOffset = offsets[(size_t) index];
        value = values[(size_t) index];
        return kResultTrue;
    }

    // Holds at most four points: a fifth is refused with kResultFalse and index is left as it was.
    // Each automated block adds two.
    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        if (count >= (int32) values.size())
            return kResultFalse;
        index = count++;
        offsets[(size_t) index] = sampleOffset;
        values[(size_t) index] = value;
        return kResultTrue;
    }

private:
    Vst::ParamID id = 0;
    int32 count = 0;
    std::array<int32, 4> offsets {};
    std::array<Vst::ParamValue, 4> values {};
};

// A block's parameter changes, in fixed storage (inputs from the host and outputs from the plug-in).
class ParameterChanges : public StackOwned<Vst::IParameterChanges>
{
public:
    void clear() { count = 0; }

    int32 PLUGIN_API getParameterCount() override { return count; }

    // Returns null outside the queues in use, so a plug-in that walks past getParameterCount()
    // gets no stale queue.
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < count ? &queues[(size_t) index] : nullptr;
    }

    // A second request for the same id returns the existing queue and its index, so one parameter
    // never gets two queues. Otherwise the next slot is reset to the id. Once all 96 slots are
    // taken it returns null. The plug-in's output changes come through here too.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        for (int32 i = 0; i < count; ++i)
            if (queues[(size_t) i].getParameterId() == id)
            {
                index = i;
                return &queues[(size_t) i];
            }
        if (count >= (int32) queues.size())
            return nullptr;
        index = count++;
        queues[(size_t) index].reset (id);
        return &queues[(size_t) index];
    }

private:
    int32 count = 0;
    std::array<PointQueue, 96> queues {};
};

struct Layout
{
    double rate;
    int mainChannels;
    int keyChannels;  // 0: sidechain disabled
};

// Turns the text id into its VST3 id string, checks that a hosted parameter carries that id, and
// returns the string's numeric value. An unknown id records a test failure and yields 0, so the
// run goes on but is marked failed.
Vst::ParamID idOf (juce::AudioPluginInstance& plugin, const juce::String& textId)
{
    const auto vst3Id = Wembrix::Tools::vst3ParameterId (textId);
    for (auto* p : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
            hosted != nullptr && hosted->getParameterID() == vst3Id)
            return (Vst::ParamID) vst3Id.getLargeIntValue();
    ADD_FAILURE() << "no parameter " << textId;
    return 0;
}

// Runs a second of blocks of changing sizes, with automation from the first block on, on a thread
// of its own as a host's audio thread; returns the allocations made inside process().
size_t allocationsWhileProcessing (juce::AudioPluginInstance& plugin, Vst::IAudioProcessor& processor,
                                   const Layout& layout, int maxBlock, bool& processed)
{
    // The automated parameters are visited one per third block, in this order, wrapping around.
    const std::array<const char*, 7> automated { "p0", "wb2shape", "wb2hz", "delta", "bypass", "trim", "tilton" };
    std::array<Vst::ParamID, 7> ids {};
    for (size_t i = 0; i < automated.size(); ++i)
        ids[i] = idOf (plugin, automated[i]);

    // The key bus is always handed to the plug-in. When the sidechain is disabled it still gets
    // two channels, with null pointers and every silence flag set.
    const int keyBusChannels = layout.keyChannels == 0 ? 2 : layout.keyChannels;
    // All buffers are sized for the largest block and allocated here, before the audio thread
    // starts and outside any counting.
    std::vector<std::vector<float>> main ((size_t) layout.mainChannels, std::vector<float> ((size_t) maxBlock));
    std::vector<std::vector<float>> key ((size_t) keyBusChannels, std::vector<float> ((size_t) maxBlock));
    std::vector<std::vector<float>> out ((size_t) layout.mainChannels, std::vector<float> ((size_t) maxBlock));
    std::vector<float*> mainPointers, keyPointers, outPointers;
    for (auto& c : main)
        mainPointers.push_back (c.data());
    for (auto& c : key)
        keyPointers.push_back (layout.keyChannels == 0 ? nullptr : c.data());
    for (auto& c : out)
        outPointers.push_back (c.data());

    Vst::AudioBusBuffers inputs[2] {};
    inputs[0].numChannels = layout.mainChannels;
    inputs[0].channelBuffers32 = mainPointers.data();
    inputs[1].numChannels = keyBusChannels;
    inputs[1].channelBuffers32 = keyPointers.data();
    // ~0 sets every silence bit, one per channel, for a disabled sidechain.
    inputs[1].silenceFlags = layout.keyChannels == 0 ? ~uint64 (0) : 0;
    Vst::AudioBusBuffers outputs[1] {};
    outputs[0].numChannels = layout.mainChannels;
    outputs[0].channelBuffers32 = outPointers.data();

    ParameterChanges inputChanges, outputChanges;
    Vst::ProcessContext context {};
    context.sampleRate = layout.rate;
    context.tempo = 128.0;
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;

    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numInputs = 2;
    data.numOutputs = 1;
    data.inputs = inputs;
    data.outputs = outputs;
    data.inputParameterChanges = &inputChanges;
    data.outputParameterChanges = &outputChanges;
    data.processContext = &context;

    size_t allocations = 0;
    bool finite = true;
    float peak = 0.0f;
    // The thread captures everything by reference. The join below must come before processed or
    // allocations are read.
    std::thread audio (
        [&]
        {
            // One cycle of these sizes is 1+13+64+256+333+1024+2048+7+512 = 4258 samples. At 48000
            // Hz the loop runs about 11.3 cycles, and the last block may run past the second.
            const int sizes[] = { 1, 13, 64, 256, 333, 1024, maxBlock, 7, 512 };
            // Fixed seed, so every run feeds the same noise and automation values.
            juce::Random random (7);
            int64 position = 0;
            for (int k = 0; position < (int64) layout.rate; ++k)
            {
                const int n = sizes[k % (int) std::size (sizes)];
                for (auto* channels : { &main, &key })
                    for (auto& c : *channels)
                        for (int i = 0; i < n; ++i)
                            c[(size_t) i] =
                                0.5f * std::sin (0.05f * (float) (position + i)) + 0.1f * random.nextFloat();

                // Both change lists are emptied each block, so changes the plug-in wrote out in
                // the previous block are dropped, not read back.
                inputChanges.clear();
                outputChanges.clear();
                // Blocks 0, 3, 6 and so on carry automation. which = (k / 3) % 7, so block 0 moves
                // p0, block 3 moves wb2shape, and block 21 comes back to p0.
                if (k % 3 == 0)
                {
                    int32 queue = 0, point = 0;
                    const auto which = (size_t) (k / 3) % ids.size();
                    if (auto* q = inputChanges.addParameterData (ids[which], queue))
                    {
                        // One point at the block's start and one at its last sample. For a block
                        // of 1 sample both sit at offset 0.
                        q->addPoint (0, random.nextFloat(), point);
                        q->addPoint (n - 1, random.nextFloat(), point);
                    }
                }
                data.numSamples = n;
                context.projectTimeSamples = position;
                {
                    // Only process() runs inside the counter's scope; filling inputs and checking
                    // outputs are never counted.
                    const Wembrix::Testing::ScopedAllocationCounter counter;
                    processor.process (data);
                    allocations += counter.count();
                }
                for (auto& c : out)
                    for (int i = 0; i < n; ++i)
                    {
                        // Any NaN or infinity in any output sample makes the whole run fail.
                        finite = finite && std::isfinite (c[(size_t) i]);
                        peak = std::max (peak, std::abs (c[(size_t) i]));
                    }
                position += n;
            }
        });
    audio.join();
    // Silence would mean the wrapper refused the buses and never ran the processor.
    processed = finite && peak > 0.01f;
    return allocations;
}
}  // namespace

TEST (WrapperAllocation, ProcessAllocatesNothingOnTheProcessingThread)
{
    // The largest block, used for loading, for prepareToPlay and for the buffer sizes, and also
    // one of the block sizes fed.
    constexpr int maxBlock = 2048;
    juce::String error;
    auto plugin = Wembrix::Tools::loadVst3 (juce::File (HUSH_VST3_BUNDLE), 48000.0, maxBlock, error);
    ASSERT_NE (plugin, nullptr) << error;
    auto* component = Wembrix::Tools::vst3Component (*plugin);
    ASSERT_NE (component, nullptr);
    Vst::IAudioProcessor* processor = nullptr;
    // The reference queryInterface adds here is given back by processor->release() at the end.
    ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor_iid, (void**) &processor), kResultOk);

    using Set = juce::AudioChannelSet;
    // Zero channels maps to a disabled bus; any other count maps to its canonical set.
    const auto setOf = [] (int channels)
    { return channels == 0 ? Set::disabled() : Set::canonicalChannelSet (channels); };
    // Five layouts between 22050 and 192000 Hz, with mono or stereo main buses and a sidechain
    // that is disabled, mono or stereo.
    for (const auto& layout : { Layout { 48000.0, 2, 2 }, Layout { 44100.0, 1, 0 }, Layout { 96000.0, 2, 1 },
                                Layout { 192000.0, 1, 2 }, Layout { 22050.0, 2, 0 } })
    {
        // Resources are released before the buses change and prepared again at the new rate, so
        // each layout starts from prepareToPlay.
        plugin->releaseResources();
        auto buses = plugin->getBusesLayout();
        buses.getChannelSet (true, 0) = setOf (layout.mainChannels);
        buses.getChannelSet (false, 0) = setOf (layout.mainChannels);
        buses.getChannelSet (true, 1) = setOf (layout.keyChannels);
        ASSERT_TRUE (plugin->setBusesLayout (buses));
        plugin->prepareToPlay (layout.rate, maxBlock);

        bool processed = false;
        const auto allocations = allocationsWhileProcessing (*plugin, *processor, layout, maxBlock, processed);
        EXPECT_EQ (allocations, 0u) << layout.rate << " Hz, " << layout.mainChannels << " channels, sidechain "
                                    << layout.keyChannels;
        EXPECT_TRUE (processed);
    }
    plugin->releaseResources();
    processor->release();
}
