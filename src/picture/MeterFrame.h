// What one paint of the meter column is given: the editor's width and time, the meter reading, the
// look and the pointer; and the levels the column shows, which follow the reading from paint to
// paint in both looks.
#pragma once

#include "look/SkinColours.h"
#include "look/Tween.h"
#include "picture/MeterReading.h"

namespace Wembrix::UI
{
struct MeterFrame
{
    float width = 1200.0f;  // editor width, logical pixels
    double now = 0.0;  // the editor's animation clock, ms
    MeterReading reading;
    LookColours look;
    bool needle = true;  // the skin16 look; false draws DOME
    bool overlayOpen = false;
    juce::Point<float> pointer { -1.0f, -1.0f };  // logical pixels
    bool trimDragging = false;  // the output trim is being dragged
};

// The smoothed levels (dB; -200 until the first paint). The loudness is that of the current mode.
struct MeterDisplay
{
    float shortTerm = -200.0f, left = -200.0f, right = -200.0f, loudness = -200.0f;
    float loudnessFirst = -200.0f, leftFirst = -200.0f, rightFirst = -200.0f;
    double lastStep = 0.0;  // ms; 0 before the first step
};

// One smoothing step at now: a 140 ms (one stage, DOME) or 70 ms (two stages, NEEDLE) approach of
// the mode loudness and the channel RMS, and a 140 ms approach of the short-term loudness. The
// first step, and one after the clock stood still or went back, jumps to the targets.
void stepMeterDisplay (MeterDisplay& shown, const MeterReading& reading, double now, bool needle);

// The editor's animation channels the meter column drives: the clip lamps of the two channels and
// the catch-up of their peak ticks, with their profiles.
struct MeterTweens
{
    Tween& clipLeft;
    Tween& clipRight;
    Tween& settleLeft;
    Tween& settleRight;
    TweenProfile clipProfile;
    TweenProfile settleProfile;
};
}  // namespace Wembrix::UI
