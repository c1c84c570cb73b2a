// A picture source of plain arrays and counters that a test sets by hand: an engine whose frames
// and history advance only when the test says so, and a slot history the test fills.
#pragma once

#include "picture/PictureSource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Wembrix::Testing
{
struct FakePictureSource final : UI::PictureSource
{
    bool engine = true;
    float binHz = 23.4375f;
    std::array<float, 1025> input {}, processed {}, gains {};
    int32_t frames = 0;  // the display frame counter
    int32_t hops = 0;  // the analysis hop count
    int32_t historyCount = 0;
    std::vector<float> history = std::vector<float> (16384, 0.0f);  // oldest first
    double rate = 48000.0;
    float maxCut = -71.0f;
    bool bypass = false;
    float mixValue = 1.0f;
    bool delta = false;
    int32_t slotCount = 0;
    bool slotAdvanced = false;  // the next slotHistoryAdvanced() answer
    bool slotReadable = true;
    float ownLevel = -60.0f;  // what the own analysis writes into every bin
    int ownAnalyses = 0;

    bool hasEngine() const override { return engine; }
    float copyDisplay (float* in, float* pr, float* g) const override
    {
        if (! engine || ! (binHz > 0.0f))
            return 0.0f;
        std::copy (input.begin(), input.end(), in);
        std::copy (processed.begin(), processed.end(), pr);
        std::copy (gains.begin(), gains.end(), g);
        return binHz;
    }
    int32_t displayFrameCounter() const override { return engine ? frames : 0; }
    int32_t analysisHopCount() const override { return engine ? hops : 0; }
    int32_t analysisHistoryCount() const override { return engine ? historyCount : 0; }
    bool copyAnalysisHistory (float* dst, int n) const override
    {
        if (! engine || n > (int) history.size())
            return false;
        std::copy (history.end() - n, history.end(), dst);
        return true;
    }
    double sampleRate() const override { return rate; }
    float engineMaxCutDb() const override { return engine ? maxCut : -71.0f; }
    bool bypassed() const override { return bypass; }
    float mix() const override { return mixValue; }
    bool deltaOn() const override { return delta; }
    int32_t slotHistoryCount() const override { return slotCount; }
    bool slotHistoryAdvanced() override
    {
        const bool advanced = slotAdvanced;
        slotAdvanced = false;
        return advanced;
    }
    bool analyseSlotHistory (float* levels) override
    {
        if (! slotReadable)
            return false;
        ++ownAnalyses;
        std::fill (levels, levels + 1025, ownLevel);
        return true;
    }

    // A sine of amplitude a at hz in the engine's history (and a new history count).
    void playSine (double hz, float a)
    {
        for (size_t i = 0; i < history.size(); ++i)
            history[i] = a * (float) std::sin (2.0 * 3.141592653589793 * hz * (double) i / rate);
        historyCount += 512;
    }
};
}  // namespace Wembrix::Testing
