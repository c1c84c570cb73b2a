// The three process-wide font caches. Each is a deque, so references handed out stay valid while
// it grows; each registers its release at JUCE's shutdown on every use.
#include "look/Fonts.h"

#include "look/ArtRelease.h"
#include "look/FxUnitEditor.h"

#include <cmath>
#include <deque>

namespace
{
// Size to the nearest quarter, spacing to the nearest eighth, halves away from zero; values that
// are not finite count as 0.
float quantise (float x, float steps) { return std::isfinite (x) ? std::round (x * steps) / steps : 0.0f; }

bool matches (float a, float b) { return std::abs (a - b) < 0.001f; }

struct SkinFontEntry
{
    float size, spacing;
    juce::Font font;
};

struct PlainFontEntry
{
    float size;
    bool bold;
    juce::Font font;
};

// A cache and its registration flag. Reading its size does not register it.
template <typename Entry>
struct FontCache
{
    std::deque<Entry> entries;
    bool registered = false;

    std::deque<Entry>& use()
    {
        Wembrix::StaticArt::releaseAtShutdown (registered, [this] { entries.clear(); });
        return entries;
    }
};

FontCache<SkinFontEntry>& skinFonts()
{
    static FontCache<SkinFontEntry> cache;
    return cache;
}

FontCache<PlainFontEntry>& plainFonts()
{
    static FontCache<PlainFontEntry> cache;
    return cache;
}

FontCache<PlainFontEntry>& stripFonts()
{
    static FontCache<PlainFontEntry> cache;
    return cache;
}
}  // namespace

namespace Wembrix::Hushwarden::Look
{
const juce::String& skinFaceName()
{
    // JUCE 7 on Linux draws nothing for a face that is not installed, and Debian has no Courier
    // New: take the first installed face of the chain.
    static const juce::String name = []
    {
        const auto installed = juce::Font::findAllTypefaceNames();
        for (const char* candidate : { "Courier New", "Cousine", "Liberation Mono" })
            if (installed.contains (candidate))
                return juce::String (candidate);
        return juce::String ("Liberation Mono");
    }();
    return name;
}

const juce::Font& font (float size, float spacing)
{
    auto& cache = skinFonts().use();
    const float q = quantise (size, 4.0f);
    const float e = quantise (spacing, 8.0f);
    for (const auto& entry : cache)
        if (matches (entry.size, q) && matches (entry.spacing, e))
            return entry.font;

    auto made = juce::Font (skinFaceName(), 10.0f, juce::Font::bold).withPointHeight (std::max (q, 1.0f));
    if (e != 0.0f)
        made = made.withExtraKerningFactor (e / std::max (made.getHeight(), 1.0f));
    cache.push_back ({ q, e, made });
    return cache.back().font;
}

int fontCacheSize() { return (int) skinFonts().entries.size(); }
}  // namespace Wembrix::Hushwarden::Look

namespace Wembrix::Standalone
{
const juce::Font& FxUnitEditor::fontAt (float size, bool bold)
{
    auto& cache = plainFonts().use();
    const float q = quantise (size, 4.0f);
    for (const auto& entry : cache)
        if (entry.bold == bold && matches (entry.size, q))
            return entry.font;
    cache.push_back ({ q, bold, juce::Font (q, bold ? juce::Font::bold : juce::Font::plain) });
    return cache.back().font;
}

const juce::Font& FxUnitEditor::stripFontAt (float size)
{
    auto& cache = stripFonts().use();
    const float q = quantise (size, 4.0f);
    for (const auto& entry : cache)
        if (matches (entry.size, q))
            return entry.font;
    cache.push_back ({ q, false, juce::Font (juce::Font::getDefaultMonospacedFontName(), q, juce::Font::plain) });
    return cache.back().font;
}

int FxUnitEditor::fontCacheSize() { return (int) plainFonts().entries.size(); }
int FxUnitEditor::stripFontCacheSize() { return (int) stripFonts().entries.size(); }
}  // namespace Wembrix::Standalone
