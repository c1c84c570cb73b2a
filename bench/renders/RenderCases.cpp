// The render set's case table: the engine's modes, rates, block sizes, stereo modes, keys and
// changes during playback, and every unit kind of the rack set up through the state document.
#include "RenderCases.h"

#include "UnitCases.h"

#include "engine/BandResponse.h"
#include "engine/HushwardenEngine.h"
#include "shell/FindParameter.h"
#include "shell/HushwardenProcessor.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace Wembrix::Renders
{
namespace
{
using DSP::EngineSwitches;
using DSP::WorkBand;

// Looks the parameter up by its id and sets it from a normalised 0 to 1 value through the host
// path, so listeners hear of the change as they would from automation. An id that findParameter
// does not resolve is skipped without error, so a mistyped id leaves the case running with that
// control unchanged.
void setHost (juce::AudioProcessor& p, const char* id, float normalised)
{
    if (auto* parameter = Hushwarden::findParameter (p, id))
        parameter->setValueNotifyingHost (normalised);
}

// Builds a work band switched on (on = 1) from the five values given; any other WorkBand fields
// keep their defaults.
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

// Bands that give every target something to do, in the low bins and above.
std::vector<std::pair<int, WorkBand>> targetBands (int target)
{
    // Slots 3 and 4 get a 150 Hz boost and a 2 kHz cut, and slot 5 a 300 Hz low cut with zero
    // weight, all on the one target given.
    return { { 3, band (150.0f, 4.0f, 1.0f, WorkBand::bell, target) },
             { 4, band (2000.0f, -0.6f, 1.5f, WorkBand::bell, target) },
             { 5, band (300.0f, 0.0f, 1.0f, WorkBand::lowCut, target) } };
}

}  // namespace

// Each case name built here is matched letter for letter by the literal names in pinnedCases, so a
// change to a format string below must be made there as well.
std::string fmt (const char* format, ...)
{
    va_list args, again;
    va_start (args, format);
    // The measuring call consumes args, so the writing call needs its own copy; reusing args after
    // vsnprintf is not allowed.
    va_copy (again, args);
    // With a null buffer and size 0, vsnprintf only returns the length the text needs, which sizes
    // the string.
    std::string text ((size_t) std::vsnprintf (nullptr, 0, format, args), '\0');
    va_end (args);
    // Writes size + 1 bytes so the terminator falls on the string's own closing position and the
    // text is not cut one character short.
    std::vsnprintf (text.data(), text.size() + 1, format, again);
    va_end (again);
    return text;
}

// Cases are appended in a fixed order and nothing reorders them, so a case's index stays put only
// while the groups above it keep their counts.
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
                        // For example 44100 Hz, ms, 0.5, HARD, law 2 gives
                        // core_44.1_ms_s0.5_hard_law2: %g drops trailing zeros, so 48000 gives 48
                        // and 192000 gives 192.
                        c.name = fmt ("core_%g_%s_s%.1f_%s_law%d", rate / 1000.0, stereoName (stereo), sharpness,
                                      mode > 0.5f ? "hard" : "soft", law);
                        c.rate = rate;
                        c.stereo = stereo;
                        c.sharpness = sharpness;
                        c.mode = mode;
                        c.law = law;
                        // Only 192 kHz runs in blocks of 256; the three lower rates use 64. The
                        // matrix has 4 x 3 x 3 x 2 x 2 = 144 cases.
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
                // These cases keep the default rate and sharpness. Only AMOUNT moves to 0.55, and
                // freshStartLowCut keeps the 600 Hz low cut that the other groups' band edits
                // replace.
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
                    // Law 2 runs at sharpness 0.7 and law 1 at 0.9.
                    c.sharpness = law == 2 ? 0.7f : 0.9f;
                    c.bands = targetBands (target);
                    // Target 0 keeps just the three shared bands. Any other target adds a high
                    // shelf in slot 6 on target 5 - target, which never equals its own: target 1
                    // puts the shelf on 4, and target 3 puts it on 2.
                    if (target != 0)
                        c.bands.push_back ({ 6, band (6000.0f, 2.0f, 1.0f, WorkBand::highShelf, 4 - target + 1) });
                    // The contract switch is written in both states, 0 and 1, so each rc0/rc1 pair
                    // differs in that switch alone. The group has 5 x 3 x 2 x 2 = 60 cases.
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
            // Four bands in slots 3 to 6, each on a different target (left, mid, side, right) and
            // of a different shape.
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
                    // Law 1 runs only without the routing contract, so each change and sharpness
                    // gives three cases, 6 x 3 x 3 = 54 in all.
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
                        // The bands go in only with the contract on, so the contract is never
                        // tested on the default bands in this group.
                        c.bands = targetBands (WorkBand::left);
                        c.switches.push_back ({ EngineSwitches::routingContract, 1 });
                    }
                    // At 1 s p4 moves to the target stereo value, and at 2 s it returns to the
                    // starting one. Both values are captured by copy, because the lambdas run long
                    // after the loop has ended.
                    c.events.push_back ({ 1.0, [to] (HushwardenProcessor& p) { setHost (p, "p4", to); } });
                    c.events.push_back ({ 2.0, [from] (HushwardenProcessor& p) { setHost (p, "p4", from); } });
                    cases.push_back (c);
                }

    // 4. Tail, resume and rebuild: AMOUNT to zero and back (during the fade), MIX to zero and back.
    for (double rate : { 48000.0, 96000.0 })
        for (float stereo : { 0.0f, 0.5f })
            for (int rebuild : { 0, 1 })
            {
                // Two tail cases per rate, stereo and rebuild setting: p0 drops to 0 at 0.9 s and
                // returns to 0.8 at either 1.2 s or 1.9 s.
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
                // One idle case follows each tail pair: p3 goes to 0 at 0.8 s, to 1 at 1.3 s and
                // to 0.5 at 2.2 s. The group holds 8 of these against 16 tail cases.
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
                    // keyNames is indexed by the enum's value, so its order must follow Key's
                    // declaration: none, mono, stereo, gapped.
                    c.name = fmt ("key_%s_d%.1f_%s_%s", keyNames[(int) key], duck, stereoName (stereo),
                                  unmask != 0 ? "unmask" : "duck");
                    c.key = key;
                    c.duck = duck;
                    c.stereo = stereo;
                    if (unmask != 0)
                    {
                        // UNMASK cases set both the engine switch and sidechainMode 1, while duck
                        // cases leave both at their defaults.
                        c.switches.push_back ({ EngineSwitches::unmask, 1 });
                        c.sidechainMode = 1;
                    }
                    cases.push_back (c);
                }
    // With no key, only LINK at full duck runs, once per law, to show duck set with a silent
    // sidechain.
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
                // Blocks of 1, 7, 511 and 4096 at two rates and two stereo modes make 16 cases,
                // each running at sharpness 0.8.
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
                // HIGH resolution uses twice the core block: 512 at 192 kHz and 128 otherwise.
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
    // A default-built EngineSwitches gives the state that each flip is measured against.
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
                // Four switches are always written off (0). Every other switch is written as the
                // opposite of its default, so each case differs from the start-up state in that
                // one switch.
                const bool lawOn = index == EngineSwitches::bankOwnTargets || index == EngineSwitches::phraseRestart
                    || index == EngineSwitches::sharpWholeKnob || index == EngineSwitches::bassSeries;
                const bool on = lawOn ? false : ! defaults.isOn (index);
                // Every flip case adds a gapped key at duck 0.6 and side-targeted bands, so
                // switches that act on the key or on routing have input to react to.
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
                // All 14 switches are written on, including the four that the flip cases write
                // off.
                for (auto [name, index] : research)
                    c.switches.push_back ({ index, 1 });
                // p3 goes to 0 at 1.4 s and back to 1 at 1.7 s during the all-on render.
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
            // The contract is on only when the dragged band has a target other than 0.
            c.switches.push_back ({ EngineSwitches::routingContract, target != 0 ? 1 : 0 });
            for (int step = 0; step < 120; ++step)
            {
                // 120 edits, 15 ms apart, from 0.5 s to 0.5 + 119 x 0.015 = 2.285 s.
                const double at = 0.5 + step * 0.015;
                // Rises an octave every 20 steps: step 0 gives 200 Hz, step 20 gives 400 Hz, and
                // step 119 gives 200 x 2^5.95, about 12.4 kHz.
                const float hz = (float) (200.0 * std::pow (2.0, step / 20.0));
                c.events.push_back ({ at, [hz, target] (HushwardenProcessor& p) {
                                         // Slot 4 is rewritten through editWorkBand on each step,
                                         // not through a host parameter.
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
                // Stays within 0.01 to 0.99, so p1 never reaches either end. There are 40 steps,
                // 60 ms apart, from 0.3 s to 2.64 s.
                const auto s = (float) (0.5 + 0.49 * std::sin (step * 0.4));
                c.events.push_back ({ 0.3 + step * 0.06, [s] (HushwardenProcessor& p) { setHost (p, "p1", s); } });
            }
            cases.push_back (c);
        }
    // One named variation: host parameter ids with normalised values copied into Case::macros, or
    // a setup function that edits the processor directly. Each extra uses one or the other.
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
              // Sets 24 ceilings to 0.3 + 0.6 sin²(i/2), which stays between 0.3 and 0.9; i = 0
              // gives 0.3.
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
                // Every extra runs on the same two bands, a 400 Hz bell and a 3 kHz high shelf on
                // target 0, with sharpness 0.65, so only the variation separates them.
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
            // The mono bus takes its stereo setting from the Case default, and its bands and
            // contract only when the target is not 0.
            c.mono = true;
            c.sharpness = sharpness;
            if (target != 0)
            {
                c.bands = targetBands (target);
                c.switches.push_back ({ EngineSwitches::routingContract, 1 });
            }
            cases.push_back (c);
        }

    // 11. Blocks of 4097, beyond the largest chunk the rack prepares for by default.
    for (const auto& [rate, stereo] : { std::pair { 44100.0, 0.0f }, std::pair { 192000.0, 0.5f } })
    {
        Case c;
        c.name = fmt ("block4097_%g_%s", rate / 1000.0, stereoName (stereo));
        // The header comment puts 4097 past the rack's default largest chunk; these cases also run
        // HARD at sharpness 0.35.
        c.block = 4097;
        c.rate = rate;
        c.stereo = stereo;
        c.sharpness = 0.35f;
        c.mode = 1.0f;
        cases.push_back (c);
    }

    // 12. The rack's unit kinds and whole racks, through the state document.
    addUnitCases (cases);
    // Unit and rack cases come last, so the indices of every case above do not depend on them.
    addRackCases (cases);
    return cases;
}

