// The BOOMRIG channel settings: the fixed tuning of every strip stage, the tone EQ tables and the
// shapers, scaled by GLUE, LOW CUT and PUNCH once per block, and the strips' EQ band writers.
#include "units/BoomrigEngine.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
using CorvaneEQ::Band;

constexpr float writtenQ = 0.7071f;  // the tuning's Q, not the default record's 0.70710677

// The glue position t = GLUE / 0.7 of a macro value limited to 0..1.
float gluePosition (float glue) noexcept { return std::clamp (glue, 0.0f, 1.0f) / 0.7f; }

// Converts decibels to a linear factor, so 6 dB gives about 1.995.
float gainOf (float dB) noexcept { return std::pow (10.0f, dB / 20.0f); }

// Fields not set here keep the Band defaults, so the band has no dynamic part.
Band band (int type, float hz, float gainDb, float q)
{
    Band b;
    b.type = type;
    b.hz = hz;
    b.gainDb = gainDb;
    b.q = q;
    return b;
}

// Adds the dynamic threshold, times and range to a static band.
Band dynamicBand (int type, float hz, float gainDb, float q, float thresholdDb, float attackMs, float releaseMs,
                  float rangeDb)
{
    auto b = band (type, hz, gainDb, q);
    b.thresholdDb = thresholdDb;
    b.attackMs = attackMs;
    b.releaseMs = releaseMs;
    b.rangeDb = rangeDb;
    return b;
}

struct ToneCurvePoint
{
    float hz, gainDb;
};

// Nine nonzero points, written below to bands 6 to 14 of every tone table.
constexpr ToneCurvePoint toneCurve[] = { { 60.0f, 0.92f },   { 120.0f, -0.75f },  { 250.0f, 1.76f },
                                         { 500.0f, 1.74f },  { 1000.0f, -1.19f }, { 2000.0f, -0.63f },
                                         { 4000.0f, 1.48f }, { 8000.0f, -3.74f }, { 12000.0f, 2.92f } };

// The integer codes stored in Band::type.
enum BandType
{
    bell = 1,
    lowShelf = 4,
    highShelf = 5,
    lowCut12 = 8,
    lowCut24 = 9,
    lowCut36 = 10
};
}  // namespace

// Every band is reset first. Only the first strip gets a dynamic bell in band 2, and its range
// deepens with GLUE: t = 1 (GLUE 0.7) gives -10 dB, and GLUE 0 gives none.
void BoomrigEngine::buildEqBandsA (Strip& strip, bool isFirstStrip, float glue) noexcept
{
    const float t = gluePosition (glue);
    strip.eqBandsA.fill (Band {});
    if (isFirstStrip)
        strip.eqBandsA[2] = dynamicBand (bell, 4995.0f, 0.0f, 0.58f, -22.9f, 1.0f, 60.0f, -10.0f * t);
}

// Every gain and range scales with t, so at GLUE 0 the bands are flat apart from the second
// strip's fixed low cut in band 8.
void BoomrigEngine::buildEqBandsB (Strip& strip, bool isFirstStrip, float glue) noexcept
{
    const float t = gluePosition (glue);
    auto& b = strip.eqBandsB;
    b.fill (Band {});
    b[0] = band (bell, 417.1f, -4.52f * t, 1.09f);
    b[1] = dynamicBand (bell, 200.0f, 0.0f, 0.235f, -10.775f, 5.0f, 1500.0f, -17.0f * t);
    b[2] = dynamicBand (bell, 4400.0f, 0.0f, 1.5f, -60.0f, 0.5f, 60.0f, -3.96f * t);
    b[3] = band (lowShelf, 200.0f, 1.98f * t, writtenQ);
    b[4] = band (highShelf, 4000.0f, 0.225f * t, writtenQ);
    b[5] = dynamicBand (lowShelf, 150.6f, 0.225f * t, writtenQ, -16.625f, 10.0f, 120.0f, -0.6f * t);
    b[6] = band (highShelf, 4000.0f, -2.28f * t, writtenQ);
    // The release is set on a static band and has no threshold beside it.
    b[6].releaseMs = 120.0f;
    b[7] = dynamicBand (highShelf, 10000.0f, 0.0f, writtenQ, -9.575f, 2.0f, 80.0f, -6.0f * t);
    b[9] = band (bell, 600.0f, 0.75f * t, 0.4f);
    b[9].releaseMs = 120.0f;
    if (! isFirstStrip)
    {
        // The tuning's slope is 36 dB per octave: LOW CUT 36 (a slope below 30 would be LOW CUT 24).
        constexpr int slopeDbPerOctave = 36;
        b[8] = band (slopeDbPerOctave >= 30 ? lowCut36 : lowCut24, 180.0f, 0.0f, 0.4731f);
    }
}

