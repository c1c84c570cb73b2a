// The host parameter by text id.
#include "shell/FindParameter.h"

namespace Wembrix::Hushwarden
{
juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    // Scans in the processor's parameter order and skips anything that is not a ranged parameter;
    // the first id match wins.
    for (auto* candidate : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (candidate);
            ranged != nullptr && ranged->getParameterID() == id)
            return ranged;
    // Null when no ranged parameter has the id.
    return nullptr;
}
}  // namespace Wembrix::Hushwarden
