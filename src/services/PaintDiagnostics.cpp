// Paint diagnostic switches and files.
#include "services/PaintDiagnostics.h"

#include "platform/LocalFileWrite.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>

#if JUCE_WINDOWS
#include <process.h>
#else
#include <unistd.h>
#endif

namespace Wembrix::Hushwarden
{
juce::String processIdText()
{
#if JUCE_WINDOWS
    // The platform's process id is cast to int for the file names.
    return juce::String ((int) _getpid());
#else
    return juce::String ((int) ::getpid());
#endif
}

PaintDiagnostics::Sources PaintDiagnostics::systemSources()
{
    Sources s;
    s.home = [] { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); };
    s.environmentHas = [] (const char* name) { return std::getenv (name) != nullptr; };
    s.displayRate = [] (juce::Rectangle<int> bounds)
    {
        // The desktop's displays are only queried on the message thread; from any other thread the
        // rate is 0.
        if (! juce::MessageManager::existsAndIsCurrentThread())
            return 0.0;
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds);
        // A missing rate or one of 1 Hz or less gives 0; the negated comparison also turns a NaN
        // rate into 0.
        if (display == nullptr || ! display->verticalFrequencyHz.has_value() || ! (*display->verticalFrequencyHz > 1.0))
            return 0.0;
        return *display->verticalFrequencyHz;
    };
    return s;
}

PaintDiagnostics::PaintDiagnostics (Sources s) : sources (std::move (s)) {}

PaintDiagnostics& PaintDiagnostics::process()
{
    // Built on the first call, with the system sources, and shared by every later caller in the
    // process.
    static PaintDiagnostics shared;
    return shared;
}

void PaintDiagnostics::refresh (double nowMs, juce::Rectangle<int> screenBounds)
{
    // The first call always looks. After that, with a last look at 5000 ms, a call at 5800 is
    // skipped and one at 6001 looks again; a clock that runs backwards also skips.
    if (looked && ! (nowMs - lastLookMs > 1000.0))
        return;
    looked = true;
    lastLookMs = nowMs;

    const auto home = sources.home();
    // Either source turns a switch on; because both are read again on each look, deleting the file
    // turns it off at the next look unless the variable is set.
    statistics = sources.environmentHas ("WEM_PAINT_STATS") || home.getChildFile (".wembrix-paint-stats").exists();
    trace = sources.environmentHas ("WEM_PAINT_TRACE") || home.getChildFile (".wembrix-paint-trace").exists();
    const double hz = sources.displayRate (screenBounds);
    // The check repeats here so that test sources returning infinity or NaN still leave the rate
    // at 0.
    rate = std::isfinite (hz) && hz > 1.0 ? hz : 0.0;
}

juce::File PaintDiagnostics::paintLogFile() const
{
    // The process id keeps several running hosts from appending to the same file.
    return sources.home().getChildFile ("wembrix-hush-paint-" + processIdText() + ".log");
}

juce::File PaintDiagnostics::traceFile() const
{
    return sources.home().getChildFile ("wembrix-hush-trace-" + processIdText() + ".csv");
}

void PaintDiagnostics::appendPaintLog (const juce::String& text) const
{
    Platform::appendToFile (paintLogFile(), text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void PaintDiagnostics::appendTrace (const juce::String& line)
{
    // Once the cap is reached, every later line is dropped without touching the file.
    if (traceCapped)
        return;
    const auto file = traceFile();
    const auto bytes = (int64_t) line.getNumBytesAsUTF8();
    // With the 64 MiB cap of 67108864 bytes, a file of 67108800 bytes and a 100-byte line give
    // 67108900, so that line is dropped and the trace stops.
    if (file.getSize() + bytes > traceCapBytes)
    {
        traceCapped = true;
        // The notice goes to the paint log, not to the trace, so the trace file stays below the
        // cap.
        appendPaintLog ("[WEM_HUSH_PAINT] trace stopped: " + file.getFileName() + " reached its cap of "
                        + juce::String (traceCapBytes) + " bytes\r\n");
        return;
    }
    Platform::appendToFile (file, line.toRawUTF8(), (size_t) bytes);
}
}  // namespace Wembrix::Hushwarden
