// The heavier unit kinds' engines as a slot owns them. Each engine is created on the message
// thread when its kind first enters a slot and prepared with the rack. DELAY, DISPERSER, REVERB,
// CHORUS, FLANGER and EQ have their own files; the others are placeholders that their kinds' DSP
// completes.
#pragma once

#include "units/ChorusEngine.h"
#include "units/CorvaneEqEngine.h"
#include "units/DelayEngine.h"
#include "units/DisperserEngine.h"
#include "units/FlangerEngine.h"
#include "units/ReverbEngine.h"

#include <vector>

namespace Wembrix::DSP
{
class BoomrigEngine
{
public:
    void prepare (double sampleRate, int blockSize);
    void reset();
    double sampleRate = 48000.0;
    bool prepared = false;
};

}  // namespace Wembrix::DSP
