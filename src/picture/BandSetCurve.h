// What a set of eight work bands does to the signal at one frequency, in dB, with the engine's
// own band-response functions: the stereo weight, times the response of the one non-stereo
// target that deviates most. The picture's band curve and the preset cards' curves draw it.
#pragma once

#include "engine/WorkBand.h"

namespace Wembrix::DSP
{
// The target (1 MID, 2 SIDE, 3 LEFT, 4 RIGHT) whose product in response[1..4] deviates most from
// 1 (the first on a tie); without one, the first target cut to 0 or less unless its partner
// (MID with SIDE, LEFT with RIGHT) passes anything; else 0. response[0] is not read.
int dominantTarget (const float response[5]);

// 12 log2 of the bands' combined response at hz, never below -24 (-24 when it is 0 or less).
float bandSetCurveDb (const WorkBand bands[workBandCount], double hz);
}  // namespace Wembrix::DSP
