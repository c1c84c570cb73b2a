// The engine's mono input history that the picture copies: across many wraps of its ring, the
// newest samples come back in order and the count tells every sample written, on the active and
// the idle path, in stereo and mono, at block sizes that end anywhere against the ring.
#include "EngineAudioProbe.h"
#include "picture/ProcessorPictureSource.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Testing;
using Hushwarden::HushwardenProcessor;

namespace
{
constexpr int ringLength = 16384;

// A value no other sample of the run shares, so that a sample out of place shows.
float sampleAt (int channel, int i) { return (float) ((i * 37 + channel * 11) % 20011) / 20011.0f - 0.5f; }
}  // namespace

TEST (PictureHistory, TheNewestSamplesComeBackInOrderAcrossTheRingsWrap)
{
    struct Case
    {
        const char* name;
        int block;
        bool mono;
        float mix;  // 0 runs the idle path
        bool bypass = false;
    };
    const Case cases[] = {
        { "active, blocks of 1000", 1000, false, 1.0f }, { "active, blocks of 1", 1, false, 1.0f },
        { "active, blocks of 4097", 4097, false, 1.0f }, { "idle, blocks of 777", 777, false, 0.0f },
        { "mono, blocks of 1000", 1000, true, 1.0f },    { "bypassed, blocks of 600", 600, false, 1.0f, true }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HushwardenProcessor p;
        if (c.mono)
        {
            auto layout = p.getBusesLayout();
            layout.getChannelSet (true, 0) = juce::AudioChannelSet::mono();
            layout.getChannelSet (false, 0) = juce::AudioChannelSet::mono();
            ASSERT_TRUE (p.setBusesLayout (layout));
        }
        p.prepareToPlay (48000.0, 512);
        setParameter (p, "p3", c.mix);
        setParameter (p, "bypass", c.bypass ? 1.0f : 0.0f);
        UI::ProcessorPictureSource source (p);
        const int channels = c.mono ? 1 : 2;
        const int total = 3 * ringLength + 1500;
        std::vector<float> mono ((size_t) total), copy (ringLength);
        juce::AudioBuffer<float> work (p.getTotalNumInputChannels(), c.block);
        juce::MidiBuffer midi;
        for (int start = 0; start < total; start += c.block)
        {
            const int len = std::min (c.block, total - start);
            work.setSize (work.getNumChannels(), len, false, false, true);
            work.clear();
            for (int i = start; i < start + len; ++i)
            {
                const float left = sampleAt (0, i), right = sampleAt (1, i);
                work.setSample (0, i - start, left);
                if (channels == 2)
                    work.setSample (1, i - start, right);
                mono[(size_t) i] = channels == 2 ? (left + right) * 0.5f : left;
            }
            p.processBlock (work, midi);

            const int written = start + len;
            ASSERT_EQ (source.analysisHistoryCount(), written);
            // The whole ring after each block near a wrap, a short tail after the others.
            const bool nearWrap = written % ringLength < c.block || written % ringLength > ringLength - c.block;
            const int n = std::min (written, nearWrap ? ringLength : 64);
            ASSERT_TRUE (source.copyAnalysisHistory (copy.data(), n));
            for (int k = 0; k < n; ++k)
                ASSERT_EQ (copy[(size_t) k], mono[(size_t) (written - n + k)])
                    << "after " << written << ", entry " << k;
        }
        EXPECT_FALSE (source.copyAnalysisHistory (copy.data(), ringLength + 1));
    }
}
