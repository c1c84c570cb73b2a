// DRIVE: exact pass-through at DRIVE 0, the DC follower, non-finite input, the tube's gain
// follower, the alias floor of every mode on a 9 kHz sine, and the TONE filter.
#include "units/DriveUnit.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <iostream>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::DriveUnit;
using DSP::FxRack;

namespace
{
float modeValue (int type) { return ((float) type + 0.5f) / 10.0f; }

UnitSetup driveSetup (float drive, int type, float tone = 0.7f, float mix = 1.0f)
{
    UnitSetup s;
    s.kind = FxRack::DRIVE;
    s.macros = { { 0, drive }, { 1, tone }, { 2, modeValue (type) }, { 3, 0.5f }, { 4, mix } };
    return s;
}
}  // namespace

TEST (Drive, DriveZeroPassesBitExactlyWithoutDelay)
{
    const auto input = noiseSignal (24000, 0.7f, 4);
    for (int type : { (int) DriveUnit::TUBE, (int) DriveUnit::FUZZ, (int) DriveUnit::SLEW })
        for (float drive : { 0.0f, 0.001f })
        {
            UnitRender r (driveSetup (drive, type));
            EXPECT_EQ (r.latency(), 0);
            EXPECT_TRUE (bitIdentical (r.render (input), input)) << "mode " << type << " drive " << drive;
        }
}

TEST (Drive, ConstantInputDecaysWithTheDcFollower)
{
    // With TONE 1 the output is the shaped signal minus its DC follower (0.0004 per sample), so
    // a constant input dies away by 1/e every 2500 samples.
    UnitRender r (driveSetup (0.2f, DriveUnit::SATURATE, 1.0f));
    const auto out = r.render (constantSignal (9000, 0.1f, 0.1f));
    for (int ch = 0; ch < 2; ++ch)
    {
        const double a = out.getSample (ch, 3000), b = out.getSample (ch, 5500), c = out.getSample (ch, 8000);
        ASSERT_GT (a, 0.01);
        EXPECT_NEAR (b / a, std::pow (1.0 - 0.0004, 2500), 1e-3) << ch;
        EXPECT_NEAR (c / b, std::pow (1.0 - 0.0004, 2500), 1e-3) << ch;
    }
}

TEST (Drive, NonFiniteAndHugeInputsGiveFiniteOutput)
{
    float foldPeak = 0.0f;
    for (int type = 0; type < 10; ++type)
    {
        DriveUnit unit;
        unit.prepare (48000.0);
        unit.type = type;
        unit.drive = 1.0f;
        unit.tone = 0.5f;
        unit.bias = 0.7f;
        float late = 0.0f;
        for (int i = 0; i < 6000; ++i)
        {
            float x = 0.5f * std::sin (0.05f * (float) i);
            if (i == 1000)
                x = NAN;
            else if (i == 1001)
                x = INFINITY;
            else if (i >= 2000 && i < 4000)
                x = 10000.0f;  // full-scale DC, as loud as the block path lets through
            const float y = unit.process (x, 1);
            ASSERT_TRUE (std::isfinite (y)) << "mode " << type << " sample " << i;
            if (type == DriveUnit::FOLD)
                foldPeak = std::max (foldPeak, std::abs (y));
            if (i >= 5000)
                late = std::max (late, std::abs (y));
        }
        EXPECT_GT (late, 0.01f) << "mode " << type;  // it plays on after the bad samples
    }
    EXPECT_LT (foldPeak, 1.0f);  // FOLD folds even full-scale DC into its triangle
}

TEST (Drive, TubeGainFollowsTheLevel)
{
    // A sustained loud input pulls the tube gain to 0.86 with 12 ms; silence lets it recover
    // with 400 ms.
    DriveUnit unit;
    unit.prepare (48000.0);
    unit.type = DriveUnit::TUBE;
    unit.drive = 1.0f;
    for (int i = 0; i < 48000; ++i)
        unit.process (i % 2 == 0 ? 0.9f : -0.9f, 0);
    EXPECT_NEAR (unit.channels[0].tubeGain, 0.86f, 1e-4f);
    for (int i = 0; i < 19200 + 144; ++i)  // 400 ms, plus the envelope's own 3 ms fall
        unit.process (0.0f, 0);
    EXPECT_NEAR (unit.channels[0].tubeGain, 1.0f - 0.14f * std::exp (-1.0f), 0.01f);
}

