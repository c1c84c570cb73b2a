// Crash-report consent check and send.
#include "services/UnitTelemetry.h"

#include <atomic>

namespace Wembrix::Standalone
{
namespace
{
std::atomic<int> checks { 0 };
}  // namespace

void UnitTelemetry::maybeSend (const juce::String&, const juce::String&, const juce::String&) { checks.fetch_add (1); }

int UnitTelemetry::checkCount() noexcept { return checks.load(); }
}  // namespace Wembrix::Standalone
