// Release of the look's process-wide caches at JUCE's shutdown, so a host that unloads and
// reloads the module finds them empty and refills them.
#pragma once

#include <functional>

namespace Wembrix::StaticArt
{
// Call at every use of a cache, with the cache's own registration flag. The first call (and the
// first after a shutdown) registers release to run when JUCE deletes its DeletedAtShutdown
// objects; later calls drop it. Message thread only.
void releaseAtShutdown (bool& registered, std::function<void()> release);

// Releases registered and not yet run (for diagnostics and tests).
int pendingReleases();
}  // namespace Wembrix::StaticArt
