// Update service lifecycle.
#include "services/UnitUpdate.h"

#include "shell/UnitVocabulary.h"

namespace Wembrix::Standalone
{
namespace
{
std::atomic<int> servicesCreated { 0 };
}  // namespace

UnitUpdate::UnitUpdate (juce::String tag, juce::String v)
    : juce::Thread ("WEMBRIX update"), unitTag (std::move (tag)), version (std::move (v))
{
    servicesCreated.fetch_add (1);
}

UnitUpdate::~UnitUpdate()
{
    // An installation under way gets a minute to finish; otherwise the worker gets four seconds.
    signalThreadShouldExit();
    notify();
    stopThread (installing.load() ? 60000 : 4000);
}

int UnitUpdate::createdCount() noexcept { return servicesCreated.load(); }

void UnitUpdate::run()
{
    while (! threadShouldExit())
        wait (-1);
}

std::shared_ptr<UnitUpdate> startUnitUpdate (int kind, const juce::String& version)
{
    return std::make_shared<UnitUpdate> (juce::String (DSP::unitKindName (kind)), version);
}
}  // namespace Wembrix::Standalone
