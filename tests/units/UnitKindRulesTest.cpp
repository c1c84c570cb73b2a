// Rules every unit kind keeps in its slot: a closed mix gate passes the input bit for bit with
// the state frozen, a state that went non-finite is cleared instead of silencing the slot, and the
// reported latency, the dry ring and the audio agree, also for kinds that do not process yet.
#include "support/TestSignals.h"
#include "units/UnitEngines.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;
using DSP::RackSlot;

namespace
{
using Snapshot = std::function<std::vector<double> (RackSlot&)>;
using Poke = std::function<void (RackSlot&)>;

double lineSum (const std::vector<float>& line) { return std::accumulate (line.begin(), line.end(), 0.0); }

// Flattens every section of every channel into one vector in channel order, so two snapshots taken
// at different times compare element by element.
std::vector<double> disperserStates (RackSlot& s)
{
    std::vector<double> v;
    for (const auto& channel : s.disperser->states)
        for (const auto& section : channel)
            v.insert (v.end(), section.begin(), section.end());
    return v;
}

// Only ROOM's delay network is read: its two filter-state arrays, then one sum per line, so a NaN
// left anywhere in a line shows up in that line's sum.
std::vector<double> reverbNetworkStates (RackSlot& s)
{
    const auto& network = s.reverb->network;
    std::vector<double> v (network.low250.begin(), network.low250.end());
    v.insert (v.end(), network.low3500.begin(), network.low3500.end());
    for (const auto& line : network.lines)
        v.push_back (lineSum (line.data));
    return v;
}

// The running state of each kind with a state, and a way to break it.
struct KindState
{
    // Not unique: COMPRESSOR has two entries, told apart by macro 4, and they read different
    // members (compressor and variMu).
    int kind;
    // Macros over the kind's defaults that make it actually process, so its state moves away from
    // zero before a snapshot is taken.
    std::vector<std::pair<int, float>> active;
    // Reads the running state as doubles; the result must stay the same while the mix gate is
    // closed and be finite after recovery.
    Snapshot snapshot;
    // Writes NaN or infinity into one or more state values to stand for a state that went
    // non-finite.
    Poke poke;
};

// Built once on the first call, as a function-local static, and shared by every test. stateOf
// searches it in order, while the non-finite test walks every entry, including both COMPRESSOR
// entries.
const std::vector<KindState>& kindStates()
{
    static const std::vector<KindState> states = {
        { FxRack::RING_MOD,
          { { 3, 1.0f } },
          [] (RackSlot& s) {
              // The element type is deduced from the two phases, and the lambda's result must
              // still convert to the vector of doubles that Snapshot returns.
              return std::vector { s.ringMod.phaseLeft, s.ringMod.phaseRight };
          },
          [] (RackSlot& s) { s.ringMod.phaseLeft = NAN; } },
        { FxRack::WIDENER,
          {},
          [] (RackSlot& s) { return std::vector<double> { s.widener.sideLowPass }; },
          [] (RackSlot& s) { s.widener.sideLowPass = INFINITY; } },
        { FxRack::GATE,
          { { 3, 1.0f } },
          [] (RackSlot& s) {
              return std::vector<double> { s.gate.phase, s.gate.gain };
          },
          [] (RackSlot& s) { s.gate.gain = NAN; } },
        { FxRack::BITCRUSHER,
          { { 3, 1.0f } },
          [] (RackSlot& s)
          {
              std::vector<double> v;
              for (const auto& c : s.crusher.channels)
                  v.insert (v.end(), { c.held, c.holdPhase, c.lowPass });
              return v;
          },
          [] (RackSlot& s) { s.crusher.channels[1].lowPass = NAN; } },
        { FxRack::GRIT,
          { { 0, 1.0f }, { 3, 1.0f } },
          [] (RackSlot& s)
          {
              std::vector<double> v;
              for (const auto& c : s.grit.channels)
                  v.insert (v.end(), { c.envelope, c.s1, c.s2, (double) c.noise });
              return v;
          },
          [] (RackSlot& s) { s.grit.channels[0].s1 = NAN; } },
        { FxRack::UTILITY,
          { { 3, 1.0f } },
          [] (RackSlot& s) { return std::vector<double> { s.utility.sideLowPass }; },
          [] (RackSlot& s) { s.utility.sideLowPass = NAN; } },
        { FxRack::TRANSIENT,
          { { 0, 1.0f } },
          [] (RackSlot& s)
          {
              std::vector<double> v;
              // Value by value: GCC 12 takes the two-value list here for a copy into nothing.
              for (const auto& c : s.transient.channels)
              {
                  v.push_back (c.fast);
                  v.push_back (c.slow);
              }
              return v;
          },
          [] (RackSlot& s) { s.transient.channels[0].slow = NAN; } },
        { FxRack::EXCITER,
          { { 1, 1.0f } },
          [] (RackSlot& s)
          {
              std::vector<double> v;
              // Value by value: GCC 12 takes the two-value list here for a copy into nothing.
              for (const auto& c : s.exciter.channels)
              {
                  v.push_back (c.lowPass);
                  v.push_back (c.dc);
              }
              return v;
          },
          [] (RackSlot& s) { s.exciter.channels[1].dc = NAN; } },
        { FxRack::COMPRESSOR,
          { { 0, 1.0f }, { 4, 0.1f } },
          [] (RackSlot& s) {
              // Macro 4 at 0.1 selects the state read here; the next entry, at 0.9, reads variMu
              // instead.
              return std::vector<double> { s.compressor.envDb, s.compressor.meanSquare, s.compressor.lastGainDb };
          },
          [] (RackSlot& s) { s.compressor.meanSquare = NAN; } },
        { FxRack::COMPRESSOR,
          { { 0, 1.0f }, { 4, 0.9f } },
          [] (RackSlot& s) {
              return std::vector<double> { s.variMu.detectorDb, s.variMu.targetGainDb, s.variMu.smoothGainDb };
          },
          [] (RackSlot& s) { s.variMu.detectorDb = NAN; } },
        { FxRack::DELAY,
          { { 3, 1.0f } },
          [] (RackSlot& s)
          {
              // As with GRIT's noise, the cast keeps the list of one type; the two line sums cover
              // the whole of both lines.
              return std::vector<double> { (double) s.delay->writeIndex, s.delay->lowPass[0], s.delay->lowPass[1],
                                           lineSum (s.delay->lines[0]), lineSum (s.delay->lines[1]) };
          },
          [] (RackSlot& s) { s.delay->lowPass[0] = NAN; } },
        { FxRack::DISPERSER,
          { { 3, 1.0f } },
          disperserStates,
          [] (RackSlot& s) { s.disperser->states[0][3][1] = NAN; } },
        { FxRack::REVERB,
          { { 3, 1.0f }, { 6, 0.0f }, { 4, 0.4375f }, { 0, 0.0f } },  // MIX 1, PRE 0, the smallest ROOM
          reverbNetworkStates,
          [] (RackSlot& s) { s.reverb->network.low250[3] = NAN; } },
        { FxRack::DRIVE,
          { { 0, 0.6f } },
          [] (RackSlot& s)
          {
              std::vector<double> v;
              for (const auto& c : s.drive.channels)
                  v.insert (v.end(),
                            { c.toneLowPass, c.dcFollower, c.tubeGain, c.tubeSag, c.shaper.previous,
                              c.down2.sections[7].ic1, c.up.sections[0].ic2 });
              return v;
          },
          [] (RackSlot& s) { s.drive.channels[1].down1.sections[3].ic1 = NAN; } },
        { FxRack::FILTER,
          { { 2, 9.5f / 23.0f } },  // MOOG LP
          [] (RackSlot& s)
          {
              std::vector<double> v;
              for (const auto& u : s.filter.units)
              {
                  v.insert (v.end(), u.main.state.begin(), u.main.state.end());
                  v.insert (v.end(), { u.up.sections[1].ic1, u.down.sections[2].ic2 });
              }
              return v;
          },
          [] (RackSlot& s) { s.filter.units[0].main.state[2] = NAN; } },
        { FxRack::PHASER,
          {},
          [] (RackSlot& s)
          {
              std::vector<double> v;
              for (const auto& c : s.phaser.channels)
              {
                  v.insert (v.end(), c.state.begin(), c.state.end());
                  v.insert (v.end(), { c.lastOutput, c.smoothedLast });
              }
              return v;
          },
          [] (RackSlot& s) { s.phaser.channels[1].smoothedLast = INFINITY; } },
        { FxRack::CHORUS,
          { { 2, 1.0f }, { 5, 0.3f } },  // JUNO
          [] (RackSlot& s)
          {
              std::vector<double> v;
              for (const auto& voice : s.chorus->voiceStates)
                  v.insert (v.end(), { voice.modulation, voice.input.y1, voice.output.onePoleState });
              for (const auto& line : s.chorus->lines)
                  v.push_back (lineSum (line));
              return v;
          },
          [] (RackSlot& s) { s.chorus->voiceStates[4].output.y2 = NAN; } },
        { FxRack::FLANGER,
          { { 3, 1.0f }, { 4, 0.5f } },  // BBD
          [] (RackSlot& s)
          {
              std::vector<double> v;
              for (const auto& c : s.flanger->channels)
                  v.insert (v.end(), { c.lastWet, c.smoothedLfo, c.compander.level, c.input.y1 });
              for (const auto& line : s.flanger->lines)
                  v.push_back (lineSum (line));
              return v;
          },
          [] (RackSlot& s) { std::fill (s.flanger->lines[0].begin(), s.flanger->lines[0].end(), NAN); } },
        { FxRack::EQ,
          { { 11, 0.1f } },
          [] (RackSlot& s)
          {
              auto& band = s.eq->bandState (0);
              std::vector<double> v { band.power, band.levelDb };
              for (const auto& channel : band.audio)
                  v.insert (v.end(), channel[0].begin(), channel[0].end());
              return v;
          },
          [] (RackSlot& s)
          {
              // The EQ poke breaks two values at once: one audio state of band 0 and its power
              // detector.
              s.eq->bandState (0).audio[1][0][0] = NAN;
              s.eq->bandState (0).power = INFINITY;
          } },
        { FxRack::BOOMRIG,
          {},
          [] (RackSlot& s)
          {
              // Reads only the first section of the first strip's crossover, plus one tail
              // high-pass state; the poke breaks that same section.
              const auto& crossover = s.boomrig->strips[0].crossover[0].sections[0];
              return std::vector<double> { crossover.s1, crossover.s2, s.boomrig->tailStage.highPassState[1][0] };
          },
          [] (RackSlot& s) { s.boomrig->strips[0].crossover[0].sections[0].s1 = NAN; } },
    };
    return states;
}

// Returns the first entry for the kind. A kind with no entry throws, which makes the calling test
// fail and does not skip it.
const KindState& stateOf (int kind)
{
    for (const auto& s : kindStates())
        if (s.kind == kind)
            return s;
    throw std::logic_error ("no such kind");
}

// Every other UnitSetup field keeps its default, so rate, block size, bypass and mono are the same
// for every case.
UnitSetup setupOf (int kind, std::vector<std::pair<int, float>> macros)
{
    UnitSetup s;
    s.kind = kind;
    s.macros = std::move (macros);
    return s;
}
}  // namespace

