// Band solo on its own: edge responses of the soloed regions, click-free ramps and regroups,
// finite output for any input, rate and block size, and no allocation while processing.
#include "engine/BandListen.h"
#include "support/AllocationCounter.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace Wembrix::DSP;

namespace
{
// Builds a zero-weight work band through the shared test helper; with the default width of 1.6,
// the solo edges land 0.8 octave either side of hz.
WorkBand band (float hz, int shape = WorkBand::bell, float width = 1.6f)
{
    return Wembrix::Testing::makeBand (hz, 0.0f, width, shape);
}

// Copies the given bands into the front of a value-initialised WorkBands. Every later slot keeps
// its default value.
WorkBands bandsOf (std::initializer_list<WorkBand> live)
{
    WorkBands bands {};
    std::copy (live.begin(), live.end(), bands.begin());
    return bands;
}

// Returns a mask with the low count bits set. For example, a count of 2 gives 0b11, which solos
// bands 0 and 1.
constexpr int32_t allOf (int count) { return (1 << count) - 1; }

// Level in dB of a steady sine at hz after soloing: a least-squares fit of sine and cosine once
// the filters have settled.
double soloGainDb (double rate, const WorkBands& bands, int32_t mask, double hz)
{
    // Each measurement uses a fresh listener, so no ramp or filter state carries over from an
    // earlier case.
    BandListen listen;
    listen.prepare (rate);
    // Half a second to settle, then half a second measured. At 48 kHz that is 24000 plus 24000
    // samples. The loop runs whole 512-sample blocks, so it ends at 48128 rather than 48000, and
    // the extra samples are fitted too.
    const int settle = (int) (rate * 0.5), total = settle + (int) (rate * 0.5), block = 512;
    std::vector<float> left ((size_t) block);
    // Phase step per sample in radians. For example, 1000 Hz at 48 kHz gives about 0.1309.
    const double w = 2.0 * std::numbers::pi * hz / rate;
    // Sums for the normal equations of the fit y ≈ a·sin + b·cos, gathered over every settled
    // sample.
    double ss = 0.0, cc = 0.0, sc = 0.0, ys = 0.0, yc = 0.0;
    for (int start = 0; start < total; start += block)
    {
        for (int i = 0; i < block; ++i)
            left[(size_t) i] = (float) std::sin (w * (start + i));
        // Mono: the right pointer is null and the channel count is 1. The active flag is true and
        // the mask stays constant, so the solo ramp finishes well inside the settle time.
        listen.process ({ left.data(), nullptr }, 1, block, bands, mask, true);
        // Skips unsettled samples. For the block starting at 23552 with settle 24000, counting
        // begins at i = 448.
        for (int i = start < settle ? settle - start : 0; i < block; ++i)
        {
            // The reference sine and cosine are recomputed in double, while y is the processed
            // float sample written back into left.
            const double s = std::sin (w * (start + i)), c = std::cos (w * (start + i)), y = left[(size_t) i];
            ss += s * s;
            cc += c * c;
            sc += s * c;
            ys += y * s;
            yc += y * c;
        }
    }
    // Determinant of the 2×2 matrix [[ss, sc], [sc, cc]]. Cramer's rule then solves for the sine
    // and cosine coefficients a and b.
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    // The input has unit amplitude, so a² + b² is the power gain, and 0 dB means the tone passes
    // unchanged.
    return 10.0 * std::log10 (a * a + b * b);
}

// A tone at 100 Hz and one at 400 Hz, 0.45 each, so that a step in the output stands out from the
// signal's own sample-to-sample change.
float twoTones (int i, int channel, double rate)
{
    // Channel 1 shifts the 100 Hz tone by one radian so the two channels differ. Channel 0 has no
    // shift.
    const double t = i / rate;
    return (float) (0.45 * std::sin (2.0 * std::numbers::pi * 100.0 * t + channel)
                    + 0.45 * std::sin (2.0 * std::numbers::pi * 400.0 * t));
}
}  // namespace

