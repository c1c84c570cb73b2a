// Where there is no code-signing check and no installer to start: every file reads as unsigned
// and nothing is ever launched.
#include "platform/UpdatePlatform.h"

#if ! JUCE_WINDOWS
#include <unistd.h>

namespace Wembrix::Platform
{
namespace
{
class StandInPlatform final : public UpdatePlatform
{
public:
    CodeSignature readCodeSignature (const juce::File&) override { return {}; }
    bool launchDetached (const juce::String&) override { return false; }
};
}  // namespace

UpdatePlatform& systemUpdatePlatform()
{
    static StandInPlatform platform;
    return platform;
}

juce::int64 currentProcessId() { return (juce::int64)::getpid(); }
}  // namespace Wembrix::Platform
#endif
