// The BOOMRIG tone EQ: a pair of EQ engines, one with the low cut and one without, that hand over
// with a 0.2 s settling hold and a raised-cosine crossfade when LOW CUT switches on or off.
#include "units/BoomrigEngine.h"
#include "units/BoomrigEq.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
void BoomrigEngine::processToneEq (float* left, float* right, int n) noexcept
{
    auto& x = eqCrossfade;
    const uint8_t want = lowCut > 0.0f ? 1 : 0;
    // On first use engine 0 becomes active with the requested low-cut setting, and engine 1 is
    // given the opposite one.
    if (! x.eqReady)
    {
        x.eqActive = 0;
        x.eqHasLowCut = { want, (uint8_t) (1 - want) };
        x.eqFade = 0.0f;
        x.eqHold = 0;
        x.eqSwitching = 0;
        x.eqReady = 1;
    }
    const auto active = (size_t) x.eqActive, other = 1 - active;
    // A switch starts only when none is running. The idle engine takes the new setting, then waits
    // eqHoldLength samples before the fade.
    if (! x.eqSwitching && x.eqHasLowCut[active] != want)
    {
        x.eqSwitching = 1;
        x.eqHasLowCut[other] = want;
        x.eqHold = x.eqHoldLength;
        x.eqFade = 0.0f;
    }
    auto tableOf = [this, &x] (size_t engine) -> const CorvaneEQ::BandSet&
    { return eqBands[x.eqHasLowCut[engine] ? 1 : 0]; };

    if (! x.eqSwitching)
    {
        Boomrig::runEq (eq[active], left, right, n, tableOf (active), eqOptions);
        return;
    }

    // Both engines get the same input: the active one writes in place, the other writes into the
    // work buffers. Keeping both running lets the incoming engine settle during the hold.
    float* copyLeft = x.eqWork[0].data();
    float* copyRight = x.eqWork[1].data();
    std::copy (left, left + n, copyLeft);
    std::copy (right, right + n, copyRight);
    Boomrig::runEq (eq[active], left, right, n, tableOf (active), eqOptions);
    Boomrig::runEq (eq[other], copyLeft, copyRight, n, tableOf (other), eqOptions);
    // If LOW CUT flips back mid-switch, the fade runs down to 0 and the switch ends with the
    // active engine unchanged.
    const bool towardsOther = x.eqHasLowCut[other] == want;
    for (int i = 0; i < n; ++i)
    {
        if (towardsOther)
        {
            if (x.eqHold > 0)
                --x.eqHold;
            else
                x.eqFade = Boomrig::rampStep (x.eqFade, true, x.eqFadeLength);
        }
        else
        {
            x.eqFade = Boomrig::rampStep (x.eqFade, false, x.eqFadeLength);
        }
        if (x.eqFade >= 1.0f)
        {
            left[i] = copyLeft[i];
            right[i] = copyRight[i];
        }
        else if (x.eqFade > 0.0f)
        {
            // Raised cosine: the weight is 0 at fade 0, 0.5 at 0.5 and 1 at 1.
            const float c = 0.5f - 0.5f * std::cos (3.14159265f * x.eqFade);
            left[i] += (copyLeft[i] - left[i]) * c;
            right[i] += (copyRight[i] - right[i]) * c;
        }
    }
    if (x.eqFade >= 1.0f)
    {
        // Once fully faded, the other engine becomes active and the fade resets for the next
        // switch.
        x.eqActive = (int32_t) other;
        x.eqFade = 0.0f;
        x.eqSwitching = 0;
    }
    else if (x.eqFade <= 0.0f && ! towardsOther)
    {
        x.eqSwitching = 0;
    }
}
}  // namespace Wembrix::DSP