TEST (BandListen, SoloedRegionsHaveTheirEdgesAtMinusThreeDecibels)
{
    struct Case
    {
        const char* what;
        double rate;
        WorkBands bands;
        int bandCount;
        double hz;
        double expectedDb;
        double toleranceDb;
    };
    const auto bell1k = bandsOf ({ band (1000.0f) });
    // With width 1.6, the edges of a bell sit at centre·2^±0.8, for example about 574 and 1741 Hz
    // at 1 kHz, and −3.01 dB is half power. On the 44.1 kHz rows, the upper edge of a 15 kHz bell
    // would be near 26.1 kHz, above the 22.05 kHz Nyquist. That region keeps only its lower edge,
    // so 20 kHz passes at 0 dB. Bells at 1000 and 1200 Hz overlap (1741 > 689) and merge into one
    // region. Bells at 100 and 5000 Hz do not overlap (174 < 2872), so each plays at 0 dB at its
    // own centre.
    const Case cases[] = {
        { "bell 1 kHz, lower edge", 48000.0, bell1k, 1, 1000.0 * std::exp2 (-0.8), -3.01, 0.05 },
        { "bell 1 kHz, upper edge", 48000.0, bell1k, 1, 1000.0 * std::exp2 (0.8), -3.01, 0.05 },
        { "bell 1 kHz, centre", 48000.0, bell1k, 1, 1000.0, 0.0, 0.05 },
        { "bell 1 kHz, octave below the edge", 48000.0, bell1k, 1, 500.0 * std::exp2 (-0.8), -48.2, 0.3 },
        { "bell 1 kHz at 96 kHz, upper edge", 96000.0, bell1k, 1, 1000.0 * std::exp2 (0.8), -3.01, 0.05 },
        { "narrow bell takes a quarter octave", 48000.0, bandsOf ({ band (1000.0f, WorkBand::bell, 0.2f) }), 1,
          1000.0 * std::exp2 (0.25), -3.01, 0.05 },
        { "low cut: low-pass at its frequency", 48000.0, bandsOf ({ band (80.0f, WorkBand::lowCut) }), 1, 80.0, -3.01,
          0.05 },
        { "low cut: passes below", 48000.0, bandsOf ({ band (80.0f, WorkBand::lowCut) }), 1, 30.0, 0.0, 0.05 },
        { "low shelf: octave above", 48000.0, bandsOf ({ band (80.0f, WorkBand::lowShelf) }), 1, 160.0, -48.2, 0.3 },
        { "high cut: high-pass at its frequency", 48000.0, bandsOf ({ band (12000.0f, WorkBand::highCut) }), 1, 12000.0,
          -3.01, 0.05 },
        { "high shelf: passes above", 48000.0, bandsOf ({ band (12000.0f, WorkBand::highShelf) }), 1, 18000.0, 0.0,
          0.05 },
        { "upper edge past the guard is dropped", 44100.0, bandsOf ({ band (15000.0f) }), 1, 15000.0 * std::exp2 (-0.8),
          -3.01, 0.05 },
        { "upper edge past the guard: no low-pass", 44100.0, bandsOf ({ band (15000.0f) }), 1, 20000.0, 0.0, 0.05 },
        { "overlapping bells form one region", 48000.0, bandsOf ({ band (1000.0f), band (1200.0f) }), 2, 1100.0, 0.0,
          0.05 },
        { "separate regions add: low", 48000.0, bandsOf ({ band (100.0f), band (5000.0f) }), 2, 100.0, 0.0, 0.05 },
        { "separate regions add: high", 48000.0, bandsOf ({ band (100.0f), band (5000.0f) }), 2, 5000.0, 0.0, 0.05 },
    };
    // allOf solos every live band of the case. A single expectation per row keeps each failure
    // tagged with its description.
    for (const auto& c : cases)
        EXPECT_NEAR (soloGainDb (c.rate, c.bands, allOf (c.bandCount), c.hz), c.expectedDb, c.toleranceDb) << c.what;

    // A band outside the mask is not heard.
    EXPECT_LT (soloGainDb (48000.0, bandsOf ({ band (100.0f), band (5000.0f) }), 0b01, 5000.0), -60.0);
}

