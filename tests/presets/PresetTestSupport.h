// Helpers for the preset tests: a rack whose slot 0 holds HUSHWARDEN, a fingerprint of every
// field a rendition could write, a readable band record and the FRESH START check.
#pragma once

#include "engine/WorkBand.h"
#include "shell/FxRack.h"
#include "shell/WorkBandAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Wembrix::Testing
{
// Builds a fresh rack and sets only the given slot to the HUSHWARDEN kind, so every other slot
// keeps whatever a new FxRack holds; the caller owns the result.
inline std::unique_ptr<DSP::FxRack> hushwardenRack (int slot = 0)
{
    auto rack = std::make_unique<DSP::FxRack>();
    DSP::setSlotKind (*rack, slot, DSP::FxRack::HUSHWARDEN);
    return rack;
}

// Every preset-related field of every slot, raw, in a fixed order.
inline std::vector<double> rackFingerprint (const DSP::FxRack& rack)
{
    // Values go in one flat list per slot, in the order below, so two racks match only when every
    // field matches at the same position; atomics are read with load() and flags and kinds become
    // doubles.
    std::vector<double> v;
    for (const auto& s : rack.slots)
    {
        v.push_back (s.kind.load());
        v.push_back (s.bypass.load());
        v.push_back (s.delta.load());
        v.push_back (s.outputGainDb);
        for (const auto& m : s.macroTarget)
            v.push_back (m.load());
        // The first eight bands of each slot, with all six stored fields of each band.
        for (size_t b = 0; b < 8; ++b)
        {
            v.push_back (s.bandHz[b]);
            v.push_back (s.bandWeight[b]);
            v.push_back (s.bandWidth[b]);
            v.push_back (s.bandShape[b]);
            v.push_back (s.bandTarget[b]);
            v.push_back (s.bandBypass[b]);
        }
        v.push_back (s.duck);
        v.push_back (s.tiltOn);
        v.push_back (s.tiltHi);
        v.push_back (s.tiltLo);
        for (size_t t = 0; t < 3; ++t)
        {
            v.push_back (s.timeTiltHi[t]);
            v.push_back (s.timeTiltLo[t]);
        }
        for (const auto& c : s.ceilings)
            v.push_back (c);
        // The alternate-state flag and the A/B choice are included, so a rendition that touches
        // either shows up as a different fingerprint.
        v.push_back (s.alt.altValid);
        v.push_back (s.abActive);
    }
    return v;
}

// The stored fields of one work band, without the accessor's read-side defaults.
inline DSP::WorkBand storedBand (const DSP::FxRack& rack, int slot, int band)
{
    const auto& s = rack.slots[(size_t) slot];
    const auto b = (size_t) band;
    DSP::WorkBand rec;
    rec.hz = s.bandHz[b];
    rec.weight = s.bandWeight[b];
    rec.width = s.bandWidth[b];
    rec.shape = s.bandShape[b];
    rec.target = s.bandTarget[b];
    // The record's on flag is the inverse of the stored bypass: any set bypass gives 0, a clear
    // one gives 1.
    rec.on = s.bandBypass[b] ? 0 : 1;
    return rec;
}

inline float macro (const DSP::FxRack& rack, int slot, int index)
{
    return rack.slots[(size_t) slot].macroTarget[(size_t) index].load();
}

// Slot `slot` holds exactly what FRESH START writes.
inline void expectFreshStart (const DSP::FxRack& rack, int slot)
{
    const auto& s = rack.slots[(size_t) slot];
    EXPECT_EQ (s.kind.load(), DSP::FxRack::HUSHWARDEN);
    // The twelve macro targets FRESH START writes, checked to within 1e-6.
    const float macros[12] = { 0.55f, 0.5f, 0.35f, 1.0f, 0.1667f, 0.5f, 0.5f, 0.5f, 0.5f, 0.817863f, 0.25f, 0.5f };
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR (macro (rack, slot, i), macros[i], 1e-6) << "macro " << i;

    // Only bands 0 to 2 are listed, so bands 3 to 7 are expected to equal a default-constructed
    // WorkBand in hz, weight, width, shape and target.
    const DSP::WorkBand bands[8] = {
        { 600.0f, 0.0f, 1.0f, DSP::WorkBand::lowCut, DSP::WorkBand::stereo, 1 },
        { 5000.0f, 0.2761f, 1.4f, DSP::WorkBand::bell, DSP::WorkBand::stereo, 1 },
        { 16000.0f, 0.0f, 1.0f, DSP::WorkBand::highCut, DSP::WorkBand::stereo, 1 },
    };
    for (int b = 0; b < 8; ++b)
    {
        const auto band = storedBand (rack, slot, b);
        EXPECT_FLOAT_EQ (band.hz, bands[b].hz) << "band " << b;
        EXPECT_NEAR (band.weight, bands[b].weight, 1e-4) << "band " << b;
        EXPECT_FLOAT_EQ (band.width, bands[b].width) << "band " << b;
        EXPECT_EQ (band.shape, bands[b].shape) << "band " << b;
        EXPECT_EQ (band.target, bands[b].target) << "band " << b;
        // Every band must be on, whatever the expected record's own on field holds.
        EXPECT_EQ (band.on, 1) << "band " << b;
    }
    // Duck, both tilts and every ceiling must be zero; tiltOn and the time tilts are not checked
    // here.
    EXPECT_EQ (s.duck, 0.0f);
    EXPECT_EQ (s.tiltHi, 0.0f);
    EXPECT_EQ (s.tiltLo, 0.0f);
    for (const auto& c : s.ceilings)
        EXPECT_EQ (c, 0.0f);
}
}  // namespace Wembrix::Testing
