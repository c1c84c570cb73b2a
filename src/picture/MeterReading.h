// What the meter column shows of one paint: the loudness meter's published values, the peaks
// since the last paint (taken from the meter by exchange) and slot 0's loudness settings and
// output gain.
#pragma once

#include "shell/LoudnessMeter.h"

namespace Wembrix::UI
{
struct MeterReading
{
    // dB, never below -120.
    float peakDb = -120.0f, peakDbLeft = -120.0f, peakDbRight = -120.0f;
    float rmsDb = -120.0f, rmsDbLeft = -120.0f, rmsDbRight = -120.0f;
    // LUFS, -100 for none.
    float momentary = -100.0f, shortTerm = -100.0f, integrated = -100.0f;
    // Seconds a clip stays lit, per channel; the latch set by any clip.
    float clipHoldLeft = 0.0f, clipHoldRight = 0.0f;
    bool clipLatched = false;
    // Linear: the largest sample since the last click on the level readout, and the left and right
    // peaks since the last paint (0 when not taken).
    float maxSinceClear = 0.0f;
    float peakSincePaintLeft = 0.0f, peakSincePaintRight = 0.0f;

    // Slot 0: the loudness meter mode (1 short-term, 2 momentary, anything else integrated), the
    // loudness target (dB) and the output gain (dB).
    int mode = 0;
    float target = -14.0f;
    float outputGainDb = 0.0f;
};

// The meter's values now. With takePeaks the peaks since the last paint are exchanged with 0; with
// mono (a one-channel main output) the right RMS is the left one.
MeterReading readMeter (LoudnessMeter& meter, bool mono, bool takePeaks);

// The loudness of the reading's mode: short-term (1), momentary (2), integrated (anything else).
float modeLoudness (const MeterReading& reading);
}  // namespace Wembrix::UI
