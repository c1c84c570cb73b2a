// The services' threads against the processors' lifetime: instances share one service and one
// pass, the editor reads the status while a pass writes it, and once the last processor has gone
// no service thread is left, even with requests hanging on a slow server.
#include "services/BugReportForm.h"
#include "services/ServiceTasks.h"
#include "services/ServiceTestSupport.h"
#include "services/UnitTelemetry.h"
#include "services/UnitUpdate.h"
#include "shell/HushwardenProcessor.h"

#include <atomic>
#include <thread>

using namespace Wembrix;
using namespace Wembrix::Standalone;
using Testing::textRoute;

namespace
{
constexpr const char* manifestPath = "/updates/hushwarden-windows.json";

// Names of this process's threads that belong to the services ("wembrix-..."), from the kernel.
juce::StringArray serviceThreads()
{
    juce::StringArray names;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto name = task.getChildFile ("comm").loadFileAsString().trim();
        if (name.startsWith ("wembrix-"))
            names.add (name);
    }
    return names;
}

// Records what the framework logs meanwhile: a thread that did not end when asked is killed by
// force after its stop's time limit, with a line in the log.
class LogRecorder : public juce::Logger
{
public:
    LogRecorder() { juce::Logger::setCurrentLogger (this); }
    ~LogRecorder() override { juce::Logger::setCurrentLogger (nullptr); }

    bool saw (const juce::String& text) const
    {
        const juce::ScopedLock hold (lock);
        return lines.joinIntoString ("\n").contains (text);
    }

private:
    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock hold (lock);
        lines.add (message);
    }

    juce::CriticalSection lock;
    juce::StringArray lines;
};

// A detached thread leaves the kernel's list a moment after it has returned (a minute at most, a
// safety net for one that never does).
bool noServiceThreadWithin (int ms = 60000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (! serviceThreads().isEmpty())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (5);
    }
    return true;
}

using ServiceLifetime = Testing::ServiceTest;
}  // namespace

TEST_F (ServiceLifetime, ProcessorsShareOnePassAndOneCrashReportCheck)
{
    server.setRoute (manifestPath, textRoute (200, Testing::manifestJson ("1.0.3", "", ""), 300));
    const int checksBefore = UnitTelemetry::checkCount();
    {
        Hushwarden::HushwardenProcessor first, second;
        auto* service = first.getUpdateService();
        ASSERT_NE (service, nullptr);
        EXPECT_EQ (service, second.getUpdateService());
        EXPECT_TRUE (service->waitForThreadToExit (60000));
        EXPECT_EQ (service->readStatus().status, UnitUpdate::upToDate);
        EXPECT_EQ (UnitTelemetry::checkCount(), checksBefore + 1);
    }
    EXPECT_EQ (server.countOf ("GET", manifestPath), 1);
}

TEST_F (ServiceLifetime, DestroyingTheServiceDuringASlowReplyReturnsSoon)
{
    server.setRoute (manifestPath, textRoute (200, Testing::manifestJson ("1.0.3", "", ""), 30000));
    auto service = startUnitUpdate (DSP::FxRack::HUSHWARDEN, "1.0.3");
    service->requestRun();
    ASSERT_TRUE (Testing::dispatchUntil ([&] { return server.countOf ("GET", manifestPath) == 1; }));
    // The destructor cancels the request, so its thread ends without being killed at the stop's
    // time limit.
    const LogRecorder log;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    service.reset();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_FALSE (log.saw ("killing thread by force"));
    RecordProperty ("destroyMs", juce::String (elapsed, 1).toStdString());
    EXPECT_TRUE (noServiceThreadWithin());
}

TEST_F (ServiceLifetime, NoServiceThreadOutlivesTheLastProcessor)
{
    // Every request hangs: the manifest, the crash upload and the bug report.
    server.setRoute (manifestPath, textRoute (200, "{}", 30000));
    server.setRoute ("/crash/hushwarden", textRoute (200, "{\"ok\":true}", 30000));
    server.setRoute ("/report/hushwarden", textRoute (200, "{\"id\":1}", 30000));
    writeTelemetryConsent (true);
    const auto reports =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Library/Logs/DiagnosticReports");
    reports.createDirectory();
    const auto module = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    reports.getChildFile ("a.crash").replaceWithText ("Process: host [1]\n0  " + module + "  0x1234 f + 1\n");

    auto processor = std::make_unique<Hushwarden::HushwardenProcessor>();
    auto form = std::make_unique<BugReportForm>();
    form->text = "it hangs";
    form->sendBug (bugReportFor (*processor));
    ASSERT_TRUE (Testing::dispatchUntil (
        [&]
        {
            return server.countOf ("GET", manifestPath) == 1 && server.countOf ("POST", "/crash/hushwarden") == 1
                && server.countOf ("POST", "/report/hushwarden") == 1;
        }));
    EXPECT_GE (serviceThreads().size(), 3);

    // The editor goes first, as in a host, then the last processor.
    form.reset();
    const LogRecorder log;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    processor.reset();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_FALSE (log.saw ("killing thread by force"));
    RecordProperty ("releaseMs", juce::String (elapsed, 1).toStdString());
    EXPECT_TRUE (noServiceThreadWithin()) << serviceThreads().joinIntoString (", ");
    EXPECT_EQ (ServiceTasks::runningCount(), 0);
    EXPECT_FALSE (UnitTelemetry::isSending());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

TEST_F (ServiceLifetime, StatusIsReadWhilePassesWriteIt)
{
    server.setRoute (manifestPath,
                     textRoute (200,
                                Testing::manifestJson ("1.0.4", server.baseAddress() + "/p.exe",
                                                       juce::String::repeatedString ("c", 64))));
    auto service = startUnitUpdate (DSP::FxRack::HUSHWARDEN, "1.0.3");
    std::atomic<bool> done { false };
    std::thread reader (
        [&]
        {
            while (! done)
            {
                const auto s = service->readStatus();
                EXPECT_TRUE (s.status >= UnitUpdate::idle && s.status <= UnitUpdate::available);
            }
        });
    for (int i = 0; i < 4; ++i)
    {
        service->requestRun();
        EXPECT_TRUE (service->waitForThreadToExit (20000));
    }
    done = true;
    reader.join();
    // Offer, download (404 here), offer again, download again.
    EXPECT_EQ (service->readStatus().status, UnitUpdate::failed);
    EXPECT_EQ (service->readStatus().message, "the update server answered 404");
}
