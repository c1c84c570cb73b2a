// Crash-report sending behind the user's consent: the services subsystem's entry point as the
// processor sees it.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Standalone
{
class UnitTelemetry
{
public:
    // With the user's consent and no send under way in the process, starts one background send of
    // the unit's crash reports; returns at once. Without consent nothing happens.
    static void maybeSend (const juce::String& unitTagLower, const juce::String& productTag,
                           const juce::String& version);

    // How often maybeSend was called in this process (diagnostics and tests).
    static int checkCount() noexcept;
};
}  // namespace Wembrix::Standalone
