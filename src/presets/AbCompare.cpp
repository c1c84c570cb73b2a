// The A/B action on slot 0. It runs on the message thread while the audio thread may process:
// the slot's fields are atomics, the work bands reach the audio thread through their hand-over
// (the push brackets every band with its sequence counter), and the parameter cache is refreshed
// after the push, so the next block's pull finds host and slot equal.
#include "presets/AbAlternate.h"
#include "shell/FxUnitProcessor.h"

namespace Wembrix::Standalone
{
void FxUnitProcessor::abCompare (bool copy)
{
    // The message thread's pull: the bands through their hand-over, hold times and the latency
    // report left to the audio thread.
    pullHostParametersForState();

    if (copy)
        Hushwarden::copySlotToAlt (rack, 0);
    else
        Hushwarden::swapSlotWithAlt (rack, 0);

    const bool gesture = hostPushGesture;
    hostPushGesture = true;
    pushStateToHost();
    hostPushGesture = gesture;

    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}
}  // namespace Wembrix::Standalone
