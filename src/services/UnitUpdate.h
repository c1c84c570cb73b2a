// The process-wide update service: the services subsystem's entry point as the processor sees it.
// One instance per process while any processor lives; its worker runs at background priority.
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace Wembrix::Standalone
{
class UnitUpdate : public juce::Thread
{
public:
    explicit UnitUpdate (juce::String unitTag, juce::String version);
    ~UnitUpdate() override;

    const juce::String& getUnitTag() const noexcept { return unitTag; }

    // How many services this process has created so far (diagnostics and tests).
    static int createdCount() noexcept;

private:
    void run() override;

    juce::String unitTag, version;
    std::atomic<bool> installing { false };
};

// Creates a new service for the kind's unit tag ("HUSHWARDEN" for kind 14); its thread is not
// started.
std::shared_ptr<UnitUpdate> startUnitUpdate (int kind, const juce::String& version);
}  // namespace Wembrix::Standalone
