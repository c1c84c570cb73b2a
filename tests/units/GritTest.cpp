// GRIT through the processor: silence stays silent, and the added noise sits around TONE.
#include "support/TestSignals.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

TEST (Grit, SilenceStaysSilent)
{
    const auto silence = constantSignal (20000, 0.0f, 0.0f);
    for (float bite : { 0.0f, 0.3f, 1.0f })
    {
        UnitSetup setup;
        setup.kind = FxRack::GRIT;
        setup.macros = { { 0, 1.0f }, { 2, bite }, { 3, 1.0f } };
        UnitRender r (setup);
        EXPECT_TRUE (bitIdentical (r.render (silence), silence)) << bite;
    }
}

TEST (Grit, AddedNoiseIsCentredOnTone)
{
    // A constant input gives a constant envelope, so with BITE 0 the added part is band-passed
    // white noise: stronger in the octave around the centre than in the octaves two octaves away.
    struct Case
    {
        float tone;
        double centreHz;
    };
    for (const auto& c : { Case { 0.0f, 200.0 }, Case { 0.5f, 200.0 * std::sqrt (60.0) },
                           Case { 0.85f, 200.0 * std::pow (60.0, 0.85) } })
    {
        UnitSetup setup;
        setup.kind = FxRack::GRIT;
        setup.macros = { { 0, 1.0f }, { 1, c.tone }, { 2, 0.0f }, { 3, 1.0f } };
        UnitRender r (setup);
        const auto out = r.render (constantSignal (96000, 0.5f, 0.5f));
        juce::AudioBuffer<float> added (1, out.getNumSamples());
        for (int i = 0; i < out.getNumSamples(); ++i)
            added.setSample (0, i, out.getSample (0, i) - 0.5f);
        auto octaveAround = [&] (double hz)
        { return bandPowerDb (added, 0, 48000.0, hz / std::sqrt (2.0), hz * std::sqrt (2.0)); };
        const double centre = octaveAround (c.centreHz);
        for (double away : { c.centreHz / 4.0, c.centreHz * 4.0 })
            if (away > 40.0 && away < 16000.0)
                EXPECT_GT (centre - octaveAround (away), 8.0) << c.tone << " at " << away << " Hz";
        EXPECT_GT (rmsOf (added, 0, 0, added.getNumSamples()), 0.01) << c.tone;
    }
}
