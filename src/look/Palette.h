// The old look's seven palette colours, chosen per editor from the WEM_HUSH_PALETTE variable.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
struct Palette
{
    juce::Colour panel, panelShade1, panelShade2, text, accent, accentDeep, dim;
    const char* name;
};

// The palette the environment selects; read once per editor, in its constructor.
Palette makePalette();

// The palette for a value of WEM_HUSH_PALETTE (nullptr when unset): unset or 1 ICE, 2 or more
// CHROME, anything else (0, negative, not a number, empty) SILVER.
Palette paletteForSetting (const char* setting);
}  // namespace Wembrix::UI
