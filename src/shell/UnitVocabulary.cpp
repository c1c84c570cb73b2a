// The unit kind tables.
#include "shell/UnitVocabulary.h"

#include "units/CorvaneEqBand.h"

#include <algorithm>
#include <cstring>

namespace Wembrix::DSP
{
namespace
{
// One entry per kind in every table below, with index 0 as EMPTY; kind numbers index these tables
// directly.
constexpr int kindCount = 26;

// clang-format off
constexpr const char* kindNames[kindCount] = {
    "EMPTY", "DRIVE", "CHORUS", "DELAY", "FILTER", "PHASER", "REVERB", "COMPRESSOR", "TILT EQ",
    "FLANGER", "RING MOD", "WIDENER", "GATE", "BITCRUSHER", "HUSHWARDEN", "GRIT", "UTILITY",
    "DISPERSER", "TRANSIENT", "EXCITER", "VARI-MU", "PARAMETRIC", "SPRING", "ETHEREAL", "EQ", "BOOMRIG"
};

using CaptionRow = std::array<const char*, 12>;
#define R(...) CaptionRow { __VA_ARGS__ }
// Twelve captions per kind, one per macro; captions not given are null and read as - through
// knobCaptionFor.
const CaptionRow captions[kindCount] = {
    R(),
    R("DRIVE", "TONE", "MODE", "BIAS", "MIX"),
    R("RATE", "DEPTH", "MIX", "VOICES", "SPREAD", "MODEL"),
    R("TIME", "FBK", "DAMP", "MIX", "-", "WIDTH"),
    R("CUTOFF", "RESO", "MODEL", "MIX", "DRIVE"),
    R("RATE", "DEPTH", "FBK", "MIX", "STAGES", "MODEL"),
    R("SIZE", "DECAY", "HIGH", "MIX", "MODE", "WIDTH", "PRE", "TONE", "MOD", "LOW", "DIFF"),
    R("THRESH", "RATIO", "ATTACK", "RELEASE", "MODE", "MIX"),
    R("PIVOT", "TILT", "-", "MIX"),
    R("RATE", "DEPTH", "FBK", "MIX", "MODEL", "MANUAL"),
    R("FREQ", "SHAPE", "SPREAD", "MIX"),
    R("WIDTH", "BASS", "TRIM"),
    R("RATE", "SHAPE", "DEPTH", "MIX"),
    R("BITS", "RATE", "TONE", "MIX"),
    R("AMOUNT", "SHARPNESS", "SENSITIVITY", "MIX", "STEREO", "TRANSIENTS", "-", "RESONANCE FOCUS",
      "ATTACK", "RELEASE", "MODE"),
    R("AMOUNT", "TONE", "BITE", "MIX"),
    R("GAIN", "BAL", "PHASE", "MONO<"),
    R("FREQ", "PEAKS", "Q", "MIX"),
    R("ATTACK", "SUSTAIN", "SPEED", "MIX", "-", "GAIN"),
    R("FREQ", "AMOUNT", "CHAR", "MIX"),
    R("THRESH", "RATIO", "ATTACK", "RECOVER", "TUBE", "MIX"),
    R("LOW", "MID", "FREQ", "Q", "HIGH", "MIX"),
    R("SIZE", "DECAY", "BOING", "DAMP", "MIX", "WIDTH"),
    R("SIZE", "DECAY", "AIR", "MIX", "NEAR", "WIDTH"),
    R("BAND", "SHAPE", "FREQ", "GAIN", "Q", "MIX", "RANGE", "THRESH", "RATIO", "ATTACK", "RELEASE", "MODE"),
    R("GLUE", "MIX", "LOW CUT", "PUNCH"),
};
#undef R

// A named choice for one macro of one kind: the macro's 0-to-1 value picks one of count names.
struct ChoiceList
{
    int kind;
    int macro;
    int count;
    const char* const* names;  // null: names come from a function of the index
};

constexpr const char* driveModes[] = { "TUBE", "TAPE", "OVERDRIVE", "FUZZ", "FOLD", "RECTIFY", "SATURATE", "DIODE", "IRON", "SLEW" };
constexpr const char* chorusVoices[] = { "1 VOICE", "2 VOICES", "3 VOICES", "4 VOICES" };
constexpr const char* chorusModels[] = { "CLEAN", "CE", "JUNO", "DIM", "SOLINA" };
constexpr const char* filterModels[] = { "LP 12", "LP 24", "LP 36", "LP 48", "HP 12", "HP 24", "BP 12", "BP 24",
    "NOTCH", "MOOG LP", "MOOG HP", "SEM", "303 DIODE", "MS-20 LP", "MS-20 HP", "JUNO HP", "COMB +", "COMB -",
    "PHASE 2", "PHASE 8", "FORMANT", "PEAK", "CLASSIC 12" };
constexpr const char* phaserStages[] = { "2 STAGES", "4 STAGES", "6 STAGES", "8 STAGES" };
constexpr const char* phaserModels[] = { "JFET", "OTA", "LDR" };
constexpr const char* reverbModes[] = { "HALL", "PLATE", "CHAMBER", "ROOM", "CLOUD", "NONLIN", "SPRING", "ETHEREAL" };
constexpr const char* compressorModes[] = { "VCA", "FET", "OPTO", "BUS", "VARI-MU" };
constexpr const char* flangerModels[] = { "CLEAN", "BBD", "TAPE" };
constexpr const char* stereoModes[] = { "LINK", "SPLIT", "MID-SIDE" };
constexpr const char* hardnessModes[] = { "SOFT", "HARD" };
constexpr const char* utilityPhases[] = { "PHASE OK", "FLIP L", "FLIP R", "FLIP BOTH" };
constexpr const char* eqBandNames[] = { "BAND 1", "BAND 2", "BAND 3", "BAND 4", "BAND 5", "BAND 6", "BAND 7",
    "BAND 8", "BAND 9", "BAND 10", "BAND 11", "BAND 12", "BAND 13", "BAND 14", "BAND 15", "BAND 16",
    "BAND 17", "BAND 18", "BAND 19", "BAND 20", "BAND 21", "BAND 22", "BAND 23", "BAND 24" };
constexpr const char* eqModes[] = { "ZERO LATENCY", "PRECISE", "LINEAR", "NATURAL" };

// Looked up by kind and macro, first match wins; kind numbers follow kindNames, so 1 is DRIVE and
// 24 is EQ. EQ macro 1 has 19 choices named by eqTypeName.
constexpr ChoiceList choiceLists[] = {
    { 1, 2, 10, driveModes },      { 2, 3, 4, chorusVoices },    { 2, 5, 5, chorusModels },
    { 4, 2, 23, filterModels },    { 5, 4, 4, phaserStages },    { 5, 5, 3, phaserModels },
    { 6, 4, 8, reverbModes },      { 7, 4, 5, compressorModes }, { 9, 4, 3, flangerModels },
    { 14, 4, 3, stereoModes },     { 14, 10, 2, hardnessModes }, { 16, 2, 4, utilityPhases },
    { 24, 0, 24, eqBandNames },    { 24, 1, 19, nullptr },       { 24, 11, 4, eqModes },
};

using DefaultRow = std::array<float, 12>;
#define D(a, b, c, d, e, f, g, h, i, j, k, l) DefaultRow { a, b, c, d, e, f, g, h, i, j, k, l }
// The starting macro values per kind; row 0 serves any kind outside the table.
const DefaultRow defaults[kindCount] = {
    D(0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.35f, 0.7f, 0.0f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.12f, 0.55f, 0.45f, 0.375f, 0.5f, 0.1f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.36f, 0.4f, 0.45f, 0.3f, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.72f, 0.15f, 0.05f, 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.15f, 0.7f, 0.45f, 0.55f, 0.33f, 0.1667f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.62f, 0.55f, 0.38f, 0.28f, 0.0625f, 1.0f, 0.31f, 0.5f, 0.5f, 0.7925f, 0.8333f, 0.5f),
    D(0.62f, 0.45f, 0.3f, 0.4f, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.5f, 0.5f, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.1f, 0.65f, 0.7f, 0.5f, 0.1667f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.35f, 0.25f, 0.3f, 0.35f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.55f, 0.3f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.35f, 0.6f, 0.85f, 0.7f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.45f, 0.55f, 0.6f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.45f, 0.6f, 0.35f, 1.0f, 0.1667f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.5f),
    D(0.35f, 0.45f, 0.3f, 0.55f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.5f, 0.5f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.42f, 0.45f, 0.55f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.68f, 0.5f, 0.45f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.55f, 0.35f, 0.25f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.55f, 0.4f, 0.35f, 0.45f, 0.3f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.5f, 0.5f, 0.35f, 0.35f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.45f, 0.55f, 0.55f, 0.4f, 0.3f, 0.7f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.42f, 0.55f, 0.5f, 0.3f, 0.2f, 0.85f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
    D(0.0208333f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.375f),
    D(0.7f, 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f),
};
#undef D
// clang-format on

bool knownKind (int kind) { return kind >= 1 && kind < kindCount; }

// A linear search over the short table; null when the macro is not a choice.
const ChoiceList* findChoiceList (int kind, int macro)
{
    for (const auto& list : choiceLists)
        if (list.kind == kind && list.macro == macro)
            return &list;
    return nullptr;
}
}  // namespace

// Unknown kinds, 0 among them, read as EMPTY.
const char* unitKindName (int kind) { return knownKind (kind) ? kindNames[kind] : kindNames[0]; }

const char* knobCaptionFor (int kind, int macro)
{
    if (! knownKind (kind))
        return "-";
    // The macro is clamped, so an index below 0 or above 11 reads the first or last caption.
    const auto* caption = captions[kind][(size_t) std::clamp (macro, 0, 11)];
    return caption != nullptr ? caption : "-";
}

const char* choiceName (int kind, int macro, float value)
{
    const auto* list = findChoiceList (kind, macro);
    if (list == nullptr)
        return nullptr;
    // Single precision on purpose: the thresholds (for example 0.33445 for SPLIT) depend on it.
    const float scaled = value * ((float) list->count - 0.01f);
    // With SPLIT's list of three, scaled = value × 2.99: 0.33445 gives 1.00001, index 1, SPLIT,
    // and 1.0 gives 2.99, index 2.
    const int last = list->count - 1;
    // NaN and values at or below 0 give the first name, values scaling to count - 1 or more give
    // the last, and the rest truncate.
    const int index = ! (scaled > 0.0f) ? 0 : (scaled >= (float) last ? last : (int) scaled);
    return list->names != nullptr ? list->names[index] : eqTypeName (index);
}

// Counts name changes over 513 evenly spaced values from 0 to 1, plus one; with at most 24 names
// each spans about 21 samples, so every name in a list is reached.
int choiceCount (int kind, int macro)
{
    const char* previous = choiceName (kind, macro, 0.0f);
    if (previous == nullptr)
        return 0;
    int count = 1;
    for (int i = 1; i <= 512; ++i)
    {
        const char* name = choiceName (kind, macro, (float) i / 512.0f);
        if (std::strcmp (name, previous) != 0)
            ++count;
        previous = name;
    }
    return count;
}

// Unknown kinds get row 0, all 0.5.
std::array<float, 12> defaultUnitParameters (int kind) { return defaults[knownKind (kind) ? kind : 0]; }

// Every macro reads its default from the HUSHWARDEN row, index 14, with the macro clamped to 0 to
// 11.
float defaultControlValue (int macro) { return defaults[14][(size_t) std::clamp (macro, 0, 11)]; }
}  // namespace Wembrix::DSP
