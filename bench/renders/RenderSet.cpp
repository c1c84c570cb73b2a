// A fixed set of renders through the real processor, for checking that a change to the engine
// keeps its output bit for bit (or within a stated tolerance). Every case renders three seconds
// of the same material under one setting (rate, block size, resolution, law, stereo mode,
// sharpness, mode, work-band targets, key and duck, research switches) with changes made
// between blocks as a host or an editor would make them (stereo changes, AMOUNT and MIX to zero
// and back, band drags, sharpness moves).
//
//   hushwarden_render_set list                      the cases, one per line
//   hushwarden_render_set render DIR [FROM [TO]]    renders cases FROM..TO-1 into DIR
//   hushwarden_render_set compare DIR_A DIR_B       compares two render folders
//
// Each case writes DIR/NNN.f32 (the output, channel by channel) and a line "NNN name hash
// displayHash" to DIR/NNN.txt; displayHash folds the display spectra in after every block that
// advanced the picture counter, so the feed the editor reads is checked as well. compare prints,
// per differing case, the largest sample difference and the largest error level over 1024-sample
// windows of each channel, 20 log10 (1 + rms (difference) / rms (reference)) in dB, over the
// windows louder than -120 dBFS and over those louder than -60 dBFS.
#include "engine/BandResponse.h"
#include "engine/HushwardenEngine.h"
#include "shell/FindParameter.h"
#include "shell/HushwardenProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace
{
using Wembrix::DSP::EngineSwitches;
using Wembrix::DSP::HushwardenEngine;
using Wembrix::DSP::WorkBand;
using Wembrix::Hushwarden::HushwardenProcessor;

constexpr double seconds = 3.0;

enum class Key
{
    none,  // no sidechain signal (the bus carries zeros)
    mono,  // the same key on both channels
    stereo,  // a key whose channels differ
    gapped  // a key with a stretch of exact silence in the middle
};

struct Event
{
    double at;  // seconds
    std::function<void (HushwardenProcessor&)> apply;
};

struct Case
{
    std::string name;
    double rate = 48000.0;
    int block = 64;
    bool high = false;
    int law = 2;
    bool mono = false;
    float stereo = 0.0f;  // normalised STEREO: 0 LINK, 0.5 SPLIT, 1 MID-SIDE
    float sharpness = 0.5f;
    float mode = 0.0f;  // 0 SOFT, 1 HARD
    float amount = 0.8f;
    bool freshStartLowCut = false;  // keeps FRESH START's LOW CUT at 600 Hz, which stops low-bin cuts
    std::vector<std::pair<int, WorkBand>> bands;  // replacing FRESH START's bands by index
    Key key = Key::none;
    float duck = 0.0f;
    int sidechainMode = 0;
    std::vector<std::pair<int, int>> switches;  // (index, on) applied after the law
    std::vector<std::pair<const char*, float>> macros;  // extra host parameters at the start
    std::function<void (HushwardenProcessor&)> setup;
    std::vector<Event> events;
};

//==================================================================================================
// Material.

struct Material
{
    juce::AudioBuffer<float> main, key;
};

Material makeMaterial (double rate, Key key)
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
        phaseV += tau * 1870.0 * (1.0 + 0.004 * std::sin (tau * 5.0 * t)) / rate;
        // Resonances: one gliding, one right-only, a low one and a harmonic note.
        double common = 0.12 * std::sin (phaseV) + 0.05 * std::sin (tau * 140.0 * t);
        if (t > 0.4 && t < 2.4)
            for (int h = 1; h <= 12; ++h)
                common += 0.06 / std::sqrt ((double) h) * std::sin (tau * 220.0 * h * t + h);
        // A bass note with harmonics, which the bass series follows.
        double bass = 0.0;
        for (int h = 1; h <= 6; ++h)
            bass += (t < 1.5 ? 0.12 : 0.15) / h * std::sin (tau * (t < 1.5 ? 55.0 : 82.4) * h * t + 0.3 * h);
        const double rightOnly = 0.08 * std::sin (tau * 3300.0 * t);
        // Noise in bursts with short gaps, which the phrase restart and the onsets see.
        const double cycle = std::fmod (t, 0.5);
        const float burst = cycle > 0.30 && cycle < 0.36 ? 0.02f : 1.0f;
        lp0 = 0.97f * lp0 + 0.03f * white (random);
        lp1 = 0.97f * lp1 + 0.03f * white (random);
        const float hiss = 0.01f * white (random);
        // A near-silent stretch at the end.
        const float level = t > 2.7 && t < 2.85 ? 1e-5f : 1.0f;
        const auto left = (float) (common + bass) * burst + 0.12f * lp0 * burst + hiss;
        const auto right = (float) (0.8 * common + 0.6 * bass + rightOnly) * burst + 0.12f * lp1 * burst + hiss;
        m.main.setSample (0, i, left * level);
        m.main.setSample (1, i, right * level);

        float k0 = 0.0f, k1 = 0.0f;
        if (key != Key::none)
        {
            kp = 0.95f * kp + 0.05f * white (random);
            const auto tone = (float) (0.2 * std::sin (tau * 1870.0 * t) + 0.1 * std::sin (tau * 600.0 * t));
            k0 = tone + 0.2f * kp;
            k1 = key == Key::stereo ? 0.5f * tone - 0.2f * kp : k0;
            if (key == Key::gapped && t > 0.9 && t < 1.8)
                k0 = k1 = 0.0f;
        }
        m.key.setSample (0, i, k0);
        m.key.setSample (1, i, k1);
    }
    return m;
}