std::vector<Case> pinnedCases()
{
    // A std::set, so each name is removed as it is found and whatever remains at the end names a
    // case that allCases lacks.
    std::set<std::string> names;
    const char* stereoNames[] = { "link", "split", "ms" };
    const char* sharpnessNames[] = { "0.2", "0.5", "0.9" };
    // The core matrix: at each rate and stereo mode one SOFT and one HARD case, their sharpness and
    // law turning with the pair, so that every two values of the five meet in some case.
    const char* rates[] = { "44.1", "48", "96", "192" };
    for (int r = 0; r < 4; ++r)
        for (int s = 0; s < 3; ++s)
        {
            // At each rate and stereo mode, SOFT and HARD take different sharpness and different
            // law. For example 48 kHz (r = 1) with ms (s = 2) gives turn 3:
            // core_48_ms_s0.2_soft_law2 and core_48_ms_s0.5_hard_law1.
            const int turn = r + s;
            names.insert (
                fmt ("core_%s_%s_s%s_soft_law%d", rates[r], stereoNames[s], sharpnessNames[turn % 3], 1 + turn % 2));
            names.insert (fmt ("core_%s_%s_s%s_hard_law%d", rates[r], stereoNames[s], sharpnessNames[(turn + 1) % 3],
                               2 - turn % 2));
        }
    // Each research switch flipped once, and each of the other controls once, the stereo mode and
    // the hardness turning.
    const char* switches[] = { "levelTrack",     "fastFall",        "rebuild",        "exactLeakage",    "exactMargin",
                               "bankOwnTargets", "harmAnchors",     "phraseRestart",  "routingContract", "unmask",
                               "ridgeTrack",     "hardPredictable", "sharpWholeKnob", "bassSeries" };
    for (int i = 0; i < 14; ++i)
        names.insert (fmt ("flip_%s_%s_%s", switches[i], stereoNames[i % 2], (i / 2) % 2 != 0 ? "hard" : "soft"));
    const char* extras[] = { "focusLow",   "focusHigh", "attackFast", "releaseLong", "sensitivityEnds", "transientsLow",
                             "amountFull", "ceilings",  "tilts",      "bandSolo",    "delta",           "bandLawMax" };
    // The extras follow the same turn as the flips, one case each.
    for (int i = 0; i < 12; ++i)
        names.insert (fmt ("extra_%s_%s_%s", extras[i], stereoNames[i % 2], (i / 2) % 2 != 0 ? "hard" : "soft"));
    // One or a few of every other group: each work-band target and shape, stereo changes in every
    // direction, the tail, resume and MIX, keys in DETECT and UNMASK, block sizes, HIGH resolution,
    // all switches on, band drags, sharpness sweeps and the mono bus.
    for (const char* name : { "fresh_link_soft_law2",
                              "fresh_ms_hard_law1",
                              "fresh_split_hard_law2",
                              "target_stereo_link_law2_rc0",
                              "target_stereo_ms_law1_rc1",
                              "target_mid_split_law2_rc1",
                              "target_mid_link_law1_rc0",
                              "target_side_ms_law2_rc1",
                              "target_side_split_law1_rc0",
                              "target_left_link_law2_rc1",
                              "target_left_ms_law1_rc0",
                              "target_right_split_law2_rc1",
                              "target_right_link_law1_rc0",
                              "target_mixed_link_rc1",
                              "target_mixed_ms_rc0",
                              "target_mixed_split_rc1",
                              "change_link_split_s0.2_law2_rc1",
                              "change_split_link_s0.9_law1_rc0",
                              "change_link_ms_s0.5_law2_rc0",
                              "change_ms_link_s0.2_law2_rc1",
                              "change_split_ms_s0.9_law2_rc1",
                              "change_ms_split_s0.5_law1_rc0",
                              "tail_48_link_rb0_back1.2",
                              "tail_96_split_rb1_back1.9",
                              "tail_48_split_rb1_back1.9",
                              "idle_48_link_rb0",
                              "idle_96_split_rb1",
                              "key_mono_d0.5_link_duck",
                              "key_stereo_d1.0_split_unmask",
                              "key_gapped_d1.0_ms_duck",
                              "key_gapped_d0.5_link_unmask",
                              "key_stereo_d0.5_ms_duck",
                              "key_mono_d1.0_ms_unmask",
                              "key_none_d1.0_link_law1",
                              "block1_48_link",
                              "block7_96_ms",
                              "block511_48_ms",
                              "block4096_96_link",
                              "high_44.1_link_s0.2",
                              "high_48_split_s0.9",
                              "high_96_ms_s0.2",
                              "high_192_link_s0.9",
                              "allOn_link_soft_48",
                              "allOn_split_hard_96high",
                              "allOn_ms_hard_48",
                              "drag_link_stereo",
                              "drag_split_mid",
                              "drag_ms_left",
                              "sweep_link_law2",
                              "sweep_ms_law1",
                              "mono_s0.2_stereo",
                              "mono_s0.5_mid",
                              "mono_s0.9_left" })
        names.insert (name);

    std::vector<Case> pinned;
    // allCases is built afresh and each selected case is moved out, so the pinned set keeps
    // allCases' order and not the order of the names above.
    for (auto& c : allCases())
    {
        // Every unit, rack and 4097-block case is pinned without being listed, so adding one of
        // these to allCases adds it to the pinned set too.
        const bool added =
            c.name.starts_with ("block4097_") || c.name.starts_with ("unit_") || c.name.starts_with ("rack_");
        // erase returns 1 only the first time, so if two cases shared a listed name only the first
        // would be pinned.
        if (added || names.erase (c.name) > 0)
            pinned.push_back (std::move (c));
    }
    // A listed name with no matching case, for example after a format change in allCases, stops
    // the run here; the alphabetically first missing name is the one reported.
    if (! names.empty())
        throw std::logic_error ("the pinned set names a case the render set lacks: " + *names.begin());
    return pinned;
}

}  // namespace Wembrix::Renders
