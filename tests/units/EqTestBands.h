// A band record built in one call, for the EQ kind's tests.
#pragma once

#include "units/CorvaneEqBand.h"

namespace Wembrix::Testing
{
inline DSP::CorvaneEQ::Band eqBand (int type, float hz, float gainDb = 0.0f, float q = 0.70710677f, int target = 0)
{
    DSP::CorvaneEQ::Band b;
    b.type = type;
    b.hz = hz;
    b.gainDb = gainDb;
    b.q = q;
    b.target = target;
    return b;
}
}  // namespace Wembrix::Testing
