// One band of the EQ unit kind as the rack stores, copies and compares it, and its type names.
#pragma once

#include <cstdint>

namespace Wembrix::DSP::CorvaneEQ
{
struct Band
{
    int32_t type = 0;
    float frequency = 1000.0f;
    float gain = 0.0f;
    float q = 0.70710677f;
    float ratio = 4.0f;
    float threshold = -20.0f;
    float attack = 10.0f;
    float release = 100.0f;
    int32_t target = 0;
    bool bypass = false;
    int32_t slope = 0;
    bool sidechain = false;
    bool adaptive = false;
    float range = 0.0f;
    int32_t modSource = 0;
    int32_t modTarget = 0;
    float modDepth = 0.0f;
    float modPhase = 0.0f;

    bool operator== (const Band&) const = default;
};

constexpr int bandCount = 24;
} // namespace Wembrix::DSP::CorvaneEQ

namespace Wembrix::DSP
{
// Name of EQ band type 0..18; "-" for any other number.
const char* eqTypeName (int type);
} // namespace Wembrix::DSP
