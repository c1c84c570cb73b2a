// The process-wide update service: one worker thread, shared by every processor, that reads the
// maker's manifest, offers a newer version and, once the user has said yes, downloads, checks and
// hands the installer over to run after the host has exited.
#pragma once

#include "services/ServiceHttp.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace Wembrix::Platform
{
class UpdatePlatform;
}

namespace Wembrix::Standalone
{
class FxUnitProcessor;

class UnitUpdate : public juce::Thread
{
public:
    enum Status : int32_t
    {
        idle = 0,
        checking = 1,
        downloading = 2,
        installing = 3,
        upToDate = 4,
        ready = 5,
        failed = 6,
        available = 7
    };

    using HttpResult = Standalone::HttpResult;

    // What the settings page shows, copied under the service's lock.
    struct StatusReport
    {
        int32_t status = idle;
        juce::String version, notes, message;
    };

    UnitUpdate (juce::String unitTag, juce::String currentVersion, bool asksFirst, Platform::UpdatePlatform& platform);
    ~UnitUpdate() override;

    StatusReport readStatus() const;
    void setStatus (int32_t status, const juce::String& version, const juce::String& notes,
                    const juce::String& message);

    // Confirms the offered version (status 7) and starts a pass unless one is running; otherwise
    // starts a new check.
    void requestRun();

    const juce::String& getUnitTag() const noexcept { return unitTag; }
    const juce::String& getCurrentVersion() const noexcept { return currentVersion; }

    // The manifest's address on the service host: "/updates/" + tag in lower case + "-windows.json".
    juce::String manifestAddress() const;

    HttpResult httpGet (const juce::String& address, int connectTimeoutMs, int overallLimitSeconds, juce::int64 byteCap,
                        const juce::String& extraHeaders);

    // How many services this process has created so far (diagnostics and tests).
    static int createdCount() noexcept;

private:
    void run() override;
    void runPass();
    void fetchPackage (const juce::String& version, const juce::String& packageAddress, const juce::String& digest,
                       const juce::String& notes);
    bool stopping() const { return threadShouldExit() || canceller.isCancelled(); }

    const juce::String unitTag, currentVersion;
    const bool asksFirst;
    Platform::UpdatePlatform& platform;

    juce::CriticalSection lock;
    int32_t status = idle;
    juce::String availableVersion, notes, message;
    juce::String confirmedVersion, pendingVersion;

    StreamCanceller canceller;
    std::atomic<bool> stopFlag { false };

    JUCE_DECLARE_NON_COPYABLE (UnitUpdate)
};

// A new service for the kind's unit tag ("HUSHWARDEN" for kind 14) that asks before it downloads;
// its thread is not started. When the last share goes, the service's thread and the services'
// background tasks are stopped and joined.
std::shared_ptr<UnitUpdate> startUnitUpdate (int kind, const juce::String& version);

// The same with another operating-system layer (tests).
std::shared_ptr<UnitUpdate> startUnitUpdate (int kind, const juce::String& version, Platform::UpdatePlatform& platform);

// The settings page's update action, whatever its caption.
void requestUpdateRun (FxUnitProcessor& processor);
}  // namespace Wembrix::Standalone