TEST (BandListen, RegionsAtOrPastNyquistStayStable)
{
    // At 22050 Hz a high cut at 12 kHz puts its high-pass edge past Nyquist: the region plays near
    // silence instead of running away. Tones at 1 and 6 kHz lie far below it.
    for (const auto& shape : { WorkBand::highCut, WorkBand::highShelf })
        for (float hz : { 12000.0f, 11025.0f, 1.0e30f })
        {
            BandListen listen;
            // At 22050 Hz, Nyquist is 11025, so the 12 kHz and 11025 Hz edges fall at or past it,
            // and 1e30 Hz is far beyond it.
            listen.prepare (22050.0);
            const auto bands = bandsOf ({ band (hz, shape) });
            std::vector<float> block (256);
            double peak = 0.0;
            // 400 blocks of 256 samples is about 4.6 s, so an unstable filter would have time to
            // grow.
            for (int b = 0; b < 400; ++b)
            {
                for (int i = 0; i < (int) block.size(); ++i)
                {
                    const double t = (b * (int) block.size() + i) / 22050.0;
                    block[(size_t) i] = (float) (0.4 * std::sin (2.0 * std::numbers::pi * 1000.0 * t)
                                                 + 0.4 * std::sin (2.0 * std::numbers::pi * 6000.0 * t));
                }
                // Mask 1 solos band 0, the only live band.
                listen.process ({ block.data(), nullptr }, 1, (int) block.size(), bands, 1, true);
                // Ten blocks is 2560 samples, about 116 ms, which is well past the 551-sample ramp
                // at this rate.
                if (b >= 10)  // after the 25 ms solo ramp
                    for (float s : block)
                        peak = std::max (peak, (double) std::abs (s));
            }
            EXPECT_LT (peak, 1e-3) << hz << " Hz, shape " << shape;
        }
}

