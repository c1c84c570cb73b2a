// The process-wide side of the paint diagnostics: whether the paint statistics and the paint trace
// are switched on (an environment variable or a file in the home folder, looked at again at most
// once a second), the refresh rate of the editor's display, and the two files they append to.
// Message thread only.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

namespace Wembrix::Hushwarden
{
class PaintDiagnostics
{
public:
    // Where the switches and the display rate come from; tests replace them.
    struct Sources
    {
        std::function<juce::File()> home;
        std::function<bool (const char* name)> environmentHas;  // set at all, even to an empty value
        std::function<double (juce::Rectangle<int> screenBounds)> displayRate;  // Hz, 0 when unknown
    };

    // The real home folder, process environment and desktop displays.
    static Sources systemSources();

    explicit PaintDiagnostics (Sources sources = systemSources());

    // The instance every editor of the process shares.
    static PaintDiagnostics& process();

    // Looks at the switches and the display holding the bounds again when more than 1000 ms have
    // passed since the last look (or there was none).
    void refresh (double nowMs, juce::Rectangle<int> screenBounds);

    bool statisticsOn() const noexcept { return statistics; }
    bool traceOn() const noexcept { return trace; }
    double displayRate() const noexcept { return rate; }

    // "wembrix-hush-paint-<pid>.log" and "wembrix-hush-trace-<pid>.csv" in the home folder.
    juce::File paintLogFile() const;
    juce::File traceFile() const;

    // Appends text to the paint log (lines already end in CR LF); a failure is ignored.
    void appendPaintLog (const juce::String& text) const;
    // Appends one trace line unless the trace file would grow past the cap; the first refusal says
    // so in the paint log, and the trace stays stopped until the process ends.
    void appendTrace (const juce::String& line);

    int64_t traceCapBytes = int64_t (64) << 20;

private:
    Sources sources;
    bool statistics = false, trace = false;
    double rate = 0.0;
    double lastLookMs = 0.0;
    bool looked = false;
    bool traceCapped = false;
};

// The running process's id, as the diagnostic file names carry it.
juce::String processIdText();
}  // namespace Wembrix::Hushwarden
