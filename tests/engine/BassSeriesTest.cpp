// Bass series: low harmonic series recognised in the long transform of the bass ring, where the
// frame transform cannot resolve them, and the protection of their partials in the lowest bins.
#include "RowBench.h"

#include <gtest/gtest.h>

using namespace Wembrix::DSP;
using namespace Wembrix::DSP::Testing;

namespace
{
// A bass note: 55 Hz with 30 partials falling as 1/n.
std::vector<float> bassNote (double rate = 48000.0)
{
    // Partial n lies at 55n Hz with amplitude 0.1/n, so the 30th sits at 1650 Hz with about
    // 0.0033.
    std::vector<Partial> partials;
    for (int n = 1; n <= 30; ++n)
        partials.push_back ({ 55.0 * n, 0.1 / n });
    return makeSignal (96000, partials, 1e-5, 7, rate);
}

// True when every offset from index first to the end is exactly zero; with first equal to the size
// the range is empty and the result is true.
bool noOffsetFrom (const RowBench& bench, int first)
{
    const auto& offset = bench.offset();
    return std::all_of (offset.begin() + first, offset.end(), [] (float x) { return x == 0.0f; });
}
}  // namespace

TEST (BassSeries, A55HzToneIsRecognisedThroughTheBassSeries)
{
    for (double rate : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const auto note = bassNote (rate);
        RowBench bench ({ EngineSwitches::bassSeries }, rate);
        HushwardenEngine& e = bench.engine;
        const double binHz = rate / e.fftSize;
        // With bins of 23.4375 Hz, 250 / 23.4375 = 10.67 truncates to bin 10.
        const int top250Hz = (int) (250.0 / binHz);  // the last bin below 250 Hz
        // A reference, so each check below reads the pitches the latest hop left.
        const auto& pitches = e.previousBassPitches[0];

        // Hop 0 re-applies (nothing yet), hop 1 analyses: both 55 Hz and its octave pass, neither
        // is stored before it persists.
        bench.hop (note, 0);
        // Hop 1 is the first analysis: 55 Hz and 110 Hz are both found, but the count stays 0
        // until a pitch is seen again.
        bench.hop (note, 1);
        EXPECT_NEAR (pitches[0], 55.0, 0.3);
        EXPECT_NEAR (pitches[1], 110.0, 0.6);
        EXPECT_EQ (e.bassSeriesCount[0], 0);
        bench.hop (note, 2);
        EXPECT_TRUE (noOffsetFrom (bench, 0));

        // The second analysis stores 55 Hz and protects at once; the octave above a stored series
        // is dropped.
        bench.hop (note, 3);
        // ASSERT, so bassSeries[0][0] below is only read once a series is stored.
        ASSERT_EQ (e.bassSeriesCount[0], 1);
        EXPECT_NEAR (pitches[0], 55.0, 0.3);
        EXPECT_EQ (pitches[1], 0.0);
        const BassSeries& series = e.bassSeries[0][0];
        EXPECT_FLOAT_EQ (series.strength, 1.0f);
        for (int n = 1; n <= 8; ++n)
            EXPECT_NEAR (series.precise[(size_t) n - 1], n * 55.0 / binHz, 0.02) << n;
        EXPECT_GT (bench.offset()[2], 3.0f);
        EXPECT_GT (bench.offset()[3], 3.0f);
        // The note has partials up to 1650 Hz, but protection stops below 250 Hz.
        EXPECT_TRUE (noOffsetFrom (bench, top250Hz + 1));

        // The hop between analyses applies the stored series again.
        bench.hop (note, 4);
        // Hop 4 runs no analysis, yet bin 3 is protected again from the stored series.
        EXPECT_GT (e.detectionOffsetUpdate[3], 3.0f);
        EXPECT_TRUE (noOffsetFrom (bench, top250Hz + 1));
    }

    // Without the bass series the frame transform alone cannot resolve the note.
    RowBench plain;
    const auto note = bassNote();
    for (int hop = 0; hop < 6; ++hop)
        plain.hop (note, hop);
    EXPECT_TRUE (noOffsetFrom (plain, 0));
}

