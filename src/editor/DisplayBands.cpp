// Display bands following the processor's work bands.
#include "editor/DisplayBands.h"

#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// Durations on the UI clock in ms: a glide toward new band values, a fade in for a band that
// appears, a fade out for one that goes. The birth guard keeps a band's birth time from being
// restarted when the band appears again within 105 ms of the last birth.
constexpr double glideMs = 200.0;
constexpr double fadeInMs = 220.0;
constexpr double fadeOutMs = 180.0;
constexpr double birthGuardMs = 105.0;

// Advances a running glide. t is the share of the 200 ms gone since glideStart. At t >= 1 the
// shown values take the target, and glideStart -1 ends the glide. Before that, hz glides
// geometrically: 100 Hz to 400 Hz at e = 0.5 shows 100 x 4^0.5 = 200 Hz. The amount glides in dB,
// the width glides linearly, and shape, target and on take the target at once.
void glideStep (DisplayBand& r, double now)
{
    const double t = (now - r.glideStart) / glideMs;
    if (t >= 1.0)
    {
        r.shown = r.to;
        r.glideStart = -1.0;
        return;
    }
    const float e = DSP::ease (1, t);
    auto& s = r.shown;
    // A zero or negative hz at either end rules out the ratio, so hz takes the target at once.
    s.hz = r.from.hz > 0.0f && r.to.hz > 0.0f ? r.from.hz * std::pow (r.to.hz / r.from.hz, e) : r.to.hz;
    // The weights go through dB and back, so the amount moves evenly in dB rather than in weight.
    const float da = DSP::weightToAmountDb (r.from.weight);
    const float db = DSP::weightToAmountDb (r.to.weight);
    s.weight = DSP::amountDbToWeight (da + (db - da) * e);
    s.width = r.from.width + (r.to.width - r.from.width) * e;
    s.shape = r.to.shape;
    s.target = r.to.target;
    s.on = r.to.on;
}

// The direction comes from the presence ends; equal ends count as fading in. A fade in lasts 220
// ms and a fade out 180 ms. At t >= 1 the presence takes its end, and presenceStart -1 stops
// further steps.
void presenceStep (DisplayBand& r, double now)
{
    const bool fadingIn = r.presenceTo >= r.presenceFrom;
    const double t = (now - r.presenceStart) / (fadingIn ? fadeInMs : fadeOutMs);
    if (t >= 1.0)
    {
        r.presence = r.presenceTo;
        r.presenceStart = -1.0;
        return;
    }
    r.presence = r.presenceFrom + (r.presenceTo - r.presenceFrom) * DSP::ease (fadingIn ? 1 : 2, t);
}

// A band counts as present while hz > 0. The first call fills the record from the band with no
// animation and returns. Later calls handle an appearance or removal first, then choose between
// glide and jump, then step the glide and the fade at this frame's time.
void syncOne (DisplayBand& r, const DSP::WorkBand& band, bool isActiveBand, const DisplayBandFrame& frame,
              double& birth)
{
    const double now = frame.now;
    const bool active = band.hz > 0.0f;
    if (! r.initialised)
    {
        r.to = r.from = r.shown = band;
        r.glideStart = -1.0;
        r.presenceStart = -1.0;
        r.presence = active ? 1.0f : 0.0f;
        r.wasActive = active;
        r.initialised = true;
        return;
    }

    // A band that appears starts at its new values, not gliding from stale ones. Inside the glide
    // window the presence fades from its present value, so a reversed fade continues from where it
    // stands. Outside the window it snaps to 0 or 1.
    if (active != r.wasActive)
    {
        r.wasActive = active;
        if (active)
        {
            r.to = r.from = r.shown = band;
            r.glideStart = -1.0;
        }
        if (frame.glideWindow)
        {
            r.presenceFrom = r.presence;
            r.presenceStart = now;
            r.presenceTo = active ? 1.0f : 0.0f;
            if (active && ! (birth >= 0.0 && now - birth < birthGuardMs))
                birth = now;
        }
        else
        {
            r.presence = active ? 1.0f : 0.0f;
            r.presenceStart = -1.0;
        }
    }

    // An inactive band keeps its last values and fades where it was shown; a glide cut short by
    // the removal ends there, or it would keep the frames coming for ever.
    if (! active)
    {
        r.glideStart = -1.0;
    }
    else
    {
        const bool same = band == r.to;
        // Only a band that is not being dragged, inside the editor's change window, glides. A new
        // target restarts the glide from the shown values. An unchanged target leaves a running
        // glide alone.
        if (! isActiveBand && frame.glideWindow)
        {
            if (! same)
            {
                r.from = r.shown;
                r.to = band;
                r.glideStart = now;
            }
        }
        else if (! (r.glideStart >= 0.0 && ! isActiveBand && same))
        {
            r.to = r.shown = band;
            r.glideStart = -1.0;
        }
        if (r.glideStart >= 0.0)
            glideStep (r, now);
    }

    if (r.presenceStart >= 0.0)
        presenceStep (r, now);
}
}  // namespace

// activeBand -1 matches no index, so then every band may glide.
void syncDisplayBands (DisplayBands8& records, const WorkBands8& bands, const DisplayBandFrame& frame,
                       std::array<BandAnimations, DSP::workBandCount>& animations)
{
    for (int i = 0; i < DSP::workBandCount; ++i)
        syncOne (records[(size_t) i], bands[(size_t) i], i == frame.activeBand, frame, animations[(size_t) i].birth);
}

// Out of range gives the default band, and a record not yet filled gives the processor's band. !(p
// > 0) also catches a NaN presence, giving the empty band.
DSP::WorkBand displayBand (const DisplayBands8& records, int band, const WorkBands8& bands)
{
    if (band < 0 || band >= DSP::workBandCount)
        return {};
    const auto& r = records[(size_t) band];
    if (! r.initialised)
        return bands[(size_t) band];
    const float p = r.presence;
    if (! (p > 0.0f))
        return {};
    auto shown = r.shown;
    if (p < 1.0f)
    {
        // Partial presence scales the amount in dB: 6 dB at presence 0.5 shows 3 dB. A cut that is
        // fading out slides its hz toward minHz (low cut) or maxHz (other cuts) geometrically,
        // with s = 1 - p / presenceFrom. At p at half of presenceFrom the slide covers half the
        // log distance, and a zero presenceFrom puts it at the edge. A cut fading in keeps its hz.
        if (! shown.isCutShape())
            shown.weight = DSP::amountDbToWeight (DSP::weightToAmountDb (shown.weight) * p);
        else if (! r.wasActive && shown.hz > 0.0f)
        {
            const float edge = shown.shape == DSP::WorkBand::lowCut ? BandGeometry::minHz : BandGeometry::maxHz;
            const float s = r.presenceFrom > 0.0f ? std::clamp (1.0f - p / r.presenceFrom, 0.0f, 1.0f) : 1.0f;
            shown.hz *= std::pow (edge / shown.hz, s);
        }
    }
    return shown;
}

juce::Point<float> bandDotPosition (float width, const DisplayBands8& records, int band, const WorkBands8& bands)
{
    return BandGeometry::handlePosition (width, displayBand (records, band, bands));
}
}  // namespace Wembrix::Hushwarden
