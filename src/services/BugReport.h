// The bug report: what is sent with the user's text, its upload body and its clipboard form,
// and the upload itself.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Standalone
{
class FxUnitProcessor;
class StreamCanceller;

struct BugReport
{
    juce::String unit = "hushwarden";
    juce::String version;
    juce::String host, os, cpu;
    double sampleRate = 0.0;
    int32_t bands = 0;  // work bands of slot 0 with a frequency above 0
    int32_t id = 0;  // the number the server gave the report; 0 when it gave none
};

// Longest user text sent or copied, in characters.
constexpr int maxBugTextLength = 4000;

// A report of the processor's setting: version, host, system, processor, rate and bands in use.
BugReport bugReportFor (const FxUnitProcessor& processor);

// One line of JSON: "unit", "version", "host", "os", "cpu", "sampleRate", "bands", "text".
juce::String bugReportJson (const BugReport& report, const juce::String& text);

// The whole report as the user may paste it elsewhere.
juce::String bugReportText (const BugReport& report, const juce::String& text);

// Posts the report to the service host; the id from a 2xx answer whose "id" is a positive
// integer, else 0.
int postBugReport (const BugReport& report, const juce::String& text, StreamCanceller& canceller);
}  // namespace Wembrix::Standalone
