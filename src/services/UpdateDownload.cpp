// The package steps of an update pass: download to disk under the cap, digest, file, signature
// and the installer's hand-over.
#include "platform/UpdatePlatform.h"
#include "services/ServiceSettings.h"
#include "services/UnitUpdate.h"
#include "services/UpdatePackage.h"

namespace Wembrix::Standalone
{
namespace
{
constexpr const char* notArrived = "the download did not arrive";
constexpr const char* writeFailed = "could not write the update to disk";
constexpr juce::int64 packageCap = 536870912;
constexpr juce::int64 smallestPackage = 1024;
}  // namespace

void UnitUpdate::fetchPackage (const juce::String& version, const juce::String& packageAddress,
                               const juce::String& digest, const juce::String& manifestNotes)
{
    const auto fail = [&] (const juce::String& sentence) { setStatus (failed, version, manifestNotes, sentence); };

    // The body goes straight to disk, next to where the package will lie, and takes the package's
    // name only once its size and digest are right.
    const auto file = packageFileFor (unitTag, version);
    const auto partial = file.getSiblingFile (file.getFileName() + ".part");
    if (! file.getParentDirectory().createDirectory())
        return fail (writeFailed);

    HttpResult answer;
    {
        partial.deleteFile();
        // Unbuffered: a buffered stream's last flush drops a short write (a full disk) unseen, and
        // the cut-off file would then fail its digest instead of being reported as not written.
        juce::FileOutputStream out (partial, 0);
        if (! out.openedOk())
            return fail (writeFailed);
        HttpRequest request;
        request.address = packageAddress;
        request.connectTimeoutMs = 30000;
        request.overallLimitMs = 600 * 1000;
        request.byteCap = packageCap;
        answer = httpFetch (request, canceller, &out);
        out.flush();
        if (out.getStatus().failed())
            answer.sinkFailed = true;
    }

    // A pass cut short by shutdown leaves the status as it was.
    const auto sentence = [&]() -> juce::String
    {
        if (! answer.ok)
            return notArrived;
        if (! isSuccessStatus (answer.status))
            return "the update server answered " + juce::String (answer.status);
        if (answer.sinkFailed)
            return writeFailed;
        if (answer.timedOut || answer.tooLarge || answer.bodySize < smallestPackage)
            return notArrived;
        if (! fileMatchesDigest (partial, digest, &stopFlag))
            return "the download did not match its checksum";
        if (! partial.moveFileTo (file))
            return writeFailed;
        return {};
    }();
    if (sentence.isNotEmpty() || stopping())
    {
        partial.deleteFile();
        if (! stopping())
            fail (sentence);
        return;
    }

    const auto verdict = verifyUpdateSignature (platform, file, expectedPublisher());
    if (! verdict.ok)
    {
        file.deleteFile();
        return fail ("the update is not signed by wembrix: " + verdict.message);
    }

    setStatus (installing, version, manifestNotes, {});
    if (! launchInstaller (platform, installerCommand (Platform::currentProcessId(), file)))
    {
        file.deleteFile();
        return fail ("could not start the installer");
    }
    {
        const juce::ScopedLock sl (lock);
        pendingVersion = version;
    }
    setStatus (ready, version, manifestNotes, "installs when you close your daw");
}
}  // namespace Wembrix::Standalone
