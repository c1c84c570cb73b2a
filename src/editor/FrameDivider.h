// The paint budget: an adaptive frame divider that spaces an editor's repaints so that all open
// editors together stay within a share of each display frame, probing now and then whether a
// smaller divider fits again. Plain values in, a paint-or-not answer out; message thread only.
#pragma once

#include <cstdint>

namespace Wembrix::Hushwarden
{
// What a paint costs: the last paint's duration and a smoothed cost (the first duration, then
// 0.9 x previous + 0.1 x latest), in ms.
struct PaintCost
{
    double last = 0.0;
    double smoothed = 0.0;
    bool measured = false;

    void record (double ms);
};

// Input handling keeps the divider at 1 for 100 ms after a press, release, double-click, wheel step
// or key, and as long as an animation runs after one.
struct InteractionWindow
{
    bool on = false;
    double deadline = 0.0;

    void mark (double now);
    // Whether the editor counts as in use at now: within the window, or with the pointer over it.
    bool active (double now, bool animating, bool pointerInside);
};

class FrameDivider
{
public:
    struct Tick
    {
        double now = 0.0;
        double budget = 8.33;  // ms of one frame
        int editors = 1;  // showing editors in the process
        bool interacting = false;
        bool repaintWanted = false;
    };

    static constexpr int framesCap = 1000000;
    static constexpr int probeIntervalStart = 36;
    static constexpr int probeIntervalMax = 288;

    // Share of the frame this editor may spend painting.
    static double share (bool interacting, int editors);
    // The largest divider allowed.
    static int cap (bool interacting, int editors, double budget);

    // One more tick since the last paint.
    void countFrame();
    // Settles the divider for this tick and says whether the tick paints.
    bool admit (const Tick& tick, const PaintCost& cost);
    // Counts a paint request that follows the previous one within 1.5 or 2.5 frames.
    void notePaintRequest (double now, double budget);
    // After a paint request: runs or starts a probe of the next smaller divider. A successful probe
    // replaces the smoothed cost with what the probe measured.
    void probe (const Tick& tick, PaintCost& cost);

    int divider = 1;
    int framesSincePaint = 1000;
    int cheapPaints = 0;
    int paintsSinceChange = 0;
    int probeDivider = 0;  // 0: no probe runs
    int savedDivider = 0;
    int probeSamples = 0;
    double probeSum = 0.0;
    int probeInterval = probeIntervalStart;

    double lastRequest = 0.0;
    int32_t within1x5 = 0, within2x5 = 0;

private:
    void resetAfterChange();
    void endProbe (bool success, double average, PaintCost& cost);
};
}  // namespace Wembrix::Hushwarden
