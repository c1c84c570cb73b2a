// The service host and publisher settings: built-in values from the build, one override.
#include "services/ServiceSettings.h"

#include "services/VersionRules.h"

#ifndef HUSH_SERVICE_URL
#define HUSH_SERVICE_URL ""
#endif
#ifndef HUSH_MAKER_URL
#define HUSH_MAKER_URL "https://www.wembrix.com"
#endif
#ifndef HUSH_EXPECTED_PUBLISHER
#define HUSH_EXPECTED_PUBLISHER "WEMBRIX"
#endif

namespace Wembrix::Standalone
{
namespace
{
juce::CriticalSection& settingsLock()
{
    static juce::CriticalSection lock;
    return lock;
}

juce::String& overrideAddress()
{
    static juce::String address;
    return address;
}

// Only an HTTPS address counts; the trailing slash goes so that paths join with one.
juce::String usableAddress (juce::String address)
{
    address = address.trim();
    if (! isHttpsUrl (address))
        return {};
    while (address.endsWithChar ('/'))
        address = address.dropLastCharacters (1);
    return address;
}
}  // namespace

juce::String serviceBaseAddress()
{
    const juce::ScopedLock sl (settingsLock());
    return usableAddress (overrideAddress().isNotEmpty() ? overrideAddress() : juce::String (HUSH_SERVICE_URL));
}

void setServiceBaseAddress (const juce::String& address)
{
    const juce::ScopedLock sl (settingsLock());
    overrideAddress() = address;
}

juce::String expectedPublisher() { return HUSH_EXPECTED_PUBLISHER; }

bool hasExpectedPublisher() { return expectedPublisher().isNotEmpty(); }

juce::String makerWebAddress() { return HUSH_MAKER_URL; }

juce::String cannotVerifyMessage()
{
    return "this build cannot verify update packages. get the update at " + makerWebAddress();
}
}  // namespace Wembrix::Standalone
