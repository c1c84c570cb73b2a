// EQ band types, defaults and clean-up.
#include "units/CorvaneEqBand.h"

#include <algorithm>
#include <cstddef>

namespace Wembrix::DSP
{
const char* eqTypeName (int type)
{
    static constexpr std::array<const char*, 19> names { "OFF",         "BELL",        "PROP Q",     "ASYM",
                                                         "LOW SHELF",   "HIGH SHELF",  "TILT",       "NOTCH",
                                                         "LOW CUT 12",  "LOW CUT 24",  "LOW CUT 36", "HIGH CUT 12",
                                                         "HIGH CUT 24", "HIGH CUT 36", "ALL PASS",   "BAND PASS",
                                                         "PULTEC LOW",  "BAX LOW",     "BAX HIGH" };
    // Indexed by type, with 19 names for 0..18; any other value, negative included, gives "-".
    return (type >= 0 && type < (int) names.size()) ? names[(std::size_t) type] : "-";
}

int eqSectionCount (int type)
{
    // LOW CUT 24, HIGH CUT 24 and PULTEC LOW take two sections, the 36 dB cuts three, and OFF
    // none.
    switch (type)
    {
        case 0: return 0;
        case 9:
        case 12:
        case 16: return 2;
        case 10:
        case 13: return 3;
        default: return 1;
    }
}

bool isEqCutType (int type) { return type >= 8 && type <= 13; }

CorvaneEQ::Band sanitiseEqBand (const CorvaneEQ::Band& band)
{
    auto copy = band;
    // Only type and target are clamped; frequency, gain, Q and the rest pass through unchanged.
    copy.type = std::clamp (copy.type, 0, 18);
    copy.target = std::clamp (copy.target, 0, 4);
    return copy;
}

CorvaneEQ::BandSet defaultEqBandLayout()
{
    CorvaneEQ::BandSet bands {};
    struct Seed
    {
        int type;
        float hz;
    };
    // Seeds fill bands 0..6 only. Bands 5 and 6 are type 0 (OFF) at 30 Hz and 18 kHz, and bands
    // 7..23 keep the Band defaults.
    static constexpr Seed seeds[] = { { 4, 100.0f },  { 1, 250.0f }, { 1, 1000.0f }, { 1, 4000.0f },
                                      { 5, 8000.0f }, { 0, 30.0f },  { 0, 18000.0f } };
    for (std::size_t i = 0; i < std::size (seeds); ++i)
    {
        bands[i].type = seeds[i].type;
        bands[i].hz = seeds[i].hz;
    }
    return bands;
}
}  // namespace Wembrix::DSP