// The same UnitRender is reloaded with the gate nearly or fully closed and is not rebuilt. The
// state from the open render therefore carries over, and the closed render must leave it exactly
// as it was.
TEST (UnitKindRules, ClosedMixGatePassesBitExactlyWithTheStateFrozen)
{
    struct Case
    {
        int kind;
        int macro;
        float gate;
    };
    const Case cases[] = {
        { FxRack::RING_MOD, 3, 0.001f },   { FxRack::GATE, 3, 0.001f },   { FxRack::BITCRUSHER, 3, 0.001f },
        { FxRack::GRIT, 3, 0.001f },       { FxRack::GRIT, 0, 0.001f },   { FxRack::DELAY, 3, 0.001f },
        { FxRack::DISPERSER, 3, 0.0001f }, { FxRack::RING_MOD, 3, 0.0f }, { FxRack::DRIVE, 0, 0.001f },
    };
    // One noise buffer serves both renders, so the gated output can be compared with the very
    // input it was fed.
    const auto input = noiseSignal (24000, 0.5f, 7);
    for (const auto& c : cases)
    {
        const auto& state = stateOf (c.kind);
        UnitRender r (setupOf (c.kind, state.active));
        r.render (input);
        // Taken after the open render, so it holds a moving state and not the prepared zeros.
        const auto before = state.snapshot (r.slot());

        auto gated = state.active;
        // The gate is appended after the active macros. Where active already sets the same macro
        // (macro 3 for RING_MOD, for example), this value comes after the open one.
        gated.emplace_back (c.macro, c.gate);
        r.load (setupOf (c.kind, gated));
        EXPECT_TRUE (bitIdentical (r.render (input), input)) << c.kind << " macro " << c.macro;
        // Exact vector equality: any change to a frozen value fails, and so would a NaN, since it
        // never compares equal.
        EXPECT_EQ (state.snapshot (r.slot()), before) << c.kind << " macro " << c.macro;
    }
}