//==================================================================================================
// Processor access.

juce::RangedAudioParameter* parameterOf (juce::AudioProcessor& p, const juce::String& id)
{
    return Wembrix::Hushwarden::findParameter (p, id);
}

void setHost (juce::AudioProcessor& p, const char* id, float normalised)
{
    if (auto* parameter = parameterOf (p, id))
        parameter->setValueNotifyingHost (normalised);
}

HushwardenEngine& engineOf (HushwardenProcessor& p) { return *p.getRack().slots[0].hushwarden; }

void applySwitch (HushwardenProcessor& p, int index, bool on)
{
    auto& engine = engineOf (p);
    auto block = engine.switches;
    block[index] = on ? 1 : 0;
    engine.applySwitches (block);
}

//==================================================================================================
// The cases.

WorkBand band (float hz, float weight, float width, int shape, int target)
{
    WorkBand b;
    b.hz = hz;
    b.weight = weight;
    b.width = width;
    b.shape = shape;
    b.target = target;
    b.on = 1;
    return b;
}

const char* stereoName (float v) { return v < 0.25f ? "link" : (v < 0.75f ? "split" : "ms"); }

std::string fmt (const char* format, ...)
{
    char text[256];
    va_list args;
    va_start (args, format);
    std::vsnprintf (text, sizeof text, format, args);
    va_end (args);
    return text;
}

