// One case of the render set through the real processor: the material, the set-up as a host and the
// editor make it, the blocks with the case's changes between them, and the digests.
#include "RenderRun.h"

#include "engine/BandResponse.h"
#include "engine/HushwardenEngine.h"
#include "shell/FindParameter.h"
#include "shell/HushwardenProcessor.h"

#include <cmath>
#include <numbers>
#include <random>

namespace Wembrix::Renders
{
namespace
{
using DSP::HushwardenEngine;

// The main pair carries the signal the processor works on and is what the output is compared
// against; the key pair feeds any input channels past the main ones; both hold the same number of
// frames.
struct Material
{
    juce::AudioBuffer<float> main, key;
};

// The frame count is the rounded product of rate and length, so 2 s at 48 kHz gives 96000 frames.
// The generator has a fixed seed, so each render of a case draws the same noise.
Material makeMaterial (double rate, double seconds, Key key)
{
    const int n = (int) std::lround (rate * seconds);
    Material m;
    m.main.setSize (2, n);
    m.key.setSize (2, n);
    std::mt19937 random (11);
    std::normal_distribution<float> white (0.0f, 1.0f);
    float lp0 = 0.0f, lp1 = 0.0f, kp = 0.0f;
    const double tau = 2.0 * std::numbers::pi;
    double phaseV = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        // The phase is summed sample by sample rather than computed from t because the frequency
        // moves: 1870 Hz swings by ±0.4 % at 5 Hz, and summing the frequency keeps the glide free
        // of phase jumps.
        phaseV += tau * 1870.0 * (1.0 + 0.004 * std::sin (tau * 5.0 * t)) / rate;
        // Resonances: one gliding, one right-only, a low one and a harmonic note.
        double common = 0.12 * std::sin (phaseV) + 0.05 * std::sin (tau * 140.0 * t);
        // The harmonic note sounds only from 0.4 s to 2.4 s: twelve partials of 220 Hz, partial h
        // at 0.06/sqrt(h) with a phase offset of h radians.
        if (t > 0.4 && t < 2.4)
            for (int h = 1; h <= 12; ++h)
                common += 0.06 / std::sqrt ((double) h) * std::sin (tau * 220.0 * h * t + h);
        // A bass note with harmonics, which the bass series follows.
        double bass = 0.0;
        // At 1.5 s the bass moves from 55 Hz at 0.12 to 82.4 Hz at 0.15, with partial h scaled by
        // 1/h.
        for (int h = 1; h <= 6; ++h)
            bass += (t < 1.5 ? 0.12 : 0.15) / h * std::sin (tau * (t < 1.5 ? 55.0 : 82.4) * h * t + 0.3 * h);
        const double rightOnly = 0.08 * std::sin (tau * 3300.0 * t);
        // Noise in bursts with short gaps, which the phrase restart and the onsets see.
        const double cycle = std::fmod (t, 0.5);
        // In each 0.5 s cycle, the stretch from 0.30 s to 0.36 s drops to 0.02 of its level. The
        // hiss is left out of this, so the gaps keep a floor.
        const float burst = cycle > 0.30 && cycle < 0.36 ? 0.02f : 1.0f;
        // Each channel has its own one-pole low-passed noise from separate draws, so the left and
        // right noise do not correlate.
        lp0 = 0.97f * lp0 + 0.03f * white (random);
        lp1 = 0.97f * lp1 + 0.03f * white (random);
        const float hiss = 0.01f * white (random);
        // A near-silent stretch at the end.
        const float level = t > 2.7 && t < 2.85 ? 1e-5f : 1.0f;
        // The right channel takes 0.8 of the resonances and 0.6 of the bass, plus the 3300 Hz
        // tone, so the two channels differ for the stereo modes. Both channels, hiss included, are
        // scaled by the near-silence level.
        const auto left = (float) (common + bass) * burst + 0.12f * lp0 * burst + hiss;
        const auto right = (float) (0.8 * common + 0.6 * bass + rightOnly) * burst + 0.12f * lp1 * burst + hiss;
        m.main.setSample (0, i, left * level);
        m.main.setSample (1, i, right * level);

        float k0 = 0.0f, k1 = 0.0f;
        if (key != Key::none)
        {
            // This draws from the same generator as the main noise. A case with a key therefore
            // gets a different noise sequence in its main channels than a case without one.
            kp = 0.95f * kp + 0.05f * white (random);
            // The key tone stays fixed at 1870 Hz, unlike the gliding resonance, and adds a 600 Hz
            // tone.
            const auto tone = (float) (0.2 * std::sin (tau * 1870.0 * t) + 0.1 * std::sin (tau * 600.0 * t));
            k0 = tone + 0.2f * kp;
            // Only Key::stereo gives the right key channel its own signal, half the tone minus the
            // noise. Every other kind copies the left channel.
            k1 = key == Key::stereo ? 0.5f * tone - 0.2f * kp : k0;
            // A gapped key is silent on both channels from 0.9 s to 1.8 s.
            if (key == Key::gapped && t > 0.9 && t < 1.8)
                k0 = k1 = 0.0f;
        }
        m.key.setSample (0, i, k0);
        m.key.setSample (1, i, k1);
    }
    return m;
}

// An id the processor does not know is skipped without notice. The value is normalised to 0..1 and
// is set the way host automation sets it.
void setHost (juce::AudioProcessor& p, const char* id, float normalised)
{
    if (auto* parameter = Hushwarden::findParameter (p, id))
        parameter->setValueNotifyingHost (normalised);
}

// The pointer in slot 0 is dereferenced without a check, so slot 0 must carry an engine.
HushwardenEngine& engineOf (HushwardenProcessor& p) { return *p.getRack().slots[0].hushwarden; }

// The engine's current switch block is copied, one entry is changed, and the whole block is handed
// back, so the other switches keep their values.
void applySwitch (HushwardenProcessor& p, int index, bool on)
{
    auto& engine = engineOf (p);
    auto block = engine.switches;
    block[index] = on ? 1 : 0;
    engine.applySwitches (block);
}

// Tells the rack that a display reader is showing, where the rack knows such a flag (the engine
// then computes its display feed); a no-op otherwise, where the feed is always computed.
template <typename Rack>
auto wantDisplay (Rack& r, int) -> decltype (r.displayFeedWanted = true, void())
{
    r.displayFeedWanted = true;
}
// This overload is used only when the one above drops out by substitution failure. The call passes
// the int 0, so the int overload wins whenever it is viable.
template <typename Rack>
void wantDisplay (Rack&, long)
{
}
}  // namespace

