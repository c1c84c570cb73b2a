// The editor's spectrum columns: the bin-to-column mappings, the column analysis with its long
// transform and time step, and the own analysis of a slot's history.
#include "picture/SpectrumColumns.h"
#include "picture/SlotHistory.h"
#include "shell/FxRack.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Wembrix;
using namespace Wembrix::UI;

namespace
{
std::vector<float> sine (double hz, double rate, int n, float a = 0.5f)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = a * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
    return v;
}

// The first column at least one bin wide.
int firstWideColumn (int n, double binHz)
{
    for (int i = 0; i < n; ++i)
        if (binHz <= logColumnHighHz (i, n) - logColumnLowHz (i, n))
            return i;
    return n;
}
}  // namespace

TEST (SpectrumColumns, ColumnEdgesAreTenHertzTimes2400ToTheirPlace)
{
    // Bit for bit, whether an edge comes from the kept tables (420 and 1680 columns) or not.
    for (const int n : { 420, 1680, 7, 421 })
        for (int i = -2; i <= n + 2; ++i)
        {
            ASSERT_EQ (logColumnLowHz (i, n), 10.0 * std::pow (2400.0, (double) i / n)) << i << " of " << n;
            ASSERT_EQ (logColumnHighHz (i, n), 10.0 * std::pow (2400.0, (double) (i + 1) / n)) << i << " of " << n;
        }
}

TEST (SpectrumColumns, MappingsInterpolateNarrowColumnsAndTakeMaximaOfWideOnes)
{
    const float binHz = 23.4375f;
    // The changeover lies near 1253 Hz for 420 columns and 5047 Hz for 1680.
    EXPECT_NEAR (logColumnLowHz (firstWideColumn (420, binHz), 420), 1253.0, 20.0);
    EXPECT_NEAR (logColumnLowHz (firstWideColumn (1680, binHz), 1680), 5047.0, 20.0);
    EXPECT_NEAR (logColumnHighHz (0, 420), 10.187, 0.001);

    // A single raised bin in the wide region is caught whole by the column holding it.
    std::vector<float> curve (1025, -3.0f);
    curve[400] = 9.0f;  // 9375 Hz
    std::vector<float> out420 (420), out1680 (1680);
    mapSpectrumTo420Columns (curve.data(), 1025, binHz, out420.data(), false);
    mapSpectrumTo1680Columns (curve.data(), 1025, binHz, out1680.data(), false);
    EXPECT_EQ (*std::max_element (out420.begin(), out420.end()), 9.0f);
    EXPECT_EQ (*std::max_element (out1680.begin(), out1680.end()), 9.0f);
    // A curve negative everywhere maps to 0 in every wide column.
    const int wide = firstWideColumn (420, binHz);
    for (int i = wide; i < 420; ++i)
        if (logColumnLowHz (i, 420) < 20000.0 && std::abs (logColumnLowHz (i, 420) - 9375.0) > 500.0)
        {
            EXPECT_EQ (out420[(size_t) i], 0.0f) << i;
        }
    // Narrow columns interpolate between the bins around them: a linear ramp stays linear.
    std::vector<float> ramp (1025);
    for (int k = 0; k < 1025; ++k)
        ramp[(size_t) k] = (float) k;
    mapSpectrumTo420Columns (ramp.data(), 1025, binHz, out420.data(), false);
    const int i = 200;  // about 407 Hz
    ASSERT_LT (i, wide);
    const double centre = std::sqrt (logColumnLowHz (i, 420) * logColumnHighHz (i, 420)) / binHz;
    EXPECT_NEAR (out420[(size_t) i], centre, 1e-3);
    // maxOnly takes maxima everywhere.
    mapSpectrumTo420Columns (ramp.data(), 1025, binHz, out420.data(), true);
    EXPECT_EQ (out420[(size_t) i], std::floor (logColumnHighHz (i, 420) / binHz));
}

