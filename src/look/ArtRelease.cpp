// The Reaper: a DeletedAtShutdown holding one cache's release.
#include "look/ArtRelease.h"

#include <juce_events/juce_events.h>

namespace Wembrix::StaticArt
{
namespace
{
// Reapers constructed and not yet destroyed; pendingReleases reads it.
int livingReapers = 0;

class Reaper : public juce::DeletedAtShutdown
{
public:
    Reaper (bool& flagToClear, std::function<void()> releaseToRun)
        : flag (&flagToClear), release (std::move (releaseToRun))
    {
        ++livingReapers;
    }

    ~Reaper() override
    {
        // The release runs before the flag is cleared. The next releaseAtShutdown after a shutdown
        // then registers anew.
        if (release)
            release();
        *flag = false;
        --livingReapers;
    }

private:
    bool* flag;
    std::function<void()> release;
};
}  // namespace

void releaseAtShutdown (bool& registered, std::function<void()> release)
{
    // True means a Reaper for this cache is still pending, so this release is dropped.
    if (registered)
        return;
    registered = true;
    // The Reaper keeps a pointer to registered, so the flag must outlive it.
    new Reaper (registered, std::move (release));  // owned by JUCE's shutdown list
}

int pendingReleases() { return livingReapers; }
}  // namespace Wembrix::StaticArt