// Bands that give every target something to do, in the low bins and above.
std::vector<std::pair<int, WorkBand>> targetBands (int target)
{
    return { { 3, band (150.0f, 4.0f, 1.0f, WorkBand::bell, target) },
             { 4, band (2000.0f, -0.6f, 1.5f, WorkBand::bell, target) },
             { 5, band (300.0f, 0.0f, 1.0f, WorkBand::lowCut, target) } };
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    const float stereos[] = { 0.0f, 0.5f, 1.0f };

    // 1. The core matrix: rate x stereo x sharpness x mode x law.
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (float stereo : stereos)
            for (float sharpness : { 0.2f, 0.5f, 0.9f })
                for (float mode : { 0.0f, 1.0f })
                    for (int law : { 1, 2 })
                    {
                        Case c;
                        c.name = fmt ("core_%g_%s_s%.1f_%s_law%d", rate / 1000.0, stereoName (stereo), sharpness,
                                      mode > 0.5f ? "hard" : "soft", law);
                        c.rate = rate;
                        c.stereo = stereo;
                        c.sharpness = sharpness;
                        c.mode = mode;
                        c.law = law;
                        c.block = rate > 100000.0 ? 256 : 64;
                        cases.push_back (c);
                    }

    // FRESH START as it is, whose LOW CUT leaves the low bins alone.
    for (float stereo : stereos)
        for (float mode : { 0.0f, 1.0f })
            for (int law : { 1, 2 })
            {
                Case c;
                c.name = fmt ("fresh_%s_%s_law%d", stereoName (stereo), mode > 0.5f ? "hard" : "soft", law);
                c.stereo = stereo;
                c.mode = mode;
                c.law = law;
                c.amount = 0.55f;
                c.freshStartLowCut = true;
                cases.push_back (c);
            }

    // 2. Work-band targets, with and without the routing contract.
    const char* targetNames[] = { "stereo", "mid", "side", "left", "right" };
    for (int target = 0; target <= 4; ++target)
        for (float stereo : stereos)
            for (int law : { 1, 2 })
                for (int contract : { 0, 1 })
                {
                    Case c;
                    c.name = fmt ("target_%s_%s_law%d_rc%d", targetNames[target], stereoName (stereo), law, contract);
                    c.stereo = stereo;
                    c.law = law;
                    c.sharpness = law == 2 ? 0.7f : 0.9f;
                    c.bands = targetBands (target);
                    if (target != 0)
                        c.bands.push_back ({ 6, band (6000.0f, 2.0f, 1.0f, WorkBand::highShelf, 4 - target + 1) });
                    c.switches.push_back ({ EngineSwitches::routingContract, contract });
                    cases.push_back (c);
                }
    // Mixed targets at once.
    for (float stereo : stereos)
        for (int contract : { 0, 1 })
        {
            Case c;
            c.name = fmt ("target_mixed_%s_rc%d", stereoName (stereo), contract);
            c.stereo = stereo;
            c.bands = { { 3, band (120.0f, 3.0f, 1.0f, WorkBand::bell, WorkBand::left) },
                        { 4, band (250.0f, -1.0f, 0.8f, WorkBand::bell, WorkBand::mid) },
                        { 5, band (4000.0f, 2.0f, 2.0f, WorkBand::lowShelf, WorkBand::side) },
                        { 6, band (200.0f, 0.0f, 1.0f, WorkBand::highCut, WorkBand::right) } };
            c.switches.push_back ({ EngineSwitches::routingContract, contract });
            cases.push_back (c);
        }

    // 3. Stereo changes during playback, in every direction, at sharpnesses that select each mode.
    const std::pair<float, float> changes[] = { { 0.0f, 0.5f }, { 0.5f, 0.0f }, { 0.0f, 1.0f },
                                                { 1.0f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 0.5f } };
    for (const auto& change : changes)
        for (float sharpness : { 0.2f, 0.5f, 0.9f })
            for (int law : { 1, 2 })
                for (int contract : { 0, 1 })
                {
                    if (law == 1 && contract == 1)
                        continue;
                    const float from = change.first, to = change.second;
                    Case c;
                    c.name = fmt ("change_%s_%s_s%.1f_law%d_rc%d", stereoName (from), stereoName (to), sharpness, law,
                                  contract);
                    c.stereo = from;
                    c.sharpness = sharpness;
                    c.law = law;
                    if (contract != 0)
                    {
                        c.bands = targetBands (WorkBand::left);
                        c.switches.push_back ({ EngineSwitches::routingContract, 1 });
                    }
                    c.events.push_back ({ 1.0, [to] (HushwardenProcessor& p) { setHost (p, "p4", to); } });
                    c.events.push_back ({ 2.0, [from] (HushwardenProcessor& p) { setHost (p, "p4", from); } });
                    cases.push_back (c);
                }

    // 4. Tail, resume and rebuild: AMOUNT to zero and back (during the fade), MIX to zero and back.
    for (double rate : { 48000.0, 96000.0 })
        for (float stereo : { 0.0f, 0.5f })
            for (int rebuild : { 0, 1 })
            {
                for (double back : { 1.2, 1.9 })
                {
                    Case c;
                    c.name = fmt ("tail_%g_%s_rb%d_back%.1f", rate / 1000.0, stereoName (stereo), rebuild, back);
                    c.rate = rate;
                    c.stereo = stereo;
                    c.switches.push_back ({ EngineSwitches::rebuild, rebuild });
                    c.events.push_back ({ 0.9, [] (HushwardenProcessor& p) { setHost (p, "p0", 0.0f); } });
                    c.events.push_back ({ back, [] (HushwardenProcessor& p) { setHost (p, "p0", 0.8f); } });
                    cases.push_back (c);
                }
                Case c;
                c.name = fmt ("idle_%g_%s_rb%d", rate / 1000.0, stereoName (stereo), rebuild);
                c.rate = rate;
                c.stereo = stereo;
                c.switches.push_back ({ EngineSwitches::rebuild, rebuild });
                c.events.push_back ({ 0.8, [] (HushwardenProcessor& p) { setHost (p, "p3", 0.0f); } });
                c.events.push_back ({ 1.3, [] (HushwardenProcessor& p) { setHost (p, "p3", 1.0f); } });
                c.events.push_back ({ 2.2, [] (HushwardenProcessor& p) { setHost (p, "p3", 0.5f); } });
                cases.push_back (c);
            }

    // 5. Key and duck: ducking and unmasking, mono, stereo and gapped keys.
    const char* keyNames[] = { "none", "mono", "stereo", "gapped" };
    for (Key key : { Key::mono, Key::stereo, Key::gapped })
        for (float duck : { 0.5f, 1.0f })
            for (float stereo : stereos)
                for (int unmask : { 0, 1 })
                {
                    Case c;
                    c.name = fmt ("key_%s_d%.1f_%s_%s", keyNames[(int) key], duck, stereoName (stereo),
                                  unmask != 0 ? "unmask" : "duck");
                    c.key = key;
                    c.duck = duck;
                    c.stereo = stereo;
                    if (unmask != 0)
                    {
                        c.switches.push_back ({ EngineSwitches::unmask, 1 });
                        c.sidechainMode = 1;
                    }
                    cases.push_back (c);
                }
    for (int law : { 1, 2 })
    {
        Case c;
        c.name = fmt ("key_none_d1.0_link_law%d", law);
        c.key = Key::none;
        c.duck = 1.0f;
        c.law = law;
        cases.push_back (c);
    }

    // 6. Block sizes, 1 included.
    for (int block : { 1, 7, 511, 4096 })
        for (float stereo : { 0.0f, 1.0f })
            for (double rate : { 48000.0, 96000.0 })
            {
                Case c;
                c.name = fmt ("block%d_%g_%s", block, rate / 1000.0, stereoName (stereo));
                c.block = block;
                c.rate = rate;
                c.stereo = stereo;
                c.sharpness = 0.8f;
                cases.push_back (c);
            }

    // 7. HIGH resolution.
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (float stereo : stereos)
            for (float sharpness : { 0.2f, 0.9f })
            {
                Case c;
                c.name = fmt ("high_%g_%s_s%.1f", rate / 1000.0, stereoName (stereo), sharpness);
                c.rate = rate;
                c.high = true;
                c.stereo = stereo;
                c.sharpness = sharpness;
                c.block = rate > 100000.0 ? 512 : 128;
                cases.push_back (c);
            }

    // 8. Research switches: each changeable switch flipped from the start-up law, and all on.
    const std::pair<const char*, int> research[] = {
        { "levelTrack", EngineSwitches::levelTrack },
        { "fastFall", EngineSwitches::fastFall },
        { "rebuild", EngineSwitches::rebuild },
        { "exactLeakage", EngineSwitches::exactLeakage },
        { "exactMargin", EngineSwitches::exactMargin },
        { "bankOwnTargets", EngineSwitches::bankOwnTargets },
        { "harmAnchors", EngineSwitches::harmAnchors },
        { "phraseRestart", EngineSwitches::phraseRestart },
        { "routingContract", EngineSwitches::routingContract },
        { "unmask", EngineSwitches::unmask },
        { "ridgeTrack", EngineSwitches::ridgeTrack },
        { "hardPredictable", EngineSwitches::hardPredictable },
        { "sharpWholeKnob", EngineSwitches::sharpWholeKnob },
        { "bassSeries", EngineSwitches::bassSeries },
    };
    const EngineSwitches defaults;
    for (auto [name, index] : research)
        for (float stereo : { 0.0f, 0.5f })
            for (float mode : { 0.0f, 1.0f })
            {
                Case c;
                c.name = fmt ("flip_%s_%s_%s", name, stereoName (stereo), mode > 0.5f ? "hard" : "soft");
                c.stereo = stereo;
                c.mode = mode;
                c.sharpness = 0.75f;
                c.key = Key::gapped;
                c.duck = 0.6f;
                c.bands = targetBands (WorkBand::side);
                const bool lawOn = index == EngineSwitches::bankOwnTargets || index == EngineSwitches::phraseRestart
                    || index == EngineSwitches::sharpWholeKnob || index == EngineSwitches::bassSeries;
                const bool on = lawOn ? false : ! defaults.isOn (index);
                c.switches.push_back ({ index, on ? 1 : 0 });
                cases.push_back (c);
            }
    for (float stereo : stereos)
        for (float mode : { 0.0f, 1.0f })
            for (int high : { 0, 1 })
            {
                Case c;
                c.name = fmt ("allOn_%s_%s_%s", stereoName (stereo), mode > 0.5f ? "hard" : "soft",
                              high != 0 ? "96high" : "48");
                c.stereo = stereo;
                c.mode = mode;
                c.high = high != 0;
                c.rate = high != 0 ? 96000.0 : 48000.0;
                c.block = high != 0 ? 256 : 64;
                c.sharpness = 0.3f;
                c.key = Key::stereo;
                c.duck = 0.7f;
                c.bands = targetBands (WorkBand::mid);
                c.bands.push_back ({ 6, band (90.0f, 2.0f, 1.0f, WorkBand::bell, WorkBand::right) });
                for (auto [name, index] : research)
                    c.switches.push_back ({ index, 1 });
                c.events.push_back ({ 1.4, [] (HushwardenProcessor& p) { setHost (p, "p3", 0.0f); } });
                c.events.push_back ({ 1.7, [] (HushwardenProcessor& p) { setHost (p, "p3", 1.0f); } });
                cases.push_back (c);
            }

    // 9. Band drags (a band moved every block), sharpness sweeps and the other controls.
    for (float stereo : stereos)
        for (int target : { 0, 1, 3 })
        {
            Case c;
            c.name = fmt ("drag_%s_%s", stereoName (stereo), targetNames[target]);
            c.stereo = stereo;
            c.switches.push_back ({ EngineSwitches::routingContract, target != 0 ? 1 : 0 });
            for (int step = 0; step < 120; ++step)
            {
                const double at = 0.5 + step * 0.015;
                const float hz = (float) (200.0 * std::pow (2.0, step / 20.0));
                c.events.push_back ({ at, [hz, target] (HushwardenProcessor& p) {
                                         p.editWorkBand (4, band (hz, 3.0f, 0.8f, WorkBand::bell, target));
                                     } });
            }
            cases.push_back (c);
        }
    for (float stereo : stereos)
        for (int law : { 1, 2 })
        {
            Case c;
            c.name = fmt ("sweep_%s_law%d", stereoName (stereo), law);
            c.stereo = stereo;
            c.law = law;
            for (int step = 0; step < 40; ++step)
            {
                const auto s = (float) (0.5 + 0.49 * std::sin (step * 0.4));
                c.events.push_back ({ 0.3 + step * 0.06, [s] (HushwardenProcessor& p) { setHost (p, "p1", s); } });
            }
            cases.push_back (c);
        }
    struct Extra
    {
        const char* name;
        std::vector<std::pair<const char*, float>> macros;
        std::function<void (HushwardenProcessor&)> setup;
    };
    const Extra extras[] = {
        { "focusLow", { { "p7", 0.0f } }, {} },
        { "focusHigh", { { "p7", 1.0f } }, {} },
        { "attackFast", { { "p8", 0.0f }, { "p9", 0.0f } }, {} },
        { "releaseLong", { { "p8", 1.0f }, { "p9", 1.0f } }, {} },
        { "sensitivityEnds", { { "p2", 0.0f }, { "p5", 1.0f } }, {} },
        { "transientsLow", { { "p2", 1.0f }, { "p5", 0.0f } }, {} },
        { "amountFull", { { "p0", 1.0f } }, {} },
        { "ceilings",
          {},
          [] (HushwardenProcessor& p)
          {
              auto& slot = p.getRack().slots[0];
              for (int i = 0; i < 24; ++i)
                  slot.ceilings[(size_t) i] = (float) (0.3 + 0.6 * std::sin (i * 0.5) * std::sin (i * 0.5));
          } },
        { "tilts",
          {},
          [] (HushwardenProcessor& p)
          {
              auto& slot = p.getRack().slots[0];
              slot.tiltOn = true;
              slot.tiltHi = 3.0f;
              slot.tiltLo = -4.0f;
              slot.timeTiltHi[0] = 0.5f;
              slot.timeTiltHi[1] = -0.6f;
              slot.timeTiltHi[2] = 0.7f;
              slot.timeTiltLo[0] = -0.4f;
              slot.timeTiltLo[1] = 0.3f;
              slot.timeTiltLo[2] = -0.8f;
          } },
        { "bandSolo", {}, [] (HushwardenProcessor& p) { p.bandListenMask = 2; } },
        { "delta", { { "delta", 1.0f } }, {} },
        { "bandLawMax",
          {},
          [] (HushwardenProcessor&) { Wembrix::DSP::bandLawSetting.store (Wembrix::DSP::bandLawMax); } },
    };
    for (const auto& extra : extras)
        for (float stereo : { 0.0f, 0.5f })
            for (float mode : { 0.0f, 1.0f })
            {
                Case c;
                c.name = fmt ("extra_%s_%s_%s", extra.name, stereoName (stereo), mode > 0.5f ? "hard" : "soft");
                c.stereo = stereo;
                c.mode = mode;
                c.sharpness = 0.65f;
                c.macros = extra.macros;
                c.setup = extra.setup;
                c.bands = { { 3, band (400.0f, 2.0f, 1.0f, WorkBand::bell, 0) },
                            { 4, band (3000.0f, -0.5f, 1.0f, WorkBand::highShelf, 0) } };
                cases.push_back (c);
            }

    // 10. A mono main bus.
    for (float sharpness : { 0.2f, 0.5f, 0.9f })
        for (int target : { 0, 1, 3 })
        {
            Case c;
            c.name = fmt ("mono_s%.1f_%s", sharpness, targetNames[target]);
            c.mono = true;
            c.sharpness = sharpness;
            if (target != 0)
            {
                c.bands = targetBands (target);
                c.switches.push_back ({ EngineSwitches::routingContract, 1 });
            }
            cases.push_back (c);
        }
    return cases;
}

