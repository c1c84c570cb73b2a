// The A/B alternate of a slot: the settings an A/B comparison swaps, under the slot's own names.
#pragma once

#include "units/CorvaneEqBand.h"

#include <array>
#include <cstdint>

namespace Wembrix::DSP
{
struct UnitSnapshot
{
    std::array<float, 12> macroTarget {};
    bool sync = false;
    float outputGainDb = 0.0f;
    std::array<CorvaneEQ::Band, CorvaneEQ::bandCount> eqBands {};
    float eqScale = 1.0f;
    int32_t eqCharacter = 0;
    float eqColour = 0.0f;
    bool eqAutoGain = false;
    std::array<float, 8> bandHz {}, bandWeight {}, bandWidth {};
    std::array<int32_t, 8> bandShape {}, bandTarget {};
    std::array<bool, 8> bandBypass {};
    float duck = 0.0f, tiltHi = 0.0f, tiltLo = 0.0f;
    std::array<float, 3> timeTiltHi {}, timeTiltLo {};
    std::array<float, 24> ceilings {};
    bool sidechainOn = true;
    bool tiltOn = false;
    bool altValid = false;

    bool operator== (const UnitSnapshot&) const = default;
};
}  // namespace Wembrix::DSP
