// Crash reports reduced to what is uploaded: system, process, architecture, exception and the
// crashing thread's top frames, from the two report formats the system writes.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Standalone
{
struct CrashSummary
{
    bool valid = false;  // the plug-in's module is among the crashing frames
    juce::String os, host, arch, exception, frames;
};

// A JSON crash report: a one-line JSON header, a line feed, then a JSON body. A body that is not
// JSON is read as a text report instead.
CrashSummary summariseIpsReport (const juce::String& text, const juce::String& moduleName);

// A plain-text crash report.
CrashSummary summariseCrashText (const juce::String& text, const juce::String& moduleName);
}  // namespace Wembrix::Standalone