// Each entry is rendered once to build up state, poked, then rendered again. The second output
// must be finite, the snapshot must be finite, and both channels must keep real level in the
// second half, so a slot that merely goes silent fails.
TEST (UnitKindRules, ANonFiniteStateIsClearedAndTheSlotPlaysOn)
{
    const auto input = noiseSignal (4096, 0.5f, 9);
    for (const auto& state : kindStates())
    {
        UnitRender r (setupOf (state.kind, state.active));
        r.render (input);
        state.poke (r.slot());
        const auto out = r.render (input);
        EXPECT_TRUE (allSamplesFinite (out)) << state.kind;
        for (double v : state.snapshot (r.slot()))
            EXPECT_TRUE (std::isfinite (v)) << state.kind;
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_GT (rmsOf (out, ch, 2048, 4096), 0.01) << state.kind << " channel " << ch;
    }
}

TEST (UnitKindRules, ReportedLatencyDryRingAndAudioAgreeForEveryKind)
{
    // Every kind a slot can hold, with settings that give the kinds with a latency one. Bypassed,
    // an impulse comes out exactly the reported latency late; a kind that does not process yet,
    // FLANGER's TAPE dry path, the EQ's own dry path and BOOMRIG at GLUE 0 delay it by the same
    // amount when not bypassed.
    struct Case
    {
        int kind;
        std::vector<std::pair<int, float>> macros;
    };
    const std::vector<Case> cases = {
        { FxRack::DRIVE, {} },
        { FxRack::CHORUS, {} },
        { FxRack::DELAY, {} },
        { FxRack::FILTER, {} },
        { FxRack::PHASER, {} },
        { FxRack::REVERB, {} },
        { FxRack::COMPRESSOR, {} },
        { FxRack::FLANGER, { { 4, 0.9f }, { 3, 0.0f } } },  // TAPE at MIX 0: the dry alone
        { FxRack::RING_MOD, {} },
        { FxRack::WIDENER, {} },
        { FxRack::GATE, {} },
        { FxRack::BITCRUSHER, {} },
        { FxRack::HUSHWARDEN, {} },
        { FxRack::GRIT, {} },
        { FxRack::UTILITY, {} },
        { FxRack::DISPERSER, {} },
        { FxRack::TRANSIENT, {} },
        { FxRack::EXCITER, {} },
        { FxRack::EQ, { { 11, 0.6f }, { 5, 0.0f } } },  // LINEAR at MIX 0: the engine's aligned dry
        { FxRack::BOOMRIG, { { 0, 0.0f } } },  // GLUE 0: the aligned dry alone
    };
    // The impulse sits at 100, so any latency above 8091 samples pushes it past the end; the
    // exact-sample check would then find no 1.0 and fail.
    const int n = 8192, at = 100;
    const auto impulse = impulseSignal (n, at);
    for (const auto& c : cases)
    {
        auto setup = setupOf (c.kind, c.macros);
        setup.bypass = true;
        UnitRender bypassed (setup);
        // The latency is read before any audio passes, so it must already be known once the setup
        // is loaded.
        const int latency = bypassed.latency();
        const auto out = bypassed.render (impulse);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (out.getSample (ch, i), i == at + latency ? 1.0f : 0.0f) << c.kind << " sample " << i;

        setup.bypass = false;
        UnitRender running (setup);
        ASSERT_EQ (running.latency(), latency) << c.kind;
        // Kinds with no latency skip the running comparison, and HUSHWARDEN is left out even when
        // it reports one; only the equal latency is checked for it.
        if (latency > 0 && c.kind != FxRack::HUSHWARDEN)
        {
            EXPECT_TRUE (bitIdentical (running.render (impulse), out)) << c.kind;
        }
    }
}

