// Frame divider, its probes and the interaction window.
#include "editor/FrameDivider.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
void PaintCost::record (double ms)
{
    last = ms;
    smoothed = measured ? 0.9 * smoothed + 0.1 * ms : ms;
    measured = true;
}

// Opens the window, or extends it, to 100 ms after now.
void InteractionWindow::mark (double now)
{
    on = true;
    deadline = now + 100.0;
}

// While an animation runs inside the window, each call pushes the deadline forward. The window
// therefore ends 100 ms after the last call that reports an animation.
bool InteractionWindow::active (double now, bool animating, bool pointerInside)
{
    if (on && animating)
        deadline = std::max (deadline, now + 100.0);
    if (on && now >= deadline)
        on = false;
    return (on && now < deadline) || pointerInside;
}

// One editor in use may spend 85% of a frame. Otherwise 30% is split among the showing editors, so
// three editors get 0.1 each.
double FrameDivider::share (bool interacting, int editors) { return interacting ? 0.85 : 0.3 / std::max (1, editors); }

// The idle cap is the editor count rounded up to pairs, times the frames in 25 ms, at most 16.
// With 3 editors and an 8.33 ms budget: perPair 2, frames round(3.0) = 3, cap 6.
int FrameDivider::cap (bool interacting, int editors, double budget)
{
    if (interacting)
        return 1;
    const int n = std::max (1, editors);
    const int perPair = std::max (1, (n + 1) / 2);
    const int frames = std::max (1, (int) std::nearbyint (25.0 / budget));
    return std::min (16, perPair * frames);
}

// The count stops at framesCap, so it cannot overflow during a long idle spell.
void FrameDivider::countFrame()
{
    if (framesSincePaint < framesCap)
        ++framesSincePaint;
}

void FrameDivider::resetAfterChange()
{
    probeInterval = probeIntervalStart;
    cheapPaints = 0;
    paintsSinceChange = 0;
}

// The load is the smoothed cost over this editor's share of a frame, or 1 while nothing is
// measured, and need rounds it up. With cost 5 ms, share 0.3 and budget 8.33, the load is 2.0 and
// need is 2, so one tick in two may paint. Interaction forces divider 1 and cancels a probe;
// otherwise the divider rises here only while no probe runs.
bool FrameDivider::admit (const Tick& tick, const PaintCost& cost)
{
    const double m = share (tick.interacting, tick.editors);
    const double load = cost.smoothed > 0.0 ? cost.smoothed / (m * tick.budget) : 1.0;
    const int w = cap (tick.interacting, tick.editors, tick.budget);
    const int need = std::clamp ((int) std::ceil (load), 1, w);

    if (tick.interacting)
    {
        divider = 1;
        probeDivider = 0;
        resetAfterChange();
    }
    else if (probeDivider == 0 && need > divider)
    {
        divider = need;
        resetAfterChange();
    }

    // The cap moves with the editor count and budget, so the divider is clamped again every tick.
    const int clamped = std::clamp (divider, 1, w);
    if (clamped != divider)
    {
        divider = clamped;
        paintsSinceChange = 0;
    }

    // A tick paints only when a repaint is wanted and at least divider ticks have passed since the
    // last paint.
    if (! tick.repaintWanted || framesSincePaint < divider)
        return false;
    framesSincePaint = 0;

    if (probeDivider == 0)
    {
        // After 18 paints in a row where the load fits one step lower with a 10% margin, the
        // divider drops by one. With divider 3 and load 1.7, 2 x 0.9 = 1.8 >= 1.7 counts as cheap.
        if (! tick.interacting && divider > 1 && (divider - 1) * 0.9 >= load)
        {
            if (++cheapPaints >= 18)
            {
                --divider;
                resetAfterChange();
            }
        }
        else
            cheapPaints = 0;
    }
    return true;
}

void FrameDivider::notePaintRequest (double now, double budget)
{
    if (lastRequest > 0.0)
    {
        if (now - lastRequest < 1.5 * budget)
            ++within1x5;
        else if (now - lastRequest < 2.5 * budget)
            ++within2x5;
    }
    lastRequest = now;
}

void FrameDivider::endProbe (bool success, double average, PaintCost& cost)
{
    if (success)
    {
        cost.smoothed = average;
        divider = probeDivider;
        probeInterval = probeIntervalStart;
    }
    else
    {
        divider = savedDivider;
        // Each failed probe doubles the wait before the next one: 36, 72, 144, then at most 288
        // paints.
        probeInterval = std::min (2 * probeInterval, probeIntervalMax);
    }
    probeDivider = 0;
    paintsSinceChange = 0;
    cheapPaints = 0;
}

// After probeInterval paints at one divider with no cheap streak running, the divider is lowered
// by one on trial, and each paint's cost is averaged. From 4 samples on, an average above the
// allowed cost fails the probe at once. At 16 samples it succeeds only with 6% headroom.
void FrameDivider::probe (const Tick& tick, PaintCost& cost)
{
    if (tick.interacting)
        return;
    ++paintsSinceChange;

    if (probeDivider > 0)
    {
        probeSum += cost.last;
        ++probeSamples;
        const double average = probeSum / probeSamples;
        const double allowed = probeDivider * share (false, tick.editors) * tick.budget;
        if (probeSamples >= 4 && average > allowed)
            endProbe (false, average, cost);
        else if (probeSamples < 16)
            return;
        else
            endProbe (average <= 0.94 * allowed, average, cost);
        return;
    }

    if (divider > 1 && cheapPaints == 0 && paintsSinceChange >= probeInterval)
    {
        savedDivider = divider;
        probeDivider = divider - 1;
        divider = probeDivider;
        probeSamples = 0;
        probeSum = 0.0;
    }
}
}  // namespace Wembrix::Hushwarden
