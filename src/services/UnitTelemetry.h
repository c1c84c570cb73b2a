// Crash-report upload behind the user's consent: once per process, recent crash reports that
// involve the plug-in's module are summarised and sent to the maker's service host, each at most
// once (its digest goes into a sent list).
#pragma once

#include "services/CrashSummary.h"

#include <juce_core/juce_core.h>

namespace Wembrix::Standalone
{
class StreamCanceller;

// Application data, "WEMBRIX", "Telemetry": the consent file and the sent list.
juce::File telemetryFolder();

// "consent.txt" holds "1" once trimmed.
bool telemetryConsentGiven();

// Replaces "consent.txt" with "1" or "0", creating the folder.
void writeTelemetryConsent (bool on);

// "Library/Logs/DiagnosticReports" under the home folder.
juce::File crashReportFolder();

class UnitTelemetry
{
public:
    // With consent and no send under way in the process, starts one background send of the unit's
    // crash reports; returns at once.
    static void maybeSend (const juce::String& unitTagLower, const juce::String& productTag,
                           const juce::String& version);

    // How often maybeSend was called in this process (diagnostics and tests).
    static int checkCount() noexcept;

    // Whether a send started by maybeSend is still under way.
    static bool isSending() noexcept;
};

// The upload body: "version", "os", "host", "arch", "exception", "frames", "sig", over several lines.
juce::String crashReportJson (const CrashSummary& summary, const juce::String& version, const juce::String& digest);

// Sends up to three reports not yet in the sent list; returns how many the server acknowledged.
int sendCrashReports (const juce::String& unitTagLower, const juce::String& moduleName, const juce::String& version,
                      StreamCanceller& canceller);
}  // namespace Wembrix::Standalone
