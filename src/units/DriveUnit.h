// DRIVE: the saturation stage of the rack. Ten characters run oversampled between steep
// Butterworth filters, the smooth ones with first-order antiderivative anti-aliasing, each with a
// tone control, a bias, a level-dependent makeup and a DC follower. The EQ's character stage and
// BOOMRIG drive further instances sample by sample.
#pragma once

#include "units/ButterworthCascade.h"
#include "units/UnitChunk.h"

#include <array>

namespace Wembrix::DSP
{
struct DriveShaperState
{
    double previous = 0.0;  // the antiderivative shapers' previous input
    bool previousSet = false;
    float slew = 0.0f;
    double ironSmoothed = 0.0, ironPreviousShaped = 0.0, ironPreviousSmoothed = 0.0;
    std::array<float, 3> tapePositions {};
    float tapeLeak = 0.0f;
};

struct DriveChannel
{
    float toneLowPass = 0.0f, tapeTone = 0.0f, dcFollower = 0.0f, tapeEnvelope = 0.0f;
    float tubeSag = 0.0f, tubeGain = 1.0f, tubeEnvelope = 0.0f;
    DriveShaperState shaper;
    ButterworthCascade<8> up, down1, down2;
    int designedFactor = 0;  // 0: the next sample designs the cascades
};

struct DriveUnit
{
    enum Type
    {
        TUBE,
        TAPE,
        OVERDRIVE,
        FUZZ,
        FOLD,
        RECTIFY,
        SATURATE,
        DIODE,
        IRON,
        SLEW
    };

    double sampleRate = 48000.0;
    int type = TUBE;
    float drive = 0.0f;  // at 0.001 or less the unit passes its input unchanged
    float tone = 0.0f;
    float bias = 0.0f;  // -1..1
    float sagLeak = 0.0f, envCoeff = 0.0f, attackCoeff = 0.0f, releaseCoeff = 0.0f;
    double ironCoeff = 0.0;
    float slewCoeff = 0.0f;
    std::array<DriveChannel, 2> channels {};

    // A rate not above 0 counts as 48 kHz; clears both channels, whose cascades are designed on
    // their next sample.
    void prepare (double sampleRate);

    // One sample of one channel (clamped to 0..1) with the type, drive, tone and bias set before.
    // A non-finite input counts as 0; a non-finite result gives 0 and clears the channel.
    float process (float x, int channel) noexcept;

    // The DRIVE kind on a chunk. Macros: DRIVE, TONE, MODE, BIAS, MIX (unclamped).
    void process (UnitChunk& chunk) noexcept;

    // The oversampling factor of a type: 8, 4 for TAPE, IRON and SLEW, 16 for FUZZ and FOLD; 1
    // for a type outside 0..9, which passes the shaper's input unchanged.
    static int oversamplingOf (int type) noexcept;

private:
    void clearChannel (DriveChannel& c) noexcept;
    void redesign (DriveChannel& c, int factor) noexcept;
    double shape (DriveChannel& c, double v, double d, double c0) noexcept;
};

// The per-type shaper curve f and its antiderivative F of the antialiased types (0, 2..7).
double driveCurve (int type, double x) noexcept;
double driveCurveIntegral (int type, double x) noexcept;
}  // namespace Wembrix::DSP
