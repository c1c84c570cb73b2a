// Owned service task threads.
#include "services/ServiceTasks.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Wembrix::Standalone
{
// Runs its body once on its own thread and serves as that body's context; each task has its own
// canceller.
class ServiceTask final : public juce::Thread, public TaskContext
{
public:
    ServiceTask (const juce::String& name, std::function<void (TaskContext&)> b)
        : juce::Thread (name), body (std::move (b))
    {
    }

    // Destroying a task stops it and joins its thread, so it waits for the body to return.
    ~ServiceTask() override { stop(); }

    // True when the thread is asked to exit or the task's canceller was cancelled.
    bool shouldStop() const override { return threadShouldExit() || stream.isCancelled(); }
    StreamCanceller& canceller() override { return stream; }

    void requestStop()
    {
        // The exit flag reaches a body that polls shouldStop; the cancel ends a read that is
        // blocked.
        signalThreadShouldExit();
        stream.cancel();
    }

    void stop()
    {
        requestStop();
        // Every wait of a task ends once its stream is cancelled; the limit only guards a fault.
        stopThread (10000);
    }

private:
    void run() override { body (*this); }

    std::function<void (TaskContext&)> body;
    StreamCanceller stream;
};

namespace
{
struct Registry
{
    std::mutex lock;
    std::vector<std::unique_ptr<ServiceTask>> tasks;

    ~Registry() { stopAll(); }

    // Takes the tasks out under the lock; their threads are joined outside it.
    std::vector<std::unique_ptr<ServiceTask>> takeIf (bool onlyFinished)
    {
        std::vector<std::unique_ptr<ServiceTask>> taken;
        // The lock covers only the moving; the joins in the destructors or stop() of the taken
        // tasks run outside it, so a long join never blocks launch, requestStopAll or
        // runningCount.
        const std::lock_guard<std::mutex> guard (lock);
        for (auto it = tasks.begin(); it != tasks.end();)
        {
            if (! onlyFinished || ! (*it)->isThreadRunning())
            {
                taken.push_back (std::move (*it));
                it = tasks.erase (it);
            }
            else
            {
                ++it;
            }
        }
        return taken;
    }

    void stopAll()
    {
        // Every task is asked first so all wind down together, then each is joined; the wait is
        // near the slowest task rather than the sum of all.
        auto taken = takeIf (false);
        for (auto& task : taken)
            task->requestStop();
        for (auto& task : taken)
            task->stop();
    }
};

Registry& registry()
{
    // A function-local static whose destructor stops and joins any task still held at program end.
    static Registry r;
    return r;
}
}  // namespace

bool ServiceTasks::launch (const juce::String& threadName, std::function<void (TaskContext&)> body)
{
    auto& r = registry();
    // The returned tasks are destroyed at the end of this statement; their threads have already
    // ended, so the joins return promptly.
    r.takeIf (true);  // finished tasks are released here, joined outside the lock
    auto task = std::make_unique<ServiceTask> (threadName, std::move (body));
    // Starting and recording happen under one lock, so requestStopAll sees either no task or a
    // running, recorded one. A task whose thread fails to start is destroyed on return.
    const std::lock_guard<std::mutex> guard (r.lock);
    if (! task->startThread (juce::Thread::Priority::background))
        return false;
    r.tasks.push_back (std::move (task));
    return true;
}

void ServiceTasks::requestStopAll()
{
    auto& r = registry();
    const std::lock_guard<std::mutex> guard (r.lock);
    for (auto& task : r.tasks)
        task->requestStop();
}

void ServiceTasks::stopAll() { registry().stopAll(); }

int ServiceTasks::runningCount()
{
    auto& r = registry();
    const std::lock_guard<std::mutex> guard (r.lock);
    int n = 0;
    // Finished tasks not yet released by a later launch are not counted.
    for (auto& task : r.tasks)
        n += task->isThreadRunning() ? 1 : 0;
    return n;
}
}  // namespace Wembrix::Standalone
