// Band solo preparation.
#include "engine/BandListen.h"

namespace Wembrix::DSP
{
void BandListen::prepare (double rate)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    mix = 0.0f;
    crossfade = 1.0f;
    bankA = {};
    bankB = {};
    planHash = 0;
}
} // namespace Wembrix::DSP
