// One band of the EQ unit kind as the rack stores, copies and compares it: its fields, band types,
// defaults and clean-up.
#pragma once

#include <array>
#include <cstdint>

namespace Wembrix::DSP::CorvaneEQ
{
struct Band
{
    int32_t type = 0;  // 0..18, see eqTypeName
    float hz = 1000.0f;
    float gainDb = 0.0f;
    float q = 0.70710677f;
    float ratio = 4.0f;
    float thresholdDb = -20.0f;
    float attackMs = 10.0f;
    float releaseMs = 100.0f;
    int32_t target = 0;  // 0 STEREO, 1 MID, 2 SIDE, 3 LEFT, 4 RIGHT
    float rangeDb = 0.0f;
    uint8_t bypass = 0;
    int32_t slope = 0;  // dB per octave of the cut types; 0 = the type's own
    uint8_t externalSidechain = 0;
    uint8_t adaptive = 0;
    int32_t modSource = 0;  // 0 OFF, 1 LFO 1, 2 LFO 2, 3 ENV
    int32_t modTarget = 0;  // 0 GAIN, 1 FREQ, 2 Q
    float modDepth = 0.0f;
    float modPhase = 0.0f;

    bool operator== (const Band&) const = default;
};

constexpr int bandCount = 24;
using BandSet = std::array<Band, bandCount>;
}  // namespace Wembrix::DSP::CorvaneEQ

namespace Wembrix::DSP
{
// Name of EQ band type 0..18; "-" for any other number.
const char* eqTypeName (int type);
// Second-order sections of a band type: 0 for OFF, 2 or 3 for the steeper types, else 1.
int eqSectionCount (int type);
// Whether a type is one of the cut types (LOW CUT 12 .. HIGH CUT 36), whose Q macro holds the slope.
bool isEqCutType (int type);
// A copy with the type clamped to 0..18 and the target to 0..4; everything else unchanged.
CorvaneEQ::Band sanitiseEqBand (const CorvaneEQ::Band& band);
// The bands a slot takes with the EQ kind: defaults with the first seven set to a shelf, three
// bells, a shelf and two spare bands.
CorvaneEQ::BandSet defaultEqBandLayout();
}  // namespace Wembrix::DSP