TEST (Drive, AliasFloorOnA9kHzSine)
{
    // At 48 kHz the harmonics of 9 kHz that stay below Nyquist are 18 kHz; every other component
    // on the 3 kHz grid (3, 6, 12, 15, 21 kHz) is folded back from above Nyquist. The floor is the
    // strongest of those against the output's strongest harmonic, at full TONE, for the default
    // DRIVE and the top one. The bounds hold the measured floors (in the comments) with 3 dB room.
    struct Case
    {
        float drive;
        std::array<double, 10> bounds;
    };
    const Case cases[] = {
        // TUBE -108.5, TAPE -73.9, OVERDRIVE -89.2, FUZZ -81.5, FOLD -80.4, RECTIFY -68.0,
        // SATURATE -108.0, DIODE -94.2, IRON -151.5, SLEW -123.3
        { 0.35f, { -105.0, -71.0, -86.0, -78.0, -77.0, -65.0, -105.0, -91.0, -140.0, -120.0 } },
        // TUBE -89.3, TAPE -57.6, OVERDRIVE -103.0, FUZZ -75.0, FOLD -72.9, RECTIFY -47.4,
        // SATURATE -85.5, DIODE -78.5, IRON -149.4, SLEW -51.5
        { 1.0f, { -86.0, -54.0, -100.0, -72.0, -70.0, -44.0, -82.0, -75.0, -140.0, -48.0 } },
    };
    const double rate = 48000.0;
    const int from = 12000, to = 36000;  // whole periods of every component on the grid
    const auto input = sineSignal (to, rate, 9000.0, 0.5f);
    for (const auto& c : cases)
        for (int type = 0; type < 10; ++type)
        {
            UnitRender r (driveSetup (c.drive, type, 1.0f));
            const auto out = r.render (input);
            // RECTIFY's full-wave output has no fundamental: its strongest component is 18 kHz.
            const double reference = std::max (toneAmplitude (out, 0, from, to, 9000.0, rate),
                                               toneAmplitude (out, 0, from, to, 18000.0, rate));
            ASSERT_GT (reference, 0.01) << "mode " << type;
            double floorDb = -400.0;
            for (double hz : { 3000.0, 6000.0, 12000.0, 15000.0, 21000.0 })
                floorDb = std::max (floorDb,
                                    20.0 * std::log10 (toneAmplitude (out, 0, from, to, hz, rate) / reference + 1e-20));
            std::cout << "alias floor, drive " << c.drive << ", mode " << type << ": " << floorDb << " dB\n";
            EXPECT_LT (floorDb, c.bounds[(size_t) type]) << "drive " << c.drive << ", mode " << type;
        }
}

TEST (Drive, ToneBlendsAOnePoleLowPassWithTheFullBand)
{
    // After the shaper the result is (t + (1 - t) LP) of the signal, LP a one-pole with coefficient
    // 0.02 + 0.9 t: TONE only filters what the shaper made, so against TONE 1 each tone of the
    // input keeps the gain of that filter at its frequency.
    const double rate = 48000.0;
    const int n = 9600, from = 4800;
    auto input = sineSignal (n, rate, 200.0, 0.05f);
    input.addFrom (0, 0, sineSignal (n, rate, 3000.0, 0.05f), 0, 0, n);
    auto level = [&] (float tone, double hz)
    {
        auto setup = driveSetup (0.01f, DriveUnit::SATURATE, tone);
        setup.mono = true;
        UnitRender r (setup);
        return toneAmplitude (r.render (input), 0, from, n, hz, rate);
    };
    for (double hz : { 200.0, 3000.0 })
    {
        const double full = level (1.0f, hz);
        for (float tone : { 0.0f, 0.3f, 0.6f })
        {
            const double a = 0.02 + 0.9 * tone;
            const auto z = std::polar (1.0, -2.0 * M_PI * hz / rate);
            const double gain = std::abs ((double) tone + (1.0 - tone) * a / (1.0 - (1.0 - a) * z));
            EXPECT_NEAR (level (tone, hz) / full, gain, 0.01 * gain) << "TONE " << tone << " at " << hz << " Hz";
        }
    }
}
