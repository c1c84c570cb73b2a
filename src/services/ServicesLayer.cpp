// The services' part of every new processor: the process-wide update service with the unit's crash
// reports, and the switch files. Installed as the program starts; the build links this file into
// every program that links the services (the linker is told to keep hushwardenServicesLayer).
#include "services/SwitchFiles.h"
#include "services/UnitTelemetry.h"
#include "services/UnitUpdate.h"
#include "shell/HushwardenProcessor.h"
#include "shell/ProcessorLayers.h"
#include "shell/UnitVocabulary.h"

extern "C" void hushwardenServicesLayer() {}

namespace Wembrix::Standalone
{
namespace
{
juce::String lowerUnitTag (int kind)
{
    using Type = DSP::FxRack::Type;
    if (kind == Type::HUSHWARDEN)
        return "hushwarden";
    if (kind == Type::BOOMRIG)
        return "boomrig";
    return juce::String (DSP::unitKindName (kind)).toLowerCase();
}

std::shared_ptr<UnitUpdate> startUpdateService (int kind, const char* versionText)
{
    auto update = startUnitUpdate (kind, versionText);
    if (! update->isThreadRunning())
        update->startThread (juce::Thread::Priority::background);
    UnitTelemetry::maybeSend (lowerUnitTag (kind), "HUSHWARDEN", versionText);
    return update;
}

void readSwitchFiles (Hushwarden::HushwardenProcessor& processor)
{
    using namespace Hushwarden;
    // Later readers may change what earlier ones set, so the order is fixed.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    readListeningSwitches (processor);
    readBandLawSwitch (processor, home);
    readGestureSwitch (processor, home);
    readHostWritesSwitch (processor, home);
    readUnmaskSwitch (processor, home);
    readResearchSwitches (processor, home);
}

const bool servicesLayerInstalled = []
{
    auto& layers = processorLayers();
    layers.startUpdateService = startUpdateService;
    layers.readSwitchFiles = readSwitchFiles;
    return true;
}();
}  // namespace
}  // namespace Wembrix::Standalone
