// The warm-up hops that prepare runs leave nothing behind: an engine prepared with them gives the
// same output and display, bit for bit, as one prepared without, in every stereo mode and
// sharpness mode, with the key paths and the optional analyses on, and after a second prepare of
// an engine that has already run (the key detector keeps its tracks over a prepare).
#include "engine/HushwardenEngine.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace Wembrix;
using DSP::EngineSwitches;
using DSP::HushwardenEngine;
using DSP::WorkBand;

namespace
{
struct Setting
{
    double rate;
    bool high;
    int stereoMode;  // 0 LINK, 1 SPLIT, 2 MID-SIDE
    float sharpness;
    bool everySwitch;  // every changeable switch on (unmask, ridges, anchors included), else law 2's
    bool key;
};

// Resonant tones, a moving bass and noise that differs between the channels; a noisy key.
float sampleOf (int channel, int i, double rate, std::mt19937& random)
{
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const double t = i / rate;
    const double bass = 0.3 * std::sin (2.0 * M_PI * (60.0 + 30.0 * std::floor (t * 4.0)) * t);
    const double tones = 0.2 * std::sin (2.0 * M_PI * 1870.0 * t) + 0.15 * std::sin (2.0 * M_PI * 3300.0 * t);
    return (float) ((channel == 1 ? 0.8 : 1.0) * (tones + bass)) + 0.05f * noise (random);
}

struct Result
{
    std::vector<float> audio;
    std::vector<float> display;
};

Result run (const Setting& s, bool warmUp)
{
    HushwardenEngine e;
    EngineSwitches block;
    for (int index : { (int) EngineSwitches::bankOwnTargets, (int) EngineSwitches::phraseRestart,
                       (int) EngineSwitches::sharpWholeKnob, (int) EngineSwitches::bassSeries })
        block[index] = 1;
    if (s.everySwitch)
        for (int index :
             { (int) EngineSwitches::rebuild, (int) EngineSwitches::routingContract, (int) EngineSwitches::harmAnchors,
               (int) EngineSwitches::unmask, (int) EngineSwitches::ridgeTrack, (int) EngineSwitches::hardPredictable })
            block[index] = 1;
    e.applySwitches (block);
    e.highResolution = s.high ? 1 : 0;
    e.warmUpOnPrepare = warmUp ? 1 : 0;
    e.displayFeedWanted = 1;
    e.sidechainMode = s.everySwitch ? 1 : 0;

    std::array<WorkBand, DSP::workBandCount> bands {};
    bands[0] = { 600.0f, 0.0f, 1.0f, WorkBand::lowCut, WorkBand::stereo, 1 };
    bands[1] = { 5000.0f, 0.5f, 1.4f, WorkBand::bell, WorkBand::stereo, 1 };
    bands[2] = { 90.0f, -0.5f, 1.0f, WorkBand::bell, WorkBand::left, 1 };

    Result result;
    std::mt19937 random (11);
    const int blocksPerPhase = (int) (0.35 * s.rate) / 64;
    juce::AudioBuffer<float> buffer (2, 64);
    std::vector<float> key (64);
    int i = 0;
    // Two phases: the second prepares the engine again after it has run.
    for (int phase = 0; phase < 2; ++phase)
    {
        e.prepare (s.rate);
        e.setParameters (1.0f, s.sharpness, 0.65f, 1.0f, 0.5f, s.stereoMode, 1.0f, 0.5f, 0.3f, 0.5f,
                         s.everySwitch ? 1 : 0);
        e.setWorkBands (bands.data(), 8);
        e.duck = s.key ? 0.7f : 0.0f;
        for (int b = 0; b < blocksPerPhase; ++b, i += 64)
        {
            for (int j = 0; j < 64; ++j)
            {
                buffer.setSample (0, j, sampleOf (0, i + j, s.rate, random));
                buffer.setSample (1, j, sampleOf (1, i + j, s.rate, random));
                key[(size_t) j] = 0.5f * sampleOf (0, i + j + 777, s.rate, random);
            }
            e.keyChannels = { s.key ? key.data() : nullptr, nullptr };
            e.processBlock (buffer);
            for (int ch = 0; ch < 2; ++ch)
                result.audio.insert (result.audio.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + 64);
        }
    }
    for (const auto* spectrum : { &e.display.inputDb, &e.display.detectionReferenceDb, &e.display.gainDb })
        for (const auto& v : *spectrum)
            result.display.push_back (v);
    result.display.push_back ((float) e.pictureRowCount);
    return result;
}

bool bitIdentical (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
}  // namespace

TEST (PrepareWarmUp, OutputAndDisplayAreThoseOfAnEnginePreparedWithoutIt)
{
    const Setting settings[] = {
        { 48000.0, false, 0, 0.5f, false, true }, { 48000.0, false, 1, 0.2f, false, false },
        { 48000.0, false, 2, 0.9f, false, true }, { 44100.0, false, 0, 0.9f, true, true },
        { 48000.0, false, 1, 0.5f, true, true },  { 96000.0, true, 0, 0.5f, false, false },
        { 96000.0, true, 2, 0.2f, true, true },
    };
    for (const auto& s : settings)
    {
        const auto warm = run (s, true);
        const auto cold = run (s, false);
        const auto label = testing::Message()
            << s.rate << (s.high ? " HIGH" : "") << " mode " << s.stereoMode << " sharpness " << s.sharpness
            << (s.everySwitch ? " all" : "") << (s.key ? " key" : "");
        EXPECT_TRUE (bitIdentical (warm.audio, cold.audio)) << label;
        EXPECT_TRUE (bitIdentical (warm.display, cold.display)) << label;
    }
}
