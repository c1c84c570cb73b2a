// Consent, crash report selection and upload.
#include "services/UnitTelemetry.h"

#include "platform/LocalFileRead.h"
#include "platform/LocalFileWrite.h"
#include "services/ServerAnswers.h"
#include "services/ServiceTasks.h"
#include "services/UpdatePackage.h"
#include "shell/Utf8Text.h"

#include <atomic>
#include <cstdio>

namespace Wembrix::Standalone
{
namespace
{
// Counts every maybeSend call, including calls without consent and calls made while a send is
// running.
std::atomic<int> checks { 0 };
// Allows one send at a time per process: set by exchange in maybeSend, and cleared when the task
// ends or cannot be launched.
std::atomic<bool> inFlight { false };

constexpr int maxReportsPerRun = 3;
// Used both as the read limit and as the file-size bound in sendCrashReports.
constexpr size_t maxReportBytes = 4 * 1024 * 1024;

// Holds the digest of each acknowledged report, one per line ending in CR LF.
juce::File sentList() { return telemetryFolder().getChildFile ("sent.txt"); }

// A local text file (ours, which the user may have edited, or a crash report): a regular file read
// within the report cap, and only when it is well-formed UTF-8; empty otherwise.
juce::String readCappedText (const juce::File& file)
{
    // Any status other than ok, including a file over the cap, gives empty text.
    const auto read = Platform::readLocalFile (file, maxReportBytes);
    return read.ok() ? utf8Text (read.bytes.getData(), read.bytes.getSize()) : juce::String();
}

// A substring test over the whole list; an unreadable list reads as empty, so every report then
// counts as not yet sent.
bool alreadySent (const juce::String& digest) { return readCappedText (sentList()).contains (digest); }

// The report files to look at, in the order they are tried: ".ips", then ".crash", each by name.
juce::Array<juce::File> candidateReports (const juce::File& folder)
{
    juce::Array<juce::File> all;
    // Only the folder itself is searched, symlinks are not followed, and each pattern's files are
    // sorted before being appended, so every ".ips" comes before any ".crash".
    for (const auto* pattern : { "*.ips", "*.crash" })
    {
        auto files = folder.findChildFiles (juce::File::findFiles, false, pattern, juce::File::FollowSymlinks::no);
        files.sort();
        all.addArray (files);
    }
    return all;
}

bool postCrashReport (const juce::String& unitTagLower, const juce::String& body, StreamCanceller& canceller)
{
    // The path uses the lower-case unit tag; the result is true only when the answer arrived whole
    // and acknowledges the report.
    const auto answer = postJsonToService ("/crash/" + unitTagLower, body, canceller);
    return arrivedWhole (answer) && isAcknowledged (answer.body);
}
}  // namespace

juce::File telemetryFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("WEMBRIX")
        .getChildFile ("Telemetry");
}

// trim lets "1" followed by a line end count; a missing, unreadable or other file means no
// consent.
bool telemetryConsentGiven() { return readCappedText (telemetryFolder().getChildFile ("consent.txt")).trim() == "1"; }

void writeTelemetryConsent (bool on)
{
    const auto folder = telemetryFolder();
    // The folder's and the file's results are both ignored, so a failed write leaves consent as
    // the old file says.
    folder.createDirectory();
    Platform::replaceFileWithText (folder.getChildFile ("consent.txt"), on ? "1" : "0");
}

juce::File crashReportFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile ("Library/Logs/DiagnosticReports");
}

