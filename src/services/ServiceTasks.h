// The short-lived background work of the services (crash-report and bug-report sending): each
// task runs on its own named thread that this registry owns, so that the last processor can end
// and join every one of them before the module may be unloaded.
#pragma once

#include "services/ServiceHttp.h"

#include <functional>

namespace Wembrix::Standalone
{
class ServiceTask;

// What a task's body sees of its thread: whether to stop, and the canceller for its requests.
class TaskContext
{
public:
    virtual ~TaskContext() = default;
    virtual bool shouldStop() const = 0;
    virtual StreamCanceller& canceller() = 0;
};

namespace ServiceTasks
{
// Starts the body on a new thread with the given name; false when no thread could be started.
bool launch (const juce::String& threadName, std::function<void (TaskContext&)> body);

// Asks every running task to stop and cancels its request, without waiting.
void requestStopAll();

// Asks every running task to stop, cancels its request and waits for its thread to end.
void stopAll();

// Tasks whose threads have not yet ended.
int runningCount();
}  // namespace ServiceTasks
}  // namespace Wembrix::Standalone
