// The render set's cases of the rack: every unit kind (the retired ones through their migration)
// and each of its choices in a slot, and racks of several kinds over serial, parallel, disabled and
// levelled lanes, each set up through the state document a host hands the processor.
#include "UnitCases.h"

#include "shell/HushwardenProcessor.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Renders
{
namespace
{
// A state document of slot objects by slot index (the slots between them EMPTY) and lane records.
// The first slot is the processor's own HUSHWARDEN; unless given, it is bypassed, so that the case
// hears the other kinds alone (its engine idles on, as it does in a session).
std::string rackState (const std::vector<std::pair<int, std::string>>& slots, const std::string& lanes = {})
{
    // The list starts with the bypassed HUSHWARDEN at index 0. An entry for index 0 replaces it.
    std::vector<std::string> objects (1, R"({"t":14,"b":true})");
    for (const auto& [index, object] : slots)
    {
        // The gaps fill with "{}". For example, one slot at index 14 gives fifteen objects, with
        // indices 1 to 13 set to "{}".
        if ((int) objects.size() <= index)
            objects.resize ((size_t) index + 1, "{}");
        // When the same index is given twice, the later object wins.
        objects[(size_t) index] = object;
    }
    std::string list;
    for (const auto& object : objects)
        list += (list.empty() ? "" : ",") + object;
    // The law is always 2, and the "racks" key appears only when lanes are given. For example,
    // slot 1 set to {"t":4} yields {"law":2,"rack":{"slots":[{"t":14,"b":true},{"t":4}]}}.
    return R"({"law":2,"rack":{"slots":[)" + list + "]" + (lanes.empty() ? "" : R"(,"racks":[)" + lanes + "]") + "}}";
}

// This builds a JSON array of the values printed with %g, so {0.3f, 0.6f, 0.0f} becomes
// "[0.3,0.6,0]", and an empty list gives "[]".
std::string macros (std::initializer_list<float> values)
{
    std::string list;
    for (float v : values)
    {
        // Appended piece by piece: GCC 12 takes "," + a temporary for an overlapping copy (-Wrestrict).
        if (! list.empty())
            list += ',';
        // %g keeps six significant digits, so a float such as 0.3f prints as 0.3 rather than its
        // full binary value.
        list += fmt ("%g", v);
    }
    return "[" + list + "]";
}

// The name gets the "unit_" prefix and its spaces become underscores, so "filter_LP 12" becomes
// "unit_filter_LP_12". Because the state is never empty, renderCase skips its own parameter, duck
// and band set-up for these cases.
Case unitCase (const std::string& name, const std::string& state, double rate = 48000.0, int block = 128)
{
    Case c;
    c.name = "unit_" + name;
    std::replace (c.name.begin(), c.name.end(), ' ', '_');
    c.seconds = 2.0;
    c.rate = rate;
    c.block = block;
    c.state = state;
    return c;
}

// The unit goes in slot 1, behind the bypassed HUSHWARDEN in slot 0.
Case slotCase (const std::string& name, const std::string& slot, double rate = 48000.0, int block = 128)
{
    return unitCase (name, rackState ({ { 1, slot } }), rate, block);
}

// An EQ band as the state stores it.
std::string eqBand (const char* shape, float hz, float db, float q, const char* target = "STEREO",
                    const std::string& more = {})
{
    // The object is left open before `more` is appended, so `more` must start with a comma. With
    // no extras, eqBand ("BELL", 400, 5, 1) gives
    // {"shape":"BELL","hz":400,"db":5,"q":1,"tgt":"STEREO"}.
    return fmt (R"({"shape":"%s","hz":%g,"db":%g,"q":%g,"tgt":"%s")", shape, hz, db, q, target) + more + "}";
}

// The bands are joined by commas inside brackets, so an empty list gives "[]".
std::string eqBands (const std::vector<std::string>& bands)
{
    std::string list;
    for (const auto& b : bands)
        list += (list.empty() ? "" : ",") + b;
    return "[" + list + "]";
}

// Every band type once, spread over the range, on every target.
std::string everyEqType()
{
    // There are eighteen names, matching the loop count below.
    static const char* const types[] = { "BELL",        "PROP Q",      "ASYM",        "LOW SHELF",  "HIGH SHELF",
                                         "TILT",        "NOTCH",       "LOW CUT 12",  "LOW CUT 24", "LOW CUT 36",
                                         "HIGH CUT 12", "HIGH CUT 24", "HIGH CUT 36", "ALL PASS",   "BAND PASS",
                                         "PULTEC LOW",  "BAX LOW",     "BAX HIGH" };
    // Targets cycle with i % 5, so every target gets three or four types.
    static const char* const targets[] = { "STEREO", "MID", "SIDE", "LEFT", "RIGHT" };
    std::vector<std::string> bands;
    for (int i = 0; i < 18; ++i)
    {
        const std::string type = types[i];
        const bool cut = type.find ("CUT") != std::string::npos;
        // Low cuts sit at 40 + 15i, so LOW CUT 12, 24 and 36 land at 145, 160 and 175 Hz. High
        // cuts sit at 14000 + 500i, giving 19000 to 20000 Hz. Every other type sits at 60 ×
        // 1.38^i, from 60 Hz for BELL up to about 14.3 kHz for BAX HIGH.
        const float hz = type.find ("LOW CUT") != std::string::npos ? 40.0f + 15.0f * (float) i
            : type.find ("HIGH CUT") != std::string::npos           ? 14000.0f + 500.0f * (float) i
                                                                    : 60.0f * std::pow (1.38f, (float) i);
        // Cuts get 0 dB; the others alternate between +4.5 dB at even positions and −5 dB at odd
        // ones.
        const float db = cut ? 0.0f : (i % 2 == 0 ? 4.5f : -5.0f);
        // Q runs over 0.6, 0.7 … 1.2 with i % 7.
        bands.push_back (eqBand (types[i], hz, db, 0.6f + 0.1f * (float) (i % 7), targets[i % 5]));
    }
    return eqBands (bands);
}
}  // namespace

void addUnitCases (std::vector<Case>& cases)
{
    // DRIVE, each mode.
    const char* driveModes[] = { "TUBE",    "TAPE",     "OVERDRIVE", "FUZZ", "FOLD",
                                 "RECTIFY", "SATURATE", "DIODE",     "IRON", "SLEW" };
    // The first macro rises from 0.3 to 0.84 across the modes, and the mode name goes under "m2".
    for (int i = 0; i < 10; ++i)
        cases.push_back (
            slotCase (fmt ("drive_%s", driveModes[i]),
                      fmt (R"({"t":1,"p":%s,"m2":"%s"})",
                           macros ({ 0.3f + 0.06f * (float) i, 0.6f, 0.0f, 0.45f, 0.9f }).c_str(), driveModes[i])));

    // CHORUS, each model with a voice count.
    const char* chorusModels[] = { "CLEAN", "CE", "JUNO", "DIM", "SOLINA" };
    // The voice count is i % 4 + 1, with "S" added for more than one. CLEAN and SOLINA get "1
    // VOICE", CE "2 VOICES", JUNO 3 and DIM 4.
    for (int i = 0; i < 5; ++i)
        cases.push_back (slotCase (fmt ("chorus_%s", chorusModels[i]),
                                   fmt (R"({"t":2,"p":%s,"m3":"%d VOICE%s","m5":"%s"})",
                                        macros ({ 0.2f, 0.6f, 0.5f, 0.0f, 0.7f }).c_str(), i % 4 + 1,
                                        i % 4 == 0 ? "" : "S", chorusModels[i])));

    // DELAY, free and synced to the tempo.
    cases.push_back (
        slotCase ("delay_free", fmt (R"({"t":3,"p":%s})", macros ({ 0.3f, 0.55f, 0.4f, 0.35f, 0.0f, 0.8f }).c_str())));
    // The synced delay renders at 44.1 kHz.
    cases.push_back (slotCase (
        "delay_sync", fmt (R"({"t":3,"s":true,"p":%s})", macros ({ 0.5f, 0.6f, 0.2f, 0.4f, 0.0f, 0.3f }).c_str()),
        44100.0));

    // FILTER, each model.
    const char* filterModels[] = { "LP 12",     "LP 24",    "LP 36",    "LP 48",   "HP 12",     "HP 24",
                                   "BP 12",     "BP 24",    "NOTCH",    "MOOG LP", "MOOG HP",   "SEM",
                                   "303 DIODE", "MS-20 LP", "MS-20 HP", "JUNO HP", "COMB +",    "COMB -",
                                   "PHASE 2",   "PHASE 8",  "FORMANT",  "PEAK",    "CLASSIC 12" };
    // Every fourth model (LP 48, BP 24, SEM, JUNO HP, PHASE 8) renders at 96 kHz. The first macro
    // rises from 0.35 to 0.68.
    for (int i = 0; i < 23; ++i)
        cases.push_back (
            slotCase (fmt ("filter_%s", filterModels[i]),
                      fmt (R"({"t":4,"p":%s,"m2":"%s"})",
                           macros ({ 0.35f + 0.015f * (float) i, 0.65f, 0.0f, 0.9f, 0.3f }).c_str(), filterModels[i]),
                      i % 4 == 3 ? 96000.0 : 48000.0));

    // PHASER, each model and stage count.
    const std::pair<const char*, const char*> phasers[] = {
        { "JFET", "2 STAGES" }, { "OTA", "4 STAGES" }, { "LDR", "6 STAGES" }, { "JFET", "8 STAGES" }
    };
    // The name takes the first character of the stage string, which keeps the two JFET entries
    // apart as "phaser_JFET_2" and "phaser_JFET_8".
    for (const auto& [model, stages] : phasers)
        cases.push_back (slotCase (
            fmt ("phaser_%s_%c", model, stages[0]),
            fmt (R"({"t":5,"p":%s,"m4":"%s","m5":"%s"})", macros ({ 0.2f, 0.7f, 0.6f, 0.6f }).c_str(), stages, model)));

    // REVERB, each mode, at several rates.
    const char* reverbModes[] = { "HALL", "PLATE", "CHAMBER", "ROOM", "CLOUD", "NONLIN", "SPRING", "ETHEREAL" };
    // Each mode has its own rate, up to 192 kHz for CLOUD, and all reverbs render in blocks of
    // 256.
    const double reverbRates[] = { 48000.0, 44100.0, 96000.0, 48000.0, 192000.0, 48000.0, 44100.0, 96000.0 };
    for (int i = 0; i < 8; ++i)
        cases.push_back (slotCase (
            fmt ("reverb_%s", reverbModes[i]),
            fmt (R"({"t":6,"p":%s,"m4":"%s"})",
                 macros ({ 0.5f + 0.05f * (float) i, 0.55f, 0.38f, 0.4f, 0.0f, 0.9f, 0.31f, 0.45f, 0.6f, 0.79f, 0.83f })
                     .c_str(),
                 reverbModes[i]),
            reverbRates[i], 256));

    // COMPRESSOR, each mode, deep into its threshold.
    const char* compressorModes[] = { "VCA", "FET", "OPTO", "BUS", "VARI-MU" };
    // The first macro alternates between 0.3 and 0.7 from mode to mode.
    for (int i = 0; i < 5; ++i)
        cases.push_back (slotCase (fmt ("compressor_%s", compressorModes[i]),
                                   fmt (R"({"t":7,"p":%s,"m4":"%s"})",
                                        macros ({ i % 2 == 0 ? 0.3f : 0.7f, 0.7f, 0.2f, 0.4f, 0.0f, 1.0f }).c_str(),
                                        compressorModes[i])));

    // FLANGER, each model (TAPE delays the slot's output).
    const char* flangerModels[] = { "CLEAN", "BBD", "TAPE" };
    for (int i = 0; i < 3; ++i)
        cases.push_back (slotCase (fmt ("flanger_%s", flangerModels[i]),
                                   fmt (R"({"t":9,"p":%s,"m4":"%s"})",
                                        macros ({ 0.15f, 0.6f, 0.7f, 0.5f, 0.0f, 0.4f }).c_str(), flangerModels[i])));

    // The smaller kinds.
    cases.push_back (slotCase ("ringmod", fmt (R"({"t":10,"p":%s})", macros ({ 0.4f, 0.3f, 0.5f, 0.5f }).c_str())));
    cases.push_back (slotCase ("widener", fmt (R"({"t":11,"p":%s})", macros ({ 0.8f, 0.4f, 0.6f }).c_str())));
    cases.push_back (slotCase ("gate_free", fmt (R"({"t":12,"p":%s})", macros ({ 0.4f, 0.7f, 0.9f, 0.8f }).c_str())));
    // The synced gate renders at 96 kHz.
    cases.push_back (slotCase (
        "gate_sync", fmt (R"({"t":12,"s":true,"p":%s})", macros ({ 0.6f, 0.3f, 0.7f, 1.0f }).c_str()), 96000.0));
    cases.push_back (slotCase ("bitcrusher", fmt (R"({"t":13,"p":%s})", macros ({ 0.35f, 0.4f, 0.6f, 0.7f }).c_str())));
    cases.push_back (slotCase ("grit", fmt (R"({"t":15,"p":%s})", macros ({ 0.5f, 0.5f, 0.6f, 0.8f }).c_str())));
    const char* phases[] = { "PHASE OK", "FLIP L", "FLIP R", "FLIP BOTH" };
    // The second macro rises from 0.3 to 0.6 across the cases. The fourth alternates between 0 and
    // 0.4. Each case uses one phase choice.
    for (int i = 0; i < 4; ++i)
        cases.push_back (slotCase (
            fmt ("utility_%d", i),
            fmt (R"({"t":16,"p":%s,"m2":"%s"})",
                 macros ({ 0.6f, 0.3f + 0.1f * (float) i, 0.0f, 0.4f * (float) (i % 2) }).c_str(), phases[i])));
    cases.push_back (slotCase ("disperser", fmt (R"({"t":17,"p":%s})", macros ({ 0.4f, 0.6f, 0.5f, 0.9f }).c_str())));
    cases.push_back (slotCase ("transient_attack",
                               fmt (R"({"t":18,"p":%s})", macros ({ 0.85f, 0.3f, 0.5f, 1.0f, 0.5f, 0.6f }).c_str())));
    cases.push_back (slotCase ("transient_sustain",
                               fmt (R"({"t":18,"p":%s})", macros ({ 0.2f, 0.85f, 0.2f, 0.8f, 0.5f, 0.4f }).c_str()),
                               44100.0));
    cases.push_back (slotCase ("exciter", fmt (R"({"t":19,"p":%s})", macros ({ 0.6f, 0.6f, 0.4f, 0.8f }).c_str())));
    // Without "p", the unit runs on its own default values.
    cases.push_back (slotCase ("boomrig_default", R"({"t":25})"));
    // The hard setting renders at 96 kHz in blocks of 64, the size renderCase announces at the
    // least.
    cases.push_back (slotCase ("boomrig_hard", fmt (R"({"t":25,"p":%s})", macros ({ 1.0f, 0.7f, 0.8f, 1.0f }).c_str()),
                               96000.0, 64));

    // A second HUSHWARDEN in a slot of the third lane, the first bypassed.
    cases.push_back (unitCase ("hushwarden_slot",
                               rackState ({ { 14,
                                              fmt (R"({"t":14,"p":%s,"m4":"SPLIT","m10":"HARD"})",
                                                   macros ({ 0.8f, 0.5f, 0.4f, 1.0f }).c_str()) } })));

    // The retired kinds, read into the kinds that replaced them.
    cases.push_back (slotCase ("tilteq", fmt (R"({"t":8,"p":%s})", macros ({ 0.4f, 0.75f, 0.0f, 0.9f }).c_str())));
    cases.push_back (
        slotCase ("varimu", fmt (R"({"t":20,"p":%s})", macros ({ 0.4f, 0.5f, 0.3f, 0.4f, 0.3f, 1.0f }).c_str())));
    cases.push_back (
        slotCase ("parametric", fmt (R"({"t":21,"p":%s})", macros ({ 0.7f, 0.3f, 0.5f, 0.6f, 0.4f, 1.0f }).c_str())));
    cases.push_back (
        slotCase ("spring", fmt (R"({"t":22,"p":%s})", macros ({ 0.5f, 0.6f, 0.7f, 0.4f, 0.5f, 0.8f }).c_str())));
    // The retired ethereal kind renders at 96 kHz.
    cases.push_back (slotCase (
        "ethereal", fmt (R"({"t":23,"p":%s})", macros ({ 0.5f, 0.6f, 0.5f, 0.4f, 0.6f, 0.8f }).c_str()), 96000.0));

    // EQ: every band type in each mode; dynamic, keyed and adaptive bands; modulation; character,
    // scale and auto gain; cut slopes.
    const char* eqModes[] = { "ZERO LATENCY", "PRECISE", "LINEAR", "NATURAL" };
    // Each mode gets the same eighteen bands. NATURAL renders at 96 kHz.
    for (int i = 0; i < 4; ++i)
        cases.push_back (slotCase (fmt ("eq_types_%d", i),
                                   fmt (R"({"t":24,"m11":"%s","eq":%s})", eqModes[i], everyEqType().c_str()),
                                   i == 3 ? 96000.0 : 48000.0));
    // There is one dynamic band per target, each with its own ratio, threshold and range. The
    // "adp" and "scx" flags are spread over three of them.
    const auto dynamic =
        eqBands ({ eqBand ("BELL", 220.0f, 0.0f, 1.0f, "MID", R"(,"ratio":4,"thr":-30,"range":-12,"att":5,"rel":80)"),
                   eqBand ("HIGH SHELF", 5000.0f, 0.0f, 0.7f, "SIDE", R"(,"ratio":3,"thr":-40,"range":6,"adp":true)"),
                   eqBand ("BELL", 1870.0f, 2.0f, 2.0f, "STEREO", R"(,"ratio":6,"thr":-35,"range":-15,"scx":true)"),
                   eqBand ("LOW SHELF", 120.0f, 0.0f, 0.7f, "LEFT", R"(,"ratio":2,"thr":-25,"range":-9,"adp":true)"),
                   eqBand ("BELL", 3300.0f, 0.0f, 3.0f, "RIGHT", R"(,"ratio":8,"thr":-45,"range":-18)") });
    // The modes used are ZERO LATENCY, PRECISE and NATURAL. Key::stereo is set after slotCase,
    // which leaves the key at its default, so the key channels differ.
    for (int i : { 0, 1, 3 })
    {
        auto c =
            slotCase (fmt ("eq_dynamic_%d", i), fmt (R"({"t":24,"m11":"%s","eq":%s})", eqModes[i], dynamic.c_str()));
        c.key = Key::stereo;
        cases.push_back (c);
    }
    // The four bands take their modulation from LFO 1, LFO 2 and ENV, and drive gain, frequency, Q
    // and the low cut's frequency. The LFO shapes are the only inputs to this function.
    const auto modulated = [] (const char* shape1, const char* shape2)
    {
        return fmt (
            R"({"t":24,"eqlfo1":3.5,"eqlfo2":0.7,"eqlfo1s":"%s","eqlfo2s":"%s","eqenva":4,"eqenvr":150,"eq":%s})",
            shape1, shape2,
            eqBands (
                { eqBand ("BELL", 800.0f, 6.0f, 1.2f, "STEREO", R"(,"msrc":"LFO 1","mtgt":"GAIN","mdep":0.8)"),
                  eqBand ("BELL", 2500.0f, -6.0f, 2.0f, "MID",
                          R"(,"msrc":"LFO 2","mtgt":"FREQ","mdep":-0.6,"mph":0.25)"),
                  eqBand ("HIGH SHELF", 6000.0f, 4.0f, 0.7f, "SIDE", R"(,"msrc":"ENV","mtgt":"Q","mdep":0.5)"),
                  eqBand ("LOW CUT 24", 90.0f, 0.0f, 0.7f, "STEREO", R"(,"msrc":"LFO 1","mtgt":"FREQ","mdep":0.3)") })
                .c_str());
    };
    cases.push_back (slotCase ("eq_lfo_sine_square", modulated ("SINE", "SQUARE")));
    cases.push_back (slotCase ("eq_lfo_tri_saw", modulated ("TRI", "SAW")));
    // The random-shape case renders at 44.1 kHz.
    cases.push_back (slotCase ("eq_lfo_random", modulated ("RANDOM", "TRI"), 44100.0));
    const char* characters[] = { "TUBE", "TAPE", "IRON", "CLASS A" };
    const char* loudnessModes[] = { "INTEGRATED", "SHORT", "MOMENTARY", "SHORT" };
    // Across the four cases, "eqcol" runs 0.3, 0.5, 0.7 and 0.9. "eqscale" alternates between 1.5
    // and −0.5, and "eqauto" is true only for the first two. Each case pairs a loudness mode with
    // the EQ mode of the same index.
    for (int i = 0; i < 4; ++i)
        cases.push_back (slotCase (
            fmt ("eq_character_%d", i),
            fmt (
                R"({"t":24,"eqchar":"%s","eqcol":%g,"eqscale":%g,"eqauto":%s,"eqlufs":-18,"eqlumode":"%s","m11":"%s","eq":%s})",
                characters[i], 0.3f + 0.2f * (float) i, i % 2 == 0 ? 1.5f : -0.5f, i < 2 ? "true" : "false",
                loudnessModes[i], eqModes[i],
                eqBands ({ eqBand ("BELL", 400.0f, 5.0f, 1.0f), eqBand ("HIGH SHELF", 7000.0f, -4.0f, 0.7f) })
                    .c_str())));
    // Each cut band carries an explicit "slope" of 6, 18 or 48 on a different target.
    cases.push_back (slotCase ("eq_slopes",
                               fmt (R"({"t":24,"eq":%s})",
                                    eqBands ({ eqBand ("LOW CUT 12", 150.0f, 0.0f, 0.7f, "STEREO", R"(,"slope":6)"),
                                               eqBand ("HIGH CUT 24", 6000.0f, 0.0f, 0.7f, "MID", R"(,"slope":18)"),
                                               eqBand ("LOW CUT 36", 300.0f, 0.0f, 0.7f, "SIDE", R"(,"slope":48)") })
                                        .c_str())));

    // Units on a mono bus.
    for (const auto& [name, slot] : { std::pair<const char*, std::string> { "reverb_mono", R"({"t":6,"m4":"PLATE"})" },
                                      { "delay_mono", R"({"t":3,"p":[0.25,0.6,0.5,0.5,0,1]})" },
                                      { "eq_mono", fmt (R"({"t":24,"eq":%s})", everyEqType().c_str()) } })
    {
        // The mono flag is set after slotCase, which leaves it at its default.
        auto c = slotCase (name, slot);
        c.mono = true;
        cases.push_back (c);
    }
}

void addRackCases (std::vector<Case>& cases)
{
    // This slot object is shared by rack_lanes and rack_mono_4097. It carries no "b", so in both
    // cases the first slot processes.
    const std::string hushwarden =
        R"({"t":14,"p":[0.85,0.6,0.35,1,0.5,0.5,0.5,0.5,0.5,0.5,1],"m4":"SPLIT","m10":"HARD","hushduck":0.5,)"
        R"("hushtilt":2,"hushtiltlo":-3,"hushatilt":0.4,"hushbandhz":[0,300,2500,0,0,0,0,0],)"
        R"("hushbandamt":[0,3,-0.5,0,0,0,0,0],"hushbandw":[1.6,1,1.5,1.6,1.6,1.6,1.6,1.6],)"
        R"("hushbandshape":["BELL","BELL","HIGH SHELF","BELL","BELL","BELL","BELL","BELL"],)"
        R"("hushbandtgt":["STEREO","MID","SIDE","STEREO","STEREO","STEREO","STEREO","STEREO"],"hushdetailoct":0.3})";

    // Serial and parallel lanes at their levels, a second HUSHWARDEN, output gains, the key.
    {
        Case c;
        c.name = "rack_lanes";
        c.key = Key::stereo;
        // The empty objects pad the slot list so that the kinds after them land at indices 6, 12
        // and 18. This gives 22 slots, with four lane records.
        c.state = R"({"law":2,"rack":{"slots":[)" + hushwarden
            + R"(,{"t":24,"m11":"NATURAL","eq":[{"shape":"BELL","hz":1870,"db":0,"q":2,"ratio":5,"thr":-35,"range":-12,"scx":true}]},)"
              R"({"t":7,"m4":"OPTO","p":[0.3,0.6,0.3,0.4,0,1]},{"t":18},{},{},)"
              R"({"t":6,"m4":"HALL"},{"t":3,"s":true,"g":-4},{},{},{},{},)"
              R"({"t":2,"m5":"JUNO"},{"t":14,"m4":"MID-SIDE","p":[0.7,0.3]},{},{},{},{},)"
              R"({"t":1,"m2":"TAPE","p":[0.4,0.6,0,0.5,0.7]},{"t":16,"p":[0.55,0.35]},{"t":11},{"t":19,"g":-3}],)"
              R"("racks":[{"e":true,"m":0,"l":1},{"e":true,"m":1,"l":0.6},{"e":true,"m":1,"l":0.8},{"e":true,"m":0,"l":0.9}]}})";
        // Slots the editor switches during playback: a bypass in and out (the cross-fade with the
        // slot's dry ring) and the delta of a unit kind.
        c.events = { { 0.7, [] (HushwardenProcessor& p) { p.getRack().slots[2].bypass.store (true); } },
                     { 1.3, [] (HushwardenProcessor& p) { p.getRack().slots[19].delta.store (1); } },
                     { 1.9, [] (HushwardenProcessor& p) { p.getRack().slots[2].bypass.store (false); } },
                     { 2.4, [] (HushwardenProcessor& p) { p.getRack().slots[19].delta.store (0); } } };
        // Slot 2 is the OPTO compressor, bypassed from 0.7 s to 1.9 s. Slot 19 is the utility,
        // whose delta is on from 1.3 s to 2.4 s.
        cases.push_back (c);
    }
    // A bypassed slot, a disabled lane, slots that delay (TAPE, LINEAR), at 96 kHz in blocks of 7.
    {
        Case c;
        c.name = "rack_bypass_96";
        c.rate = 96000.0;
        // At 96 kHz, 2 s is 192000 frames: 27428 blocks of 7 and a last block of 4. renderCase
        // still announces 64 to prepareToPlay.
        c.block = 7;
        c.seconds = 2.0;
        c.state =
            R"({"law":1,"rack":{"slots":[{"t":14,"m4":"LINK","p":[0.7,0.8]},{"t":4,"b":true},{"t":9,"m4":"TAPE"},)"
            R"({"t":24,"m11":"LINEAR"},{},{},{"t":6,"m4":"ROOM"},{},{},{},{},{},)"
            R"({"t":25},{"t":12,"s":true,"p":[0.5,0.5,0.8,1]},{},{},{},{},)"
            R"({"t":15},{"t":13},{"t":10},{"t":5},{"t":17}],)"
            R"("racks":[{"e":true},{"e":false,"m":1},{"m":1,"l":1.2},{"l":0.8}]}})";
        // Slot 1, the filter that the state loads bypassed, comes back in at 0.5 s, at the block
        // starting at frame 48006. Slot 2, the TAPE flanger, switches to delta at 1.0 s.
        c.events = { { 0.5, [] (HushwardenProcessor& p) { p.getRack().slots[1].bypass.store (false); } },
                     { 1.0, [] (HushwardenProcessor& p) { p.getRack().slots[2].delta.store (1); } } };
        cases.push_back (c);
    }
    // A mono bus in blocks of 4097 at 44.1 kHz, the HUSHWARDEN between other kinds.
    {
        Case c;
        c.name = "rack_mono_4097";
        c.rate = 44100.0;
        // The block is larger than 64, so the processor is prepared for exactly 4097 frames.
        c.block = 4097;
        c.mono = true;
        // Slot 0 is the processing HUSHWARDEN, followed by a widener and the BUS compressor. The
        // chamber reverb lands at index 6, and the state has only two lane records.
        c.state = R"({"law":2,"rack":{"slots":[)" + hushwarden
            + R"(,{"t":11},{"t":7,"m4":"BUS"},{},{},{},{"t":6,"m4":"CHAMBER"}],)"
              R"("racks":[{"m":0},{"m":1,"l":0.5}]}})";
        cases.push_back (c);
    }
}
}  // namespace Wembrix::Renders