TEST (BassSeries, ProtectionOfALowPartialByFrequencyStandingAndDistance)
{
    // Each case calls protectBassPartial once with a position in bins and levels in dB. Protection
    // is 20 at the centre bin and scales with strength. It fades with frequency: 0.43683 of it at
    // 200 Hz, 0.012275 at 248 Hz, none at 300 Hz. A partial 9 dB over its neighbours is still
    // fully protected, but not when it is also 9 dB over its series line.
    const struct
    {
        const char* name;
        bool high;
        double position;
        float expected, neighbour, strength;
        std::vector<std::pair<int, float>> offsets;  // bin, protection
    } cases[] = {
        { "94 Hz, full",
          false,
          4.0,
          0.0f,
          -12.0f,
          1.0f,
          { { 2, 0.0f }, { 3, 10.0f }, { 4, 20.0f }, { 5, 10.0f }, { 6, 0.0f } } },
        { "half strength", false, 4.0, 0.0f, -12.0f, 0.5f, { { 3, 5.0f }, { 4, 10.0f } } },
        { "200 Hz, partly",
          false,
          200.0 / 23.4375,
          0.0f,
          -12.0f,
          1.0f,
          { { 8, 20.0f * 0.43683f }, { 9, 20.0f * 0.43683f }, { 10, 0.0f } } },
        { "300 Hz, none", false, 12.8, 0.0f, -12.0f, 1.0f, { { 12, 0.0f }, { 13, 0.0f } } },
        { "6 dB over its series line", false, 4.0, -6.0f, -12.0f, 1.0f, { { 4, 7.0f } } },  // g 1/2, capped at H
        { "9 dB over its neighbours only", false, 4.0, 0.0f, -9.0f, 1.0f, { { 4, 20.0f } } },
        { "9 dB over its neighbours and its line", false, 4.0, -9.0f, -9.0f, 1.0f, { { 4, 0.0f } } },
        { "no neighbours", false, 4.0, 0.0f, -1e30f, 1.0f, { { 4, 20.0f } } },
        // At HIGH resolution 248 Hz lies at bin 21.2; bin 22 is beyond the sliding range.
        { "top of the sliding range", true, 21.2, 0.0f, -12.0f, 1.0f, { { 21, 20.0f * 0.012275f }, { 22, 0.0f } } },
    };
    for (const auto& c : cases)
    {
        RowBench bench ({ EngineSwitches::bassSeries }, 48000.0, c.high);
        HushwardenEngine& e = bench.engine;
        // Holds at both resolutions, so bin 22 in the last case really lies past the sliding
        // range.
        ASSERT_EQ (e.slidingTopBin, 21);
        // Row at 0 dB over a -20 dB reference at every bin, and offsets cleared, so each case
        // reads only its own call.
        std::fill (e.rowLevelDb.begin(), e.rowLevelDb.end(), 0.0f);
        std::fill (e.referenceDb.begin(), e.referenceDb.end(), -20.0f);
        std::fill (e.bassTiltDb.begin(), e.bassTiltDb.end(), 0.0f);
        std::fill (e.detectionOffsetUpdate.begin(), e.detectionOffsetUpdate.end(), 0.0f);
        e.protectBassPartial (c.position, c.expected, 0.0f, c.neighbour, c.strength);
        for (const auto& [bin, protection] : c.offsets)
            EXPECT_NEAR (e.detectionOffsetUpdate[(size_t) bin], protection, 0.01f) << c.name << ", bin " << bin;
    }
}

TEST (BassSeries, SourceFollowsTheRowsAndChannels)
{
    const auto note = bassNote();
    const std::vector<float> silence (96000, 0.0f);
    // stereoMode 0 gives one row and modes 1 and 2 give two. With identical channels a linked row
    // hears only the left note; setting bassRingDiffers lets the right note through. In mid-side
    // the note lands in the mid row only.
    const struct
    {
        const char* name;
        int stereoMode;
        bool leftNote, rightNote;
        int differs;
        bool rowFound[2];
    } cases[] = {
        { "linked, identical channels: left", 0, true, false, 0, { true, false } },
        { "linked, identical channels: right unheard", 0, false, true, 0, { false, false } },
        { "linked, channels differ: louder per bin", 0, false, true, 8192, { true, false } },
        { "mid and side", 2, true, true, 8192, { true, false } },
        { "left and right", 1, false, true, 8192, { false, true } },
    };
    for (const auto& c : cases)
    {
        RowBench bench ({ EngineSwitches::bassSeries });
        HushwardenEngine& e = bench.engine;
        e.stereoMode = c.stereoMode;
        const int rows = c.stereoMode == 0 ? 1 : 2;
        for (int hop = 0; hop < 4; ++hop)
        {
            // end moves by one hop per pass, so the four passes are consecutive hops.
            const int end = 20000 + hop * e.hopSize;
            bench.measure (note, end);
            bench.fillBassRing (c.leftNote ? note : silence, c.rightNote ? note : silence, end);
            // Written after the ring is filled, so the case's value is the one the analysis reads.
            e.bassRingDiffers = c.differs;
            for (int row = 0; row < rows; ++row)
            {
                // Each row is smoothed before it is analysed; the last argument marks mid-side.
                e.smoothRow (e.detectors[(size_t) row], false);
                e.analyseRow (e.detectors[(size_t) row], row, 2, c.stereoMode == 2);
            }
        }
        for (int row = 0; row < rows; ++row)
        {
            EXPECT_EQ (e.bassSeriesCount[(size_t) row], c.rowFound[row] ? 1 : 0) << c.name << ", row " << row;
            if (c.rowFound[row])
            {
                EXPECT_NEAR (e.previousBassPitches[(size_t) row][0], 55.0, 0.3) << c.name;
            }
        }
    }
}

TEST (BassSeries, RestsWhileTheOverlapIsRebuilt)
{
    RowBench bench ({ EngineSwitches::bassSeries });
    HushwardenEngine& e = bench.engine;
    const auto note = bassNote();
    // Set before the hops. The same four hops store and apply a series in the first test; here
    // they leave the phase, the pitches and the offsets at zero.
    e.rebuildPass = 1;
    for (int hop = 0; hop < 4; ++hop)
        bench.hop (note, hop);
    EXPECT_EQ (e.bassPhase, 0);
    EXPECT_EQ (e.previousBassPitches[0][0], 0.0);
    EXPECT_TRUE (noOffsetFrom (bench, 0));
}