//==================================================================================================
// Rendering.

uint64_t fnv (const void* data, size_t bytes, uint64_t h = 1469598103934665603ull)
{
    const auto* p = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < bytes; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Tells the rack that a display reader is showing, where the rack knows such a flag (the engine
// then computes its display feed); a no-op otherwise, where the feed is always computed.
template <typename Rack>
auto wantDisplay (Rack& r, int) -> decltype (r.displayFeedWanted = true, void())
{
    r.displayFeedWanted = true;
}
template <typename Rack>
void wantDisplay (Rack&, long)
{
}

int renderCase (const Case& c, const std::string& dir, int index, bool display)
{
    Wembrix::DSP::bandLawSetting.store (Wembrix::DSP::bandLawAddValue);
    HushwardenProcessor p;
    if (c.mono)
    {
        auto layout = p.getBusesLayout();
        layout.getChannelSet (true, 0) = juce::AudioChannelSet::mono();
        layout.getChannelSet (false, 0) = juce::AudioChannelSet::mono();
        if (! p.setBusesLayout (layout))
            return 1;
    }
    if (c.law != 2)
        p.setLaw (c.law);
    if (c.high)
        p.setResolution (true);
    p.prepareToPlay (c.rate, std::max (c.block, 64));
    if (display)
        wantDisplay (p.getRack(), 0);
    for (auto [index, on] : c.switches)
        applySwitch (p, index, on != 0);
    engineOf (p).sidechainMode = c.sidechainMode;

    setHost (p, "p0", c.amount);
    setHost (p, "p1", c.sharpness);
    setHost (p, "p4", c.stereo);
    setHost (p, "p10", c.mode);
    for (auto [id, value] : c.macros)
        setHost (p, id, value);
    if (! c.freshStartLowCut)
        p.editWorkBand (0, WorkBand {});
    for (const auto& [i, b] : c.bands)
        p.editWorkBand (i, b);
    p.getRack().slots[0].duck = c.duck;
    if (c.setup)
        c.setup (p);

    const auto material = makeMaterial (c.rate, c.key);
    const int n = material.main.getNumSamples();
    const int mainChannels = c.mono ? 1 : 2;
    const int total = p.getTotalNumInputChannels();
    juce::AudioBuffer<float> out (mainChannels, n), work (total, c.block);
    juce::MidiBuffer midi;
    uint64_t displayHash = 1469598103934665603ull;
    int32_t lastCount = engineOf (p).pictureRowCount.load();
    size_t nextEvent = 0;
    for (int start = 0; start < n; start += c.block)
    {
        while (nextEvent < c.events.size() && c.events[nextEvent].at * c.rate <= start)
            c.events[nextEvent++].apply (p);
        const int len = std::min (c.block, n - start);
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
        if (display && count != lastCount)
        {
            lastCount = count;
            for (int i = 0; i < Wembrix::DSP::displayBinCount; ++i)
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

    uint64_t hash = 1469598103934665603ull;
    const std::string stem = fmt ("%s/%03d", dir.c_str(), index);
    std::ofstream raw (stem + ".f32", std::ios::binary);
    for (int ch = 0; ch < mainChannels; ++ch)
    {
        raw.write (reinterpret_cast<const char*> (out.getReadPointer (ch)), (std::streamsize) (sizeof (float) * n));
        hash = fnv (out.getReadPointer (ch), sizeof (float) * (size_t) n, hash);
    }
    // How much the engine changed the input, for a look at whether a case does anything.
    const int latency = p.getLatencySamples();
    double in = 0.0, changed = 0.0;
    bool finite = true;
    for (int ch = 0; ch < mainChannels; ++ch)
        for (int i = latency; i < n; ++i)
        {
            const double x = material.main.getSample (ch, i - latency), y = out.getSample (ch, i);
            finite = finite && std::isfinite (y);
            in += x * x;
            changed += (y - x) * (y - x);
        }
    std::ofstream (stem + ".log") << fmt ("%03d %s finite %d removed %.2f dB\n", index, c.name.c_str(), finite ? 1 : 0,
                                          10.0 * std::log10 (changed / std::max (in, 1e-30) + 1e-30));
    std::ofstream text (stem + ".txt");
    text << fmt ("%03d %s %016llx ", index, c.name.c_str(), (unsigned long long) hash)
         << (display ? fmt ("%016llx", (unsigned long long) displayHash) : std::string ("-")) << "\n";
    return 0;
}

std::vector<float> readFloats (const std::string& path)
{
    std::ifstream in (path, std::ios::binary | std::ios::ate);
    if (! in)
        return {};
    const auto bytes = (size_t) in.tellg();
    std::vector<float> v (bytes / sizeof (float));
    in.seekg (0);
    in.read (reinterpret_cast<char*> (v.data()), (std::streamsize) (v.size() * sizeof (float)));
    return v;
}

std::string readText (const std::string& path)
{
    std::ifstream in (path);
    std::string line;
    std::getline (in, line);
    return line;
}

int channelsOf (const std::vector<Case>& cases, int index) { return cases[(size_t) index].mono ? 1 : 2; }

int compare (const std::string& a, const std::string& b, const std::vector<Case>& cases)
{
    const int count = (int) cases.size();
    int differing = 0, missing = 0;
    double worstDb = 0.0, worstLoudDb = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const auto stemA = fmt ("%s/%03d", a.c_str(), i), stemB = fmt ("%s/%03d", b.c_str(), i);
        const auto textA = readText (stemA + ".txt"), textB = readText (stemB + ".txt");
        if (textA.empty() || textB.empty())
        {
            ++missing;
            continue;
        }
        // The display digest counts only where both folders have one.
        const auto cut = [] (const std::string& t) { return t.substr (0, t.rfind (' ')); };
        const bool displaysAgree = textA.back() == '-' || textB.back() == '-'
            || textA.substr (textA.rfind (' ')) == textB.substr (textB.rfind (' '));
        if (cut (textA) == cut (textB) && displaysAgree)
            continue;
        ++differing;
        const auto x = readFloats (stemA + ".f32"), y = readFloats (stemB + ".f32");
        double largest = 0.0, levelDb = 0.0, loudLevelDb = 0.0;
        if (x.size() == y.size())
        {
            for (size_t j = 0; j < x.size(); ++j)
                largest = std::max (largest, (double) std::abs (x[j] - y[j]));
            // Windows within each channel; windows quieter than -120 dBFS are left out, where a
            // difference in the last bits would read as a large part of the signal.
            const int channels = channelsOf (cases, i);
            const size_t length = x.size() / (size_t) channels;
            for (int ch = 0; ch < channels; ++ch)
                for (size_t w = 0; w + 1024 <= length; w += 1024)
                {
                    double ref = 0.0, err = 0.0;
                    for (size_t j = ch * length + w; j < ch * length + w + 1024; ++j)
                    {
                        ref += (double) x[j] * x[j];
                        err += ((double) x[j] - y[j]) * ((double) x[j] - y[j]);
                    }
                    if (err > 0.0 && ref >= 1e-12 * 1024.0)
                        levelDb = std::max (levelDb, 20.0 * std::log10 (1.0 + std::sqrt (err / ref)));
                    if (err > 0.0 && ref >= 1e-6 * 1024.0)
                        loudLevelDb = std::max (loudLevelDb, 20.0 * std::log10 (1.0 + std::sqrt (err / ref)));
                }
        }
        worstDb = std::max (worstDb, levelDb);
        worstLoudDb = std::max (worstLoudDb, loudLevelDb);
        std::printf ("%s\n%s\n  largest sample difference %.3g, error level %.3g dB (%.3g dB above -60 dBFS)\n",
                     textA.c_str(), textB.c_str(), largest, levelDb, loudLevelDb);
    }
    std::printf ("%d of %d cases differ (%d missing); worst error level %.3g dB, %.3g dB above -60 dBFS\n", differing,
                 count, missing, worstDb, worstLoudDb);
    return differing == 0 && missing == 0 ? 0 : 1;
}
}  // namespace

int main (int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    const auto cases = allCases();
    if (command == "list")
    {
        for (size_t i = 0; i < cases.size(); ++i)
            std::printf ("%03zu %s\n", i, cases[i].name.c_str());
        return 0;
    }
    if (command == "compare" && argc >= 4)
        return compare (argv[2], argv[3], cases);
    if (command != "render" || argc < 3)
    {
        std::fprintf (stderr, "usage: %s list | render DIR [FROM [TO]] [--no-display] | compare DIR_A DIR_B\n",
                      argv[0]);
        return 2;
    }

    // No switch file of the user's may change a case.
    char home[] = "/tmp/hushwarden-renders-XXXXXX";
    if (::mkdtemp (home) == nullptr)
        return 3;
    ::setenv ("HOME", home, 1);
    ::setenv ("XDG_CONFIG_HOME", (std::string (home) + "/.config").c_str(), 1);

    const std::string dir = argv[2];
    juce::File (dir).createDirectory();
    int from = 0, to = (int) cases.size();
    bool display = true;
    for (int i = 3, position = 0; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--no-display")
            display = false;
        else if (position++ == 0)
            from = std::atoi (argv[i]);
        else
            to = std::min (to, std::atoi (argv[i]));
    }

    juce::ScopedJuceInitialiser_GUI juce;
    int failures = 0;
    for (int i = from; i < to; ++i)
        failures += renderCase (cases[(size_t) i], dir, i, display);
    juce::DeletedAtShutdown::deleteAll();
    return failures == 0 ? 0 : 1;
}