void UnitTelemetry::maybeSend (const juce::String& unitTagLower, const juce::String& productTag,
                               const juce::String& version)
{
    // Counted before the consent check, so checkCount also includes calls that send nothing.
    checks.fetch_add (1);
    if (! telemetryConsentGiven())
        return;
    // exchange sets the flag and returns its old value: a second caller during a send sees true
    // and returns, leaving the flag set for the running task.
    if (inFlight.exchange (true))
        return;
    auto moduleName = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    // When the executable's name is empty, the product tag is the text a report must contain
    // instead.
    if (moduleName.isEmpty())
        moduleName = productTag;
    // The strings are captured by value, so the task keeps its own copies after this call returns.
    const bool started =
        ServiceTasks::launch ("wembrix-crash",
                              [unitTagLower, moduleName, version] (TaskContext& task)
                              {
                                  sendCrashReports (unitTagLower, moduleName, version, task.canceller());
                                  // Cleared on the task thread once the send ends, whatever the
                                  // count.
                                  inFlight = false;
                              });
    // A failed launch clears the flag so that a later call can try again.
    if (! started)
        inFlight = false;
}

int UnitTelemetry::checkCount() noexcept { return checks.load(); }

bool UnitTelemetry::isSending() noexcept { return inFlight.load(); }

juce::String crashReportJson (const CrashSummary& summary, const juce::String& version, const juce::String& digest)
{
    auto* object = new juce::DynamicObject();
    // The var takes the object's reference count, so root owns it and frees it on return.
    const juce::var root (object);
    object->setProperty ("version", version);
    object->setProperty ("os", summary.os);
    object->setProperty ("host", summary.host);
    object->setProperty ("arch", summary.arch);
    object->setProperty ("exception", summary.exception);
    object->setProperty ("frames", summary.frames);
    object->setProperty ("sig", digest);
    // false spreads the JSON over several lines, and 15 is the most decimal places written for
    // numbers.
    return juce::JSON::toString (root, false, 15);
}

int sendCrashReports (const juce::String& unitTagLower, const juce::String& moduleName, const juce::String& version,
                      StreamCanceller& canceller)
{
    const auto folder = crashReportFolder();
    // Without the folder nothing is read and 0 is returned.
    if (! folder.isDirectory())
        return 0;

    // Reports last modified more than 14 days before now are skipped.
    const auto cutOff = juce::Time::getCurrentTime() - juce::RelativeTime::days (14);
    int sent = 0;
    for (const auto& file : candidateReports (folder))
    {
        // Checked before each file: the loop stops after three acknowledged sends or on
        // cancellation, and skipped files do not count.
        if (sent >= maxReportsPerRun || canceller.isCancelled())
            break;
        // The size is checked before reading; a file of exactly maxReportBytes is still read.
        if (file.getLastModificationTime() < cutOff || file.getSize() > (juce::int64) maxReportBytes)
            continue;
        const auto text = readCappedText (file);
        // Empty text from an unreadable or malformed file never contains the name, so such a file
        // is skipped too.
        if (! text.contains (moduleName))
            continue;

        // The file extension picks the parser: ".ips" or the plain crash text.
        const auto summary = file.hasFileExtension ("ips") ? summariseIpsReport (text, moduleName)
                                                           : summariseCrashText (text, moduleName);
        if (! summary.valid || summary.frames.isEmpty())
            continue;
        // The digest covers the whole UTF-8 text, so the same report found again on a later run
        // matches its line in the sent list.
        const auto digest = sha256Hex (text.toRawUTF8(), text.getNumBytesAsUTF8());
        if (alreadySent (digest))
            continue;

        // An unacknowledged post is neither recorded nor counted, so a later run tries that report
        // again.
        if (! postCrashReport (unitTagLower, crashReportJson (summary, version, digest), canceller))
            continue;
        telemetryFolder().createDirectory();
        const auto line = digest + "\r\n";
        // Appended only after acknowledgement, ending in CR LF like every other line in the list.
        Platform::appendToFile (sentList(), line.toRawUTF8(), line.getNumBytesAsUTF8());
        std::fprintf (stderr, "[WEMBRIX] sent an anonymous crash report (%s, %s)\n", summary.exception.toRawUTF8(),
                      file.getFileName().toRawUTF8());
        ++sent;
    }
    return sent;
}
}  // namespace Wembrix::Standalone