TEST (BandListen, SoloAndRegroupingAreClickFree)
{
    // Band 0 is a bell on the 400 Hz tone, band 1 on the 100 Hz tone, band 2 on an empty 3 kHz
    // region. A step above the signal's own largest step plus the crossfade's share is a click.
    constexpr double rate = 48000.0;
    constexpr int block = 64;
    struct Case
    {
        const char* what;
        int32_t startMask;
        std::vector<std::pair<int, int32_t>> maskChanges;  // block index, new mask
        bool glide = false;
        // -1 means the slot is never bypassed. Otherwise, the active flag turns false from this
        // block index on.
        int bypassAt = -1;
    };
    const Case cases[] = {
        { "solo on", 0, { { 10, 0b001 } } },
        { "solo off", 0b001, { { 200, 0 } } },
        { "solo on, off and on within the ramp", 0, { { 10, 0b011 }, { 16, 0 }, { 22, 0b001 } } },
        { "band leaves the solo", 0b011, { { 200, 0b001 } } },
        { "regrouped twice within the crossfade", 0b011, { { 200, 0b001 }, { 208, 0b101 } } },
        { "regrouped three times within the crossfade", 0b011, { { 200, 0b001 }, { 204, 0b101 }, { 208, 0b011 } } },
        { "soloed band glides", 0b001, {}, true },
        { "slot bypassed while soloed", 0b011, {}, false, 200 },
    };

    // Per-sample step of a 25 ms ramp: at 48 kHz the ramp lasts 1200 samples, so each step is
    // about 8.33e-4.
    const double ramp = 1.0 / (rate * 0.025);
    // A sine of amplitude A and frequency f changes by at most A·2πf/rate per sample. For the two
    // tones together this is 0.45·2π·500/48000 ≈ 0.0295.
    const double naturalStep = 0.45 * 2.0 * std::numbers::pi * (100.0 + 400.0) / rate;
    // 0.9 is the two tones' combined peak, so a full ramp step can move the output by up to
    // 0.9·ramp. With the factors used here, the bound is about 0.0368 + 0.0019 ≈ 0.0387.
    const double bound = 1.25 * naturalStep + 2.5 * 0.9 * ramp;

    for (const auto& c : cases)
    {
        BandListen listen;
        listen.prepare (rate);
        auto bands = bandsOf ({ band (400.0f, WorkBand::bell, 1.0f), band (100.0f, WorkBand::bell, 1.0f),
                                band (3000.0f, WorkBand::bell, 1.0f) });
        int32_t mask = c.startMask;
        std::vector<float> left (block), right (block);
        float last[2] = { 0.0f, 0.0f };
        double worst = 0.0;
        int worstAt = -1;
        for (int b = 0; b < 400; ++b)
        {
            // A change listed for block at takes effect before that block is processed.
            for (const auto& [at, m] : c.maskChanges)
                if (at == b)
                    mask = m;
            // From block 200 the soloed bell rises 2 Hz per block, reaching 800 Hz by the last
            // block. This tests filter updates within an unchanged plan.
            if (c.glide && b >= 200)
                bands[0].hz += 2.0f;
            for (int i = 0; i < block; ++i)
            {
                left[(size_t) i] = twoTones (b * block + i, 0, rate);
                right[(size_t) i] = twoTones (b * block + i, 1, rate);
            }
            // The active flag stays true for the whole run when bypassAt is negative.
            listen.process ({ left.data(), right.data() }, 2, block, bands, mask, c.bypassAt < 0 || b < c.bypassAt);
            for (int i = 0; i < block; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float s = (ch == 0 ? left : right)[(size_t) i];
                    // The very first sample is skipped because last starts at zero. Channel 1
                    // starts near 0.45·sin 1 ≈ 0.38, which would exceed the bound by itself.
                    if ((b > 0 || i > 0) && std::abs (s - last[ch]) > worst)
                    {
                        worst = std::abs (s - last[ch]);
                        worstAt = b * block + i;
                    }
                    // last carries across blocks, so a jump at a block boundary is also caught.
                    last[ch] = s;
                }
        }
        EXPECT_LT (worst, bound) << c.what << " at sample " << worstAt;
    }
}

TEST (BandListen, RampsFollowTheirTimesAndPlansFollowTheBands)
{
    constexpr double rate = 48000.0;
    BandListen listen;
    listen.prepare (rate);
    auto bands = bandsOf ({ band (400.0f), band (5000.0f) });
    // 480 samples is 10 ms at 48 kHz, so the 25 ms ramps take two and a half blocks.
    std::vector<float> block (480, 0.1f);
    auto run = [&] (int32_t mask, bool active = true) {
        listen.process ({ block.data(), nullptr }, 1, (int) block.size(), bands, mask, active);
    };

    run (0b01);  // 10 ms of a 25 ms ramp
    // After 480 of 1200 ramp samples, mix is 0.4.
    EXPECT_NEAR (listen.mix, 0.4f, 1e-5f);
    EXPECT_EQ (listen.crossfade, 1.0f);  // the first plan starts without a crossfade
    // A single soloed bell makes a single region.
    EXPECT_EQ (listen.bank.count, 1);
    run (0b01);
    run (0b01);
    // After 1440 samples the ramp has passed 1200, and mix is clamped at exactly 1.
    EXPECT_EQ (listen.mix, 1.0f);

    const auto hash = listen.planHash;
    bands[0].hz = 450.0f;  // moving a band regroups nothing
    run (0b01);
    EXPECT_EQ (listen.planHash, hash);
    EXPECT_EQ (listen.crossfade, 1.0f);
    // The region's lower edge follows the moved band: 450·2^-0.8 ≈ 258.5 Hz.
    EXPECT_NEAR (listen.bank.filters[0].lo, 450.0 * std::exp2 (-0.8), 1e-3);

    // The 5000 Hz bell does not overlap the one at 450 Hz, so the new plan has two regions.
    run (0b11);  // a second region crossfades in
    EXPECT_EQ (listen.bank.count, 2);
    // The crossfade runs at the same 25 ms rate: one 10 ms block brings it to 0.4, while oldBank
    // still holds the one-region plan.
    EXPECT_NEAR (listen.crossfade, 0.4f, 1e-5f);
    EXPECT_EQ (listen.oldBank.count, 1);

    // With the active flag false, mix falls 0.4 per block: 1 → 0.6 → 0.2 > 0, and the third block
    // clamps it at 0.
    run (0b11, false);  // bypassed: fades out and then rests
    run (0b11, false);
    EXPECT_GT (listen.mix, 0.0f);
    run (0b11, false);
    EXPECT_EQ (listen.mix, 0.0f);
    // At rest, the plan is cleared: the hash returns to 0 and the bank is emptied.
    EXPECT_EQ (listen.planHash, 0u);
    EXPECT_EQ (listen.bank.count, 0);
}