TEST (SpectrumColumns, AnalysisNeedsAFullTransformAndBlendsTheLongOneBelow400Hz)
{
    const auto signal = sine (90.0, 48000.0, 16384);
    ColumnAnalysis untouched;
    analyseColumns (signal.data() + 1, 8191, 48000.0, untouched, 1000.0, 1e6f, 0.0f, 8192);
    EXPECT_FALSE (untouched.valid);
    analyseColumns (nullptr, 16384, 48000.0, untouched, 1000.0, 1e6f, 0.0f, 8192);
    EXPECT_FALSE (untouched.valid);

    // The same newest 8192 samples, with and without the 8192 before them.
    ColumnAnalysis shortOnly, withLong;
    analyseColumns (signal.data() + 8192, 8192, 48000.0, shortOnly, 1000.0, 1e6f, 0.0f, 8192);
    analyseColumns (signal.data(), 16384, 48000.0, withLong, 1000.0, 1e6f, 0.0f, 8192);
    ASSERT_TRUE (shortOnly.valid && withLong.valid);
    bool lowDiffers = false;
    for (int i = 0; i < 420; ++i)
    {
        const double lo = logColumnLowHz (i, 420);
        // Columns from 400 Hz on see only the main transform (their smoothing reaches one column).
        if (lo >= 420.0)
        {
            EXPECT_EQ (shortOnly.values[(size_t) i], withLong.values[(size_t) i]) << i;
        }
        if (lo < 200.0)
            lowDiffers = lowDiffers || shortOnly.values[(size_t) i] != withLong.values[(size_t) i];
    }
    EXPECT_TRUE (lowDiffers);
}

TEST (SpectrumColumns, TheLoudestColumnOfASineHoldsItsFrequency)
{
    for (const double hz : { 1000.0, 3150.0, 120.0 })
    {
        const auto signal = sine (hz, 48000.0, 16384);
        ColumnAnalysis state;
        analyseColumns (signal.data(), 16384, 48000.0, state, 1000.0, 1e6f, 0.0f, 8192);
        const int top = (int) (std::max_element (state.values.begin(), state.values.end()) - state.values.begin());
        EXPECT_LE (logColumnLowHz (top, 420), hz * 1.02) << hz;
        EXPECT_GE (logColumnHighHz (top, 420), hz / 1.02) << hz;
    }
}

TEST (SpectrumColumns, TimeStepRisesAndFallsAndSameTimeKeepsFallingColumns)
{
    const auto loud = sine (1000.0, 48000.0, 8192, 0.5f);
    const std::vector<float> quiet (8192, 0.0f);
    ColumnAnalysis state;
    analyseColumns (loud.data(), 8192, 48000.0, state, 1000.0, 100.0f, 0.0f, 8192);
    const auto peak = std::max_element (state.values.begin(), state.values.end());
    const float before = *peak;
    // The same time again: falling columns keep their value.
    analyseColumns (quiet.data(), 8192, 48000.0, state, 1000.0, 100.0f, 0.0f, 8192);
    EXPECT_EQ (*peak, before);
    // 100 ms later at 100 dB/s: 10 dB lower.
    analyseColumns (quiet.data(), 8192, 48000.0, state, 1100.0, 100.0f, 0.0f, 8192);
    EXPECT_NEAR (*peak, before - 10.0f, 1e-3f);
    // Rising with a time constant of 0.1 s over 0.1 s: 1 - e^-1 of the way.
    const float low = *peak;
    analyseColumns (loud.data(), 8192, 48000.0, state, 1200.0, 100.0f, 0.1f, 8192);
    EXPECT_NEAR (*peak, low + (before - low) * (1.0f - std::exp (-1.0f)), 1e-3f);
}

TEST (SpectrumColumns, RepeatedAnalysesAllocateNothing)
{
    const auto signal = sine (440.0, 48000.0, 16384);
    ColumnAnalysis state;
    analyseColumns (signal.data(), 16384, 48000.0, state, 1000.0, 1e6f, 0.0f, 8192);
    Testing::ScopedAllocationCounter counter;
    for (int i = 1; i <= 20; ++i)
        analyseColumns (signal.data(), 16384, 48000.0, state, 1000.0 + 16.7 * i, 1e6f, 0.0f, 8192);
    EXPECT_EQ (counter.count(), 0u);
}

