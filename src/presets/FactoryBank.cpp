// The factory bank table.
#include "presets/FactoryBank.h"

#include "shell/FxRack.h"

namespace Wembrix::Hushwarden
{
namespace
{
void applyFreshStart (DSP::FxRack&, int) {}
} // namespace

std::span<const FactoryPreset> factoryBank()
{
    static const FactoryPreset rows[] = {
        { "FRESH START", "INIT", "", applyFreshStart },
    };
    return rows;
}
} // namespace Wembrix::Hushwarden
