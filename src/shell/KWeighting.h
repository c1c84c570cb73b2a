// The two filter stages of the BS.1770 K-weighting (a +4 dB high shelf and a 38 Hz high-pass),
// designed for any sample rate from their analogue prototypes.
#pragma once

namespace Wembrix::UI
{
// One biquad in transposed direct form II, in double precision; passes the signal through until
// it is designed.
struct KWeightingStage
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    double process (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Both return a stage with cleared state. At 48 kHz they reproduce the standard's fixed
// coefficients.
KWeightingStage designKShelf (double sampleRate);
KWeightingStage designKHighPass (double sampleRate);
}  // namespace Wembrix::UI
