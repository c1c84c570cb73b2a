// The factory bank table and the renditions of its rows.
#include "presets/FactoryBank.h"

#include "presets/BankRows.h"
#include "shell/FxRack.h"

#include <array>
#include <utility>

namespace Wembrix::Hushwarden
{
namespace
{
// One more than bankRows, because FRESH START sits at index 0 ahead of the table rows.
constexpr int bankSize = bankRowCount + 1;

constexpr const char* freshStartDescription =
    "The starting point: it listens where harshness lives -- a little more work around 5 kHz -- and leaves the "
    "lows under 600 Hz and the air above 16 kHz alone. NOT tuned for one source -- when a preset names your "
    "problem, start there instead.";

// Each instantiation fixes its row at compile time, so every bank row gets a plain function that
// fits PresetApplyFn, which cannot carry a row index.
template <size_t Row>
void applyBankRow (DSP::FxRack& rack, int slot)
{
    renderBankRow (bankRows[Row], rack, slot);
}

template <size_t... Rows>
std::array<FactoryPreset, bankSize> makeBank (std::index_sequence<Rows...>)
{
    // The pack expansion places bankRows[Rows] at index Rows + 1, behind FRESH START.
    return { {
        { freshStartName, "INIT", freshStartDescription, applyFreshStart },
        { bankRows[Rows].name, bankRows[Rows].category, bankRows[Rows].description, applyBankRow<Rows> }...,
    } };
}
}  // namespace

std::span<const FactoryPreset> factoryBank()
{
    static const auto rows = makeBank (std::make_index_sequence<bankRowCount> {});
    return rows;
}

const FactoryPreset* factoryPresetNamed (const char* name)
{
    // Linear walk in bank order; the first exact match wins, and a null name finds nothing.
    for (const auto& row : factoryBank())
        if (samePresetName (row.name, name))
            return &row;
    return nullptr;
}
}  // namespace Wembrix::Hushwarden
