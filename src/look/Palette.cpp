// Palette table and the WEM_HUSH_PALETTE reading.
#include "look/Palette.h"

#include <cctype>
#include <cstdlib>

namespace Wembrix::UI
{
namespace
{
// Plain numbers, so a palette made during static initialisation elsewhere is complete.
struct PaletteRow
{
    juce::uint32 panel, panelShade1, panelShade2, text, accent, accentDeep, dim;
    const char* name;
};

constexpr PaletteRow ice { 0xff15181b, 0xff232629, 0xff212427, 0xffc6c9c5, 0xffc4ecf2, 0xff7fa3a8, 0xff45575a, "ICE" };
constexpr PaletteRow chrome { 0xff151719, 0xff1e2123, 0xff2a2d30, 0xffc6c9c5,
                              0xffeef2f4, 0xffc4cacd, 0xff858c91, "CHROME" };
constexpr PaletteRow silver { 0xff171819, 0xff1f2022, 0xff2a2b2d, 0xffc6c9c5,
                              0xffd8dbdd, 0xffb5b8ba, 0xff7f8487, "SILVER" };

Palette paletteOf (const PaletteRow& r)
{
    return { juce::Colour (r.panel),  juce::Colour (r.panelShade1), juce::Colour (r.panelShade2), juce::Colour (r.text),
             juce::Colour (r.accent), juce::Colour (r.accentDeep),  juce::Colour (r.dim),         r.name };
}

// Leading white space, an optional sign, then digits up to the first other character; 0 when the
// text does not start so. Saturates instead of overflowing, which keeps the sign's meaning.
long long leadingInteger (const char* text)
{
    while (std::isspace ((unsigned char) *text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    long long value = 0;
    for (; std::isdigit ((unsigned char) *text); ++text)
        value = value < 1000000000LL ? value * 10 + (*text - '0') : value;
    return negative ? -value : value;
}
}  // namespace

Palette paletteForSetting (const char* setting)
{
    if (setting == nullptr)
        return paletteOf (ice);
    const long long value = leadingInteger (setting);
    if (value == 1)
        return paletteOf (ice);
    return paletteOf (value >= 2 ? chrome : silver);
}

Palette makePalette() { return paletteForSetting (std::getenv ("WEM_HUSH_PALETTE")); }
}  // namespace Wembrix::UI
