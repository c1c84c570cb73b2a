// EQ band type names.
#include "units/CorvaneEqBand.h"

#include <array>
#include <cstddef>

namespace Wembrix::DSP
{
const char* eqTypeName (int type)
{
    static constexpr std::array<const char*, 19> names { "OFF", "BELL", "PROP Q", "ASYM", "LOW SHELF",
        "HIGH SHELF", "TILT", "NOTCH", "LOW CUT 12", "LOW CUT 24", "LOW CUT 36", "HIGH CUT 12",
        "HIGH CUT 24", "HIGH CUT 36", "ALL PASS", "BAND PASS", "PULTEC LOW", "BAX LOW", "BAX HIGH" };
    return (type >= 0 && type < (int) names.size()) ? names[(std::size_t) type] : "-";
}
} // namespace Wembrix::DSP