TEST (UnitKindRules, MixZeroPassesTheInputBitExactly)
{
    // The kinds that blend their own dry and wet, with MIX at 0 in each model.
    struct Case
    {
        int kind;
        std::vector<std::pair<int, float>> macros;
    };
    std::vector<Case> cases;
    // Each model value sits at the centre of its range, (model + 0.5) / count, as reverbModeValue
    // does for REVERB. CHORUS spans five models here.
    for (int model = 0; model < 5; ++model)
        cases.push_back ({ FxRack::CHORUS, { { 2, 0.0f }, { 1, 1.0f }, { 3, 1.0f }, { 5, (model + 0.5f) / 5.0f } } });
    // FLANGER's model range is divided into thirds, but only the first two are visited, and MIX is
    // 0.001 here rather than 0.
    for (int model = 0; model < 2; ++model)
        cases.push_back ({ FxRack::FLANGER, { { 3, 0.001f }, { 2, 1.0f }, { 4, (model + 0.5f) / 3.0f } } });
    for (int model = 0; model < 3; ++model)
        cases.push_back ({ FxRack::PHASER, { { 3, 0.0f }, { 2, 1.0f }, { 5, (model + 0.5f) / 3.0f } } });
    // Same centring over 23 filter models, as the 9.5 / 23 used for MOOG LP in the state table.
    for (int model : { 1, 9, 13, 16 })  // LP 24, MOOG LP, MS-20 LP, COMB +
        cases.push_back ({ FxRack::FILTER, { { 3, 0.0f }, { 1, 1.0f }, { 2, (model + 0.5f) / 23.0f } } });
    // DRIVE has a single case: macro 4 at 0, with macro 0 fully up.
    cases.push_back ({ FxRack::DRIVE, { { 4, 0.0f }, { 0, 1.0f } } });

    const auto input = noiseSignal (12000, 0.5f, 13);
    for (const auto& c : cases)
    {
        UnitRender r (setupOf (c.kind, c.macros));
        // The last macro printed is the model selector in every case except DRIVE, where it is
        // macro 0's value 1.
        EXPECT_TRUE (bitIdentical (r.render (input), input)) << c.kind << " " << c.macros.back().second;
    }
}
