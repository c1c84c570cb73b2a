// Preparation of the per-slot state records: rate and coefficients, running state cleared.
#include "units/UnitStates.h"

#include "units/SampleRate.h"

#include <cmath>

namespace Wembrix::DSP
{
void DriveUnit::prepare (double fs)
{
    sampleRate = validRate (fs);
    // The first coefficient is a per-sample step that spans 80 ms. The others are one-pole
    // coefficients for 3 ms, 12 ms and 400 ms.
    coefficients = { (float) (1.0 / (0.08 * sampleRate)), (float) (1.0 - std::exp (-1.0 / (0.003 * sampleRate))),
                     (float) (1.0 - std::exp (-1.0 / (0.012 * sampleRate))),
                     (float) (1.0 - std::exp (-1.0 / (0.4 * sampleRate))) };
    for (auto& c : channels)
        c = DriveChannel {};
}

void FilterUnit::prepare()
{
    for (auto& s : sections)
        s = FilterSection {};
    // Clearing the sections and the anti-alias state lets a reused slot start from silence.
    antiAlias.fill (0.0f);
}

void PhaserStage::prepare (double fs)
{
    sampleRate = validRate (fs);
    // This is a one-pole coefficient for a 20 Hz corner, about 0.0026 at 48 kHz.
    smoothing = (float) (1.0 - std::exp (-2.0 * 3.14159265358979323846 * 20.0 / sampleRate));
    for (auto& c : channelState)
        c.fill (0.0f);
}
}  // namespace Wembrix::DSP
