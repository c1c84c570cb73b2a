// Bug report body, clipboard text and upload.
#include "services/BugReport.h"

#include "services/ServerAnswers.h"
#include "services/ServiceHttp.h"
#include "services/VersionRules.h"
#include "shell/FxUnitProcessor.h"
#include "shell/WorkBandAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <sstream>

namespace Wembrix::Standalone
{
namespace
{
// Counts characters, not bytes: a 5000-character text keeps its first 4000, and a shorter text
// comes back whole.
juce::String cutText (const juce::String& text) { return text.substring (0, maxBugTextLength); }

// The sample rate as the standard library writes a double by default ("48000", "88200.5").
juce::String defaultNumberText (double value)
{
    // The stream's default precision is six significant digits, so a rate such as 1234567.8 would
    // be written as "1.23457e+06"; a processor that was never prepared gives "0".
    std::ostringstream out;
    out << value;
    return out.str();
}
}  // namespace

BugReport bugReportFor (const FxUnitProcessor& processor)
{
    BugReport report;
    // The stage is looked up from the default unit, because the report was constructed just above
    // and unit has not been changed.
    report.version = versionWithStage (HUSH_VERSION_STRING, testStageFor (report.unit));
    report.host = juce::PluginHostType().getHostDescription();
    report.os = juce::SystemStats::getOperatingSystemName();
    report.cpu = juce::SystemStats::getCpuModel();
    report.sampleRate = processor.getSampleRate();
    // Only slot 0 of the rack is counted; a band counts when its frequency is strictly above 0, so
    // bands left at 0 Hz are not counted.
    for (int band = 0; band < DSP::workBandCount; ++band)
        if (DSP::workBand (processor.getRack(), 0, band).hz > 0.0f)
            ++report.bands;
    return report;
}

juce::String bugReportJson (const BugReport& report, const juce::String& text)
{
    // The var takes a reference to the object, so the object lives as long as root does and is not
    // deleted by hand.
    auto* object = new juce::DynamicObject();
    const juce::var root (object);
    object->setProperty ("unit", report.unit);
    object->setProperty ("version", report.version);
    object->setProperty ("host", report.host);
    object->setProperty ("os", report.os);
    object->setProperty ("cpu", report.cpu);
    object->setProperty ("sampleRate", report.sampleRate);
    object->setProperty ("bands", report.bands);
    object->setProperty ("text", cutText (text));
    // The second argument puts the JSON on one line; 15 is the number of decimal places used for
    // doubles such as sampleRate.
    return juce::JSON::toString (root, true, 15);
}

juce::String bugReportText (const BugReport& report, const juce::String& text)
{
    juce::String out;
    out << "WEMBRIX " << report.unit.toUpperCase() << " BUG REPORT\n"
        << "version: " << report.version << "\n"
        << "host: " << report.host << "\n"
        << "os: " << report.os << "\n"
        << "cpu: " << report.cpu << "\n"
        << "sample rate: " << defaultNumberText (report.sampleRate) << "\n"
        << "bands: " << juce::String (report.bands) << "\n"
        << "\n"
        << cutText (text) << "\n";
    return out;
}

int postBugReport (const BugReport& report, const juce::String& text, StreamCanceller& canceller)
{
    // With the default unit the path is "/report/hushwarden".
    const auto answer = postJsonToService ("/report/" + report.unit, bugReportJson (report, text), canceller);
    // A cut-off answer and a non-2xx status both return 0, the same value as an answer without a
    // usable id, so callers see all three the same way.
    if (! arrivedWhole (answer) || ! isSuccessStatus (answer.status))
        return 0;
    return reportIdOf (answer.body);
}
}  // namespace Wembrix::Standalone