TEST (BandListen, OutputStaysFiniteForAnyInputRateAndBlockSize)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto bands = bandsOf ({ band (1000.0f), band (15.0f, WorkBand::lowCut), band (20000.0f, WorkBand::highCut),
                                  band (19000.0f, WorkBand::bell, 4.0f), band (5.0f), band (1.0e30f, WorkBand::bell) });
    // Rates of 0 and -1 are included; the output must stay finite even after such a prepare.
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 0.0, -1.0 })
        for (int blockSize : { 1, 3, 64, 1000 })
        {
            BandListen listen;
            listen.prepare (rate);
            std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
            // Seeding with the block size makes each run repeatable.
            juce::Random random (blockSize);
            bool finite = true;
            const int total = 6000;
            for (int start = 0; start < total; start += blockSize)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const int at = start + i;
                    // Non-finite samples only while soloed: at rest the block passes untouched.
                    const bool soloed = at < 4000;
                    left[(size_t) i] = soloed && at % 97 == 5 ? nan
                        : soloed && at % 89 == 7              ? inf
                                                              : random.nextFloat() * 2.0f - 1.0f;
                    // The right channel is noise spanning ±2000, far beyond unit level, with
                    // occasional -inf while soloed.
                    right[(size_t) i] = soloed && at % 101 == 9 ? -inf : 4000.0f * (random.nextFloat() - 0.5f);
                }
                // Solo on, regroup and off again along the way.
                const int32_t mask = start < 2000 ? 0b111111 : start < 3500 ? 0b010101 : 0;
                listen.process ({ left.data(), right.data() }, 2, blockSize, bands, mask, true);
                for (int i = 0; i < blockSize; ++i)
                    finite = finite && std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]);
            }
            EXPECT_TRUE (finite) << rate << " Hz, blocks of " << blockSize;
        }
}

TEST (BandListen, ProcessingNeitherAllocatesNorTouchesOtherChannels)
{
    BandListen listen;
    listen.prepare (48000.0);
    auto bands = bandsOf ({ band (300.0f), band (2000.0f), band (8000.0f, WorkBand::highShelf) });
    // The second buffer is passed but the channel count is 1, so its samples must stay at 0.5.
    std::vector<float> mono (256, 0.25f), untouched (256, 0.5f);
    // The counter also covers the band moves and mask changes, which are plain value writes.
    Wembrix::Testing::ScopedAllocationCounter counter;
    for (int b = 0; b < 200; ++b)
    {
        // Moves band 1 by 1 Hz per block, which keeps forcing the filters to update.
        bands[1].hz = 2000.0f + (float) b;
        // Solo on with band 0, then all three bands, then bands 1 and 2, then off. This walks
        // through ramps and regroups.
        const int32_t mask = b < 60 ? 0b001 : b < 120 ? 0b111 : b < 150 ? 0b110 : 0;
        listen.process ({ mono.data(), untouched.data() }, 1, (int) mono.size(), bands, mask, true);
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (std::count (untouched.begin(), untouched.end(), 0.5f), 256);
}