// Writes the same band at one index of every table in eqBands. An index outside 0 to bandCount - 1
// is ignored.
void BoomrigEngine::setEqBand (int index, const Band& b) noexcept
{
    if (index < 0 || index >= CorvaneEQ::bandCount)
        return;
    for (auto& table : eqBands)
        table[(size_t) index] = b;
}

void BoomrigEngine::prepareChannels() noexcept
{
    // p maps PUNCH 0..1 onto -1..1, and LOW CUT 0..1 onto 20 Hz to 400 Hz, with 0.5 giving about
    // 89 Hz.
    const float t = gluePosition (glue);
    const float p = 2.0f * (std::clamp (punch, 0.0f, 1.0f) - 0.5f);
    const float lowCutHz = 20.0f * std::pow (20.0f, std::clamp (lowCut, 0.0f, 1.0f));

    for (size_t s = 0; s < strips.size(); ++s)
    {
        auto& strip = strips[s];
        const bool first = s == 0;
        // Only the first strip's power shaper follows GLUE; the second stays at a fixed 12.
        strip.powerShaper.configure (first ? Boomrig::glueBlend (t, -30.56f) : 12.0f, 0.381f);
        if (first)
        {
            // The reference waits for the three 8x shapers of the chain, 64 samples each.
            for (auto& ring : referenceDelay)
                ring.delay = std::min (3 * 64, 255);
        }

        auto& glueComp = strip.glueComp;
        glueComp.configureIfChanged (Boomrig::glueBlend (t, -20.245f), Boomrig::glueRatioControl, 0.1f, 0.1f,
                                     CompressorStage::vca, 0.0f);

        auto& e = strip.expander;
        e.linked = 1;
        e.thresholdDb = -37.725f;
        e.slope = std::clamp (1.118f, 0.0f, 2.0f);
        e.kneeDb = std::max (13.02f, 0.0f);
        // Only the first strip expands; t = 1 gives a range of 36.24 dB.
        e.rangeDb = first ? std::max (36.24f * t, 0.0f) : 0.0f;
        Boomrig::setEnvelopeTimes (e, 5.0f, 0.2f, 2.0f);

        buildEqBandsA (strip, first, glue);

        auto& tb = strip.threeBand;
        tb.amount = std::clamp (0.16f * t, 0.0f, 1.0f);
        tb.maxGainDb = 24.0f;
        tb.downSlope = std::clamp (0.985f, 0.0f, 1.0f);
        tb.upSlope = std::clamp (0.76f, 0.0f, 1.0f);
        Boomrig::setEnvelope (tb, { 4.785f, 2.236f, 1.347f }, { 28.24f, 28.24f, 13.2f });
        tb.downThresholdDb = { -21.15f, -23.05f, -35.9f };
        const std::array<float, 3> up { -33.185f, -62.0f, -65.0f };
        for (size_t b = 0; b < 3; ++b)
            tb.upThresholdDb[b] = std::min (up[b], tb.downThresholdDb[b]);
        // Linear gain targets; at t = 0 each is 1.
        tb.gainTarget = { gainOf (0.63f * t), gainOf (0.705f * t), gainOf (2.42f * t) };

        strip.kneeShaper.configure (Boomrig::glueBlend (t, -8.5f), 0.05f);
        strip.punchComp.configure (Boomrig::glueBlend (t, -15.775f), Boomrig::punchRatioControl, 0.02f, 0.05f,
                                   CompressorStage::vca, 0.0f);
        buildEqBandsB (strip, first, glue);
    }

    drive.drive = 0.0f;
    shaper.configure (3.84f * t);

    // Clearing first leaves every band not written below at its default.
    for (auto& table : eqBands)
        table.fill (Band {});
    setEqBand (3, band (highShelf, 10000.0f, -1.12f * t, writtenQ));
    // The low-cut corner moves from 5 Hz at t = 0 to 44.7 Hz at t = 1.
    setEqBand (0, band (lowCut12, 5.0f * (1.0f - t) + 44.7f * t, 0.0f, writtenQ));
    setEqBand (1, band (lowShelf, 300.0f, 1.43f * t, writtenQ));
    setEqBand (2, band (bell, 1508.0f, -0.95f * t, 0.8f));
    for (size_t i = 0; i < std::size (toneCurve); ++i)
    {
        // Points of near-zero gain keep their default band.
        if (std::abs (toneCurve[i].gainDb) <= 1e-4f)
            continue;
        const auto point = band (bell, toneCurve[i].hz, toneCurve[i].gainDb * t, 1.2f);
        for (auto& table : eqBands)
            table[6 + i] = point;
    }

    scheduler.amount = p;

    const auto cut = band (lowCut24, lowCutHz, 0.0f, writtenQ);
    // The LOW CUT band goes to slots 15 and 16 of table 1 only.
    eqBands[1][15] = cut;
    eqBands[1][16] = cut;
}
}  // namespace Wembrix::DSP