TEST (SlotHistory, CopyReadsTheNewestSamplesInOrder)
{
    DSP::FxRack rack;
    rack.slots[2].kind = DSP::FxRack::HUSHWARDEN;
    auto& slot = rack.slots[2];
    for (int i = 0; i < DSP::historyLength; ++i)
        slot.history[(size_t) i] = (float) i;
    slot.historyWrite = 100;  // the next write goes to 100: 99 is the newest sample
    std::vector<float> out (2048, -1.0f);
    ASSERT_TRUE (copySlotHistory (rack, 2, out.data(), 2048));
    EXPECT_EQ (out.front(), 100.0f);
    EXPECT_EQ (out.back(), 99.0f);
    ASSERT_TRUE (copySlotHistory (rack, 2, out.data(), 3));
    EXPECT_EQ (out[0], 97.0f);
    EXPECT_EQ (out[2], 99.0f);

    out.assign (2048, -1.0f);
    EXPECT_FALSE (copySlotHistory (rack, 2, out.data(), 0));
    EXPECT_FALSE (copySlotHistory (rack, 2, out.data(), 2049));
    EXPECT_FALSE (copySlotHistory (rack, 2, nullptr, 10));
    EXPECT_FALSE (copySlotHistory (rack, 24, out.data(), 10));
    EXPECT_FALSE (copySlotHistory (rack, -1, out.data(), 10));
    EXPECT_FALSE (copySlotHistory (rack, 3, out.data(), 10));  // EMPTY
    EXPECT_EQ (out[0], -1.0f);
}

TEST (SlotHistory, OwnAnalysisOfAHistory)
{
    DSP::FxRack rack;
    rack.slots[0].kind = DSP::FxRack::HUSHWARDEN;
    SlotAnalyser analyser;
    std::vector<float> levels (1025, 7.0f);

    // A slot without a unit: false and the levels as they were.
    EXPECT_FALSE (analyseSlotHistory (analyser, rack, 5, levels.data(), false));
    EXPECT_EQ (levels[10], 7.0f);
    // A silent history: -140 in every bin.
    ASSERT_TRUE (analyseSlotHistory (analyser, rack, 0, levels.data(), false));
    EXPECT_TRUE (std::all_of (levels.begin(), levels.end(), [] (float v) { return v == -140.0f; }));

    // A sine of amplitude 1 at bin 100 of 2048 points: its bin holds 20 log10 (1024 x 0.5 / 2) dB
    // with the window (unscaled magnitude).
    auto& slot = rack.slots[0];
    for (int i = 0; i < DSP::historyLength; ++i)
        slot.history[(size_t) i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * i / 2048.0);
    slot.historyWrite = 0;
    ASSERT_TRUE (analyseSlotHistory (analyser, rack, 0, levels.data(), false));
    const int top = (int) (std::max_element (levels.begin(), levels.end()) - levels.begin());
    EXPECT_EQ (top, 100);
    EXPECT_NEAR (levels[100], 20.0f * std::log10 (1024.0f * 0.5f / 2.0f), 0.1f);
    ASSERT_TRUE (analyseSlotHistory (analyser, rack, 0, levels.data(), true));
    EXPECT_NEAR (levels[100], 20.0f * std::log10 (1024.0f / 2.0f), 0.1f);

    // The history counter: new samples are seen once.
    EXPECT_FALSE (slotHistoryAdvanced (analyser, rack, 0));
    slot.historyCount = 512;
    EXPECT_TRUE (slotHistoryAdvanced (analyser, rack, 0));
    EXPECT_FALSE (slotHistoryAdvanced (analyser, rack, 0));
    EXPECT_TRUE (slotHistoryAdvanced (analyser, rack, 30));  // out of range reads 0
}
