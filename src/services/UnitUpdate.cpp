// The update service's object, its status and its passes: manifest, rules and confirmation.
#include "services/UnitUpdate.h"

#include "platform/UpdatePlatform.h"
#include "services/ServerAnswers.h"
#include "services/ServiceSettings.h"
#include "services/ServiceTasks.h"
#include "services/VersionRules.h"
#include "shell/FxUnitProcessor.h"
#include "shell/UnitVocabulary.h"

namespace Wembrix::Standalone
{
namespace
{
// Incremented in each constructor and never decremented.
std::atomic<int> servicesCreated { 0 };

// The one failure message shared by every manifest that breaks a rule.
constexpr const char* safetyRules = "the update manifest did not meet the safety rules";

}  // namespace

// The thread is not started here; requestRun starts it.
UnitUpdate::UnitUpdate (juce::String tag, juce::String version, bool asks, Platform::UpdatePlatform& p)
    : juce::Thread ("wembrix-update"), unitTag (std::move (tag)), currentVersion (std::move (version)),
      asksFirst (asks), platform (p)
{
    servicesCreated.fetch_add (1);
}

UnitUpdate::~UnitUpdate()
{
    // Every blocking step of a pass ends once its stream is cancelled or the stop flag is seen, so
    // the host's thread never waits long here.
    stopFlag = true;
    // The stream is cancelled after the exit signal, so a request blocked in httpGet or
    // fetchPackage returns; stopThread then waits up to 4000 ms for run to end.
    signalThreadShouldExit();
    canceller.cancel();
    stopThread (4000);
}

int UnitUpdate::createdCount() noexcept { return servicesCreated.load(); }

UnitUpdate::StatusReport UnitUpdate::readStatus() const
{
    // Copied under the lock so a reader never sees fields from two different setStatus calls
    // mixed.
    const juce::ScopedLock sl (lock);
    return { status, availableVersion, notes, message };
}

void UnitUpdate::setStatus (int32_t newStatus, const juce::String& version, const juce::String& newNotes,
                            const juce::String& newMessage)
{
    const juce::ScopedLock sl (lock);
    // Status and message are always replaced, while an empty version or notes keeps the old value:
    // setStatus (checking, {}, {}, {}) keeps the offered version shown but clears the message.
    status = newStatus;
    message = newMessage;
    if (version.isNotEmpty())
        availableVersion = version;
    if (newNotes.isNotEmpty())
        notes = newNotes;
}

void UnitUpdate::requestRun()
{
    const auto current = readStatus();
    // The wait lets a finishing pass end first, because run's reset clears confirmedVersion when a
    // pass ends and would erase a confirmation stored before that.
    if (current.status == available && current.version.isNotEmpty())
    {
        if (isThreadRunning())
            waitForThreadToExit (500);
        const juce::ScopedLock sl (lock);
        confirmedVersion = current.version;
    }
    // A pass starts only when none is running; a call made while a pass still runs starts nothing.
    if (! isThreadRunning())
        startThread (juce::Thread::Priority::background);
}

juce::String UnitUpdate::manifestAddress() const
{
    // The tag "HUSHWARDEN" gives "/updates/hushwarden-windows.json" after the base address.
    return serviceBaseAddress() + "/updates/" + unitTag.toLowerCase() + "-windows.json";
}

UnitUpdate::HttpResult UnitUpdate::httpGet (const juce::String& address, int connectTimeoutMs, int overallLimitSeconds,
                                            juce::int64 byteCap, const juce::String& extraHeaders)
{
    HttpRequest request;
    request.address = address;
    request.connectTimeoutMs = connectTimeoutMs;
    // The limit is given in seconds and stored in milliseconds: 20 becomes 20000.
    request.overallLimitMs = overallLimitSeconds * 1000;
    request.byteCap = byteCap;
    request.extraHeaders = extraHeaders;
    // Uses the service's shared canceller, so the destructor's cancel ends this request.
    return httpFetch (request, canceller);
}

void UnitUpdate::run()
{
    // A confirmation holds for one pass only, however the pass ends.
    const struct ConfirmationReset
    {
        UnitUpdate& owner;
        // Runs when runPass returns by any path, so each confirmation serves one pass at most.
        ~ConfirmationReset()
        {
            const juce::ScopedLock sl (owner.lock);
            owner.confirmedVersion.clear();
        }
    } reset { *this };
    runPass();
}

void UnitUpdate::runPass()
{
    // Empty version and notes keep the last ones shown, while the message is cleared.
    setStatus (checking, {}, {}, {});
    const auto address = manifestAddress();
    // The manifest gets an 8 s connect timeout, a 20 s overall limit and a 64 KiB cap.
    const auto answer = httpGet (address, 8000, 20, 65536, {});
    // On shutdown the pass returns with the status left at checking.
    if (stopping())
        return;

    juce::String sentence;
    // On failure, readManifestAnswer puts the reason in sentence, which becomes the status
    // message.
    const auto manifest = readManifestAnswer (answer, sentence);
    if (! manifest)
    {
        setStatus (failed, {}, {}, sentence);
        return;
    }

    const auto version = textProperty (*manifest, "version");
    const auto package = textProperty (*manifest, "pkg");
    const auto digest = textProperty (*manifest, "sha256");
    const auto manifestNotes = textProperty (*manifest, "notes");

    // A version text of any other shape never reaches a file name, a command or the user.
    if (! isSafeVersionText (version))
    {
        // The empty version leaves the earlier availableVersion as it was, so the rejected text is
        // never stored.
        setStatus (failed, {}, {}, safetyRules);
        return;
    }
    if (! isValidManifestEntry (address, version, package, digest, currentVersion))
    {
        // A newer entry that fails the checks is reported as failed; one that is not newer, such
        // as the current version itself, means up to date.
        if (isNewerVersion (version, currentVersion))
            setStatus (failed, version, manifestNotes, safetyRules);
        else
            setStatus (upToDate, version, manifestNotes, {});
        return;
    }

    {
        const juce::ScopedLock sl (lock);
        // A version already handed to the installer in this process is reported ready again, with
        // its message cleared, instead of being downloaded again.
        if (pendingVersion.isNotEmpty() && pendingVersion == version)
        {
            status = ready;
            availableVersion = version;
            message.clear();
            return;
        }
    }

    bool confirmed = false;
    {
        const juce::ScopedLock sl (lock);
        // Read under the lock because requestRun writes confirmedVersion from another thread.
        confirmed = confirmedVersion == version;
    }
    // With asksFirst, the first pass stops at available; requestRun stores the confirmation, and
    // the next pass goes on to download.
    if (asksFirst && ! confirmed)
    {
        setStatus (available, version, manifestNotes, {});
        return;
    }

    setStatus (downloading, version, manifestNotes, {});
    // fetchPackage sets every later status: failed, installing or ready.
    fetchPackage (version, package, digest, manifestNotes);
}

namespace
{
// The services of the process end with the last share of its update service. All of them are told
// at once, so that their waits overlap.
void releaseServices (UnitUpdate* service)
{
    // Every task is told to stop before the service's destructor waits for its own thread, so all
    // the waits overlap; stopAll then joins the tasks.
    ServiceTasks::requestStopAll();
    delete service;
    ServiceTasks::stopAll();
}
}  // namespace

std::shared_ptr<UnitUpdate> startUnitUpdate (int kind, const juce::String& version)
{
    return startUnitUpdate (kind, version, Platform::systemUpdatePlatform());
}

std::shared_ptr<UnitUpdate> startUnitUpdate (int kind, const juce::String& version, Platform::UpdatePlatform& platform)
{
    const juce::String tag (DSP::unitKindName (kind));
    // asksFirst is true and the thread is left unstarted; the version text is combined with the
    // tag's test stage.
    auto* service = new UnitUpdate (tag, versionWithStage (version, testStageFor (tag)), true, platform);
    // The custom deleter makes the last share run releaseServices instead of a plain delete.
    return std::shared_ptr<UnitUpdate> (service, releaseServices);
}

void requestUpdateRun (FxUnitProcessor& processor)
{
    // A processor without an update service does nothing.
    if (auto* service = processor.getUpdateService())
        service->requestRun();
}
}  // namespace Wembrix::Standalone
