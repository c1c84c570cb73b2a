// The meter column's paint: smoothing, then the look's drawing and readouts.
#include "picture/MeterColumn.h"

#include <cmath>

namespace Wembrix::UI
{
void stepMeterDisplay (MeterDisplay& shown, const MeterReading& reading, double now, bool needle)
{
    // Elapsed seconds since the last step; zero on the first step or when the clock went back.
    double dt = shown.lastStep > 0.0 && now - shown.lastStep >= 0.0 ? (now - shown.lastStep) / 1000.0 : 0.0;
    // Capped at 0.25 s, so after a long stall the levels move by at most a quarter second's worth.
    dt = std::min (dt, 0.25);
    shown.lastStep = now;
    // Per-step decay factors: at a 16.7 ms frame slow is about 0.89 and fast about 0.79; with dt 0
    // both are 0.
    const float slow = dt > 0.0 ? (float) std::exp (-dt / 0.14) : 0.0f;
    const float fast = dt > 0.0 ? (float) std::exp (-dt / 0.07) : 0.0f;

    const float loudness = modeLoudness (reading);
    if (needle)
    {
        approachLevelTwoStage (fast, shown.loudnessFirst, shown.loudness, loudness);
        approachLevelTwoStage (fast, shown.leftFirst, shown.left, reading.rmsDbLeft);
        approachLevelTwoStage (fast, shown.rightFirst, shown.right, reading.rmsDbRight);
    }
    else
    {
        approachLevel (slow, shown.loudness, loudness);
        approachLevel (slow, shown.left, reading.rmsDbLeft);
        approachLevel (slow, shown.right, reading.rmsDbRight);
    }
    approachLevel (slow, shown.shortTerm, reading.shortTerm);
}

void MeterColumn::paint (juce::Graphics& g, const MeterFrame& frame)
{
    // Recorded so holdEnd can tell which look painted last.
    lastLookNeedle = frame.needle;
    stepMeterDisplay (shown, frame.reading, frame.now, frame.needle);
    if (frame.needle)
    {
        needle.paint (g, frame, shown);
        readouts.paintNeedle (g, frame);
    }
    else
    {
        dome.paint (g, frame, shown);
        readouts.paintDome (g, frame);
    }
}

void MeterColumn::resume (double clock)
{
    // An unset clock stays 0, so a column never painted still jumps to its targets on its first
    // paint.
    if (shown.lastStep > 0.0)
        shown.lastStep = clock;
}
}  // namespace Wembrix::UI