// For each byte, h is xored with it and then multiplied by the 64-bit prime, wrapping modulo 2^64.
// Passing the last result as h folds several buffers, in order, into one digest; zero bytes return
// h unchanged.
uint64_t fnv (const void* data, size_t bytes, uint64_t h)
{
    const auto* p = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < bytes; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

Rendered renderCase (const Case& c, bool display)
{
    Rendered r;
    // The band law is a setting shared across the process, so it is reset before the case and
    // again at the end.
    DSP::bandLawSetting.store (DSP::bandLawAddValue);
    HushwardenProcessor p;
    if (c.mono)
    {
        // The mono set is asked for on both the main input and the main output bus before anything
        // else is set up.
        auto layout = p.getBusesLayout();
        layout.getChannelSet (true, 0) = juce::AudioChannelSet::mono();
        layout.getChannelSet (false, 0) = juce::AudioChannelSet::mono();
        if (! p.setBusesLayout (layout))
        {
            r.problem = "the processor refused the mono layout";
            return r;
        }
    }
    const bool withState = ! c.state.empty();
    if (withState)
    {
        p.setNonRealtime (true);
        p.setStateInformation (c.state.data(), (int) c.state.size());
        if (const auto refusal = p.lastStateVerdict().refusal; refusal.isNotEmpty())
        {
            r.problem = "the processor refused the state: " + refusal.toStdString();
            return r;
        }
    }
    // Law 2 leaves the processor's own law, or the one the state set, untouched.
    if (c.law != 2)
        p.setLaw (c.law);
    if (c.high)
        p.setResolution (true);
    // The announced block size is never below 64, even when the case renders in blocks of 7.
    p.prepareToPlay (c.rate, std::max (c.block, 64));
    if (display)
        wantDisplay (p.getRack(), 0);
    for (auto [index, on] : c.switches)
        applySwitch (p, index, on != 0);
    if (c.sidechainMode != 0)
        engineOf (p).sidechainMode = c.sidechainMode;

    if (! withState)
    {
        // Without a state, the sidechain mode is set even when it is zero. The parameters below
        // are set only in that case, so a state's own values stand.
        engineOf (p).sidechainMode = c.sidechainMode;
        setHost (p, "p0", c.amount);
        setHost (p, "p1", c.sharpness);
        setHost (p, "p4", c.stereo);
        setHost (p, "p10", c.mode);
    }
    for (auto [id, value] : c.macros)
        setHost (p, id, value);
    // Band 0 is reset to a default WorkBand unless the case keeps the fresh start-up low cut.
    if (! withState && ! c.freshStartLowCut)
        p.editWorkBand (0, DSP::WorkBand {});
    for (const auto& [i, b] : c.bands)
        p.editWorkBand (i, b);
    if (! withState)
        p.getRack().slots[0].duck = c.duck;
    // The setup hook runs last and sees the fully set-up processor.
    if (c.setup)
        c.setup (p);

    const auto material = makeMaterial (c.rate, c.seconds, c.key);
    const int n = material.main.getNumSamples();
    const int mainChannels = c.mono ? 1 : 2;
    const int total = p.getTotalNumInputChannels();
    // The total input count includes the key inputs. The first key input takes key channel 0, and
    // every further one takes channel 1.
    juce::AudioBuffer<float> out (mainChannels, n), work (total, c.block);
    juce::MidiBuffer midi;
    uint64_t displayHash = 1469598103934665603ull;
    // The count starts from the current value, so only picture rows produced during the render are
    // hashed.
    int32_t lastCount = engineOf (p).pictureRowCount.load();
    size_t nextEvent = 0;
    for (int start = 0; start < n; start += c.block)
    {
        // An event applies before the first block whose start reaches its time. At 48 kHz in
        // blocks of 128, an event at 0.7 s (sample 33600) lands before the block at 33664. Events
        // must be in time order, because nextEvent only moves forward.
        while (nextEvent < c.events.size() && c.events[nextEvent].at * c.rate <= start)
            c.events[nextEvent++].apply (p);
        const int len = std::min (c.block, n - start);
        // The last block may be shorter, for example 96000 frames in blocks of 7 leave a final
        // block of 2. The buffer shrinks without reallocating and is then cleared.
        work.setSize (total, len, false, false, true);
        work.clear();
        for (int ch = 0; ch < mainChannels; ++ch)
            work.copyFrom (ch, 0, material.main, ch, start, len);
        for (int ch = mainChannels; ch < total; ++ch)
            work.copyFrom (ch, 0, material.key, std::min (ch - mainChannels, 1), start, len);
        p.processBlock (work, midi);
        for (int ch = 0; ch < mainChannels; ++ch)
            out.copyFrom (ch, start, work, ch, 0, len);

        auto& e = engineOf (p);
        const int32_t count = e.pictureRowCount.load();
        // Several new rows inside one block fold in only once. Each bin adds input, detection
        // reference and gain, in that order, and then the deepest cut's level and frequency are
        // added.
        if (display && count != lastCount)
        {
            lastCount = count;
            for (int i = 0; i < DSP::displayBinCount; ++i)
            {
                const float v[3] = { e.display.inputDb[(size_t) i].load(),
                                     e.display.detectionReferenceDb[(size_t) i].load(),
                                     e.display.gainDb[(size_t) i].load() };
                displayHash = fnv (v, sizeof v, displayHash);
            }
            const float cut[2] = { e.deepestCutDb.load(), e.deepestCutHz.load() };
            displayHash = fnv (cut, sizeof cut, displayHash);
        }
    }

    r.channels = mainChannels;
    r.samples = n;
    // The latency is reported but not taken out of the output.
    r.latency = p.getLatencySamples();
    // The digest runs over the raw float bytes, channel after channel, so any bit change in any
    // sample changes it.
    r.digest = 1469598103934665603ull;
    for (int ch = 0; ch < mainChannels; ++ch)
    {
        // Sample i of channel ch sits at ch * n + i, in both the output and the input.
        r.output.insert (r.output.end(), out.getReadPointer (ch), out.getReadPointer (ch) + n);
        r.input.insert (r.input.end(), material.main.getReadPointer (ch), material.main.getReadPointer (ch) + n);
        r.digest = fnv (out.getReadPointer (ch), sizeof (float) * (size_t) n, r.digest);
    }
    r.displayDigest = display ? displayHash : 0;
    r.rendered = true;
    // A case that changes the band law leaves the next one the start-up law.
    DSP::bandLawSetting.store (DSP::bandLawAddValue);
    return r;
}
}  // namespace Wembrix::Renders
