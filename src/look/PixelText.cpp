// The old look's pixel text: rendered once per key as a white coarse-pixel mask, kept in a
// process-wide cache of at most 400 entries that drops its least recently drawn quarter when full.
#include "look/ArtRelease.h"
#include "look/FxUnitEditor.h"
#include "look/ImageEffects.h"
#include "look/Pixelated.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace Wembrix::Standalone
{
namespace
{
// A miss at this size first drops 100 entries (400 / 4) before inserting, so the map never holds
// more than 400.
constexpr size_t pixelTextCacheLimit = 400;

struct PixelTextEntry
{
    juce::Image image;
    // The cache's use counter as it stood at this entry's latest draw; a larger value means more
    // recently drawn.
    juce::uint64 lastUse = 0;
};

struct PixelTextCache
{
    std::unordered_map<juce::uint64, PixelTextEntry> entries;
    juce::uint64 useCounter = 0;
    bool registered = false;

    // Every draw reaches the map through here, which passes the registered flag and a callback
    // that empties the map to StaticArt::releaseAtShutdown.
    std::unordered_map<juce::uint64, PixelTextEntry>& use()
    {
        StaticArt::releaseAtShutdown (registered, [this] { entries.clear(); });
        return entries;
    }

    void evictLeastRecentQuarter()
    {
        std::vector<std::pair<juce::uint64, juce::uint64>> uses;  // (last use, key)
        uses.reserve (entries.size());
        for (const auto& [key, entry] : entries)
            uses.emplace_back (entry.lastUse, key);
        // Integer division: 400 entries give 100 victims; with fewer than 4 entries count is 0 and
        // nothing is erased.
        const auto count = (std::ptrdiff_t) (uses.size() / 4);
        // Pairs compare by last use first, so after the partition the first count pairs hold the
        // smallest, oldest stamps.
        std::nth_element (uses.begin(), uses.begin() + count, uses.end());
        for (auto it = uses.begin(); it != uses.begin() + count; ++it)
            entries.erase (it->second);
    }
};

PixelTextCache& pixelTextCache()
{
    // Function-local static, built on the first call and shared by every caller in the process.
    static PixelTextCache cache;
    return cache;
}

juce::uint64 combine (juce::uint64 k, juce::int64 v)
{
    // Mixes v into k with shifts of k. A negative v wraps when cast to unsigned.
    return k ^ ((juce::uint64) v + 0x9e3779b97f4a7c15ULL + (k << 6) + (k >> 2));
}
}  // namespace

juce::uint64 FxUnitEditor::pixelTextKey (const juce::String& text, float fontHeight, int widthPx, int heightPx,
                                         int justificationFlags, float scale)
{
    // The text's UTF-8 bytes are hashed first. Height and scale are mixed as DSP::nearestEven of
    // fontHeight * 4 and scale * 100, so values that map to the same integer share one key.
    juce::uint64 k = 0xcbf29ce484222325ULL;  // FNV-1a 64
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
        k = (k ^ (juce::uint8) *p) * 0x100000001b3ULL;
    k = combine (k, DSP::nearestEven (fontHeight * 4.0));
    k = combine (k, widthPx);
    k = combine (k, heightPx);
    k = combine (k, justificationFlags);
    return combine (k, DSP::nearestEven (scale * 100.0));
}

void FxUnitEditor::drawPixelTextInto (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                                      float fontHeight, juce::Colour, juce::Justification justification, float scale,
                                      int maximumLines, float minimumHorizontalScale)
{
    // One coarse pixel per 22 physical units of font height, floored, at least 1: height 14 at
    // scale 2 gives 28 / 22, so 1; height 24 gives 48 / 22, so 2.
    const float pixelSize = std::max (1.0f, std::floor (fontHeight * scale / 22.0f));
    const auto box = area.getSmallestIntegerContainer();
    UI::Skin::paintPixelated (
        g, UI::PixelatedKind::pixelText, area, pixelSize,
        [&] (juce::Graphics& pg)
        {
            pg.setFont (fontAt (fontHeight * scale, false));
            // Always white whatever colour was passed; drawPixelText tints the mask later.
            pg.setColour (juce::Colours::white);
            pg.drawFittedText (text, box, justification, std::max (1, maximumLines), minimumHorizontalScale);
        },
        1, false, juce::Colours::white);
}

void FxUnitEditor::drawPixelText (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                                  float fontHeight, juce::Colour colour, juce::Justification justification)
{
    // Negated comparisons so that a NaN width or height also returns.
    if (text.isEmpty() || ! (area.getWidth() >= 2.0f) || ! (area.getHeight() >= 2.0f))
        return;
    const float s = UI::physicalScale (g);
    // Also catches NaN. Height 10 at scale 1 gives 10 and plain text; at scale 2 it gives 20 and
    // the coarse mask.
    if (! (s * fontHeight >= 11.0f))
    {
        // Too small for coarse pixels to read: plain text.
        juce::Graphics::ScopedSaveState state (g);
        g.setFont (fontAt (fontHeight, false));
        g.setColour (colour);
        g.drawFittedText (text, area.getSmallestIntegerContainer(), justification, 1, 0.6f);
        return;
    }

    const int widthPx = std::max (2, DSP::nearestEven (area.getWidth() * s));
    const int heightPx = std::max (2, DSP::nearestEven (area.getHeight() * s));
    const auto key = pixelTextKey (text, fontHeight, widthPx, heightPx, justification.getFlags(), s);

    auto& cache = pixelTextCache();
    auto& entries = cache.use();
    auto found = entries.find (key);
    if (found == entries.end())
    {
        if (entries.size() >= pixelTextCacheLimit)
            cache.evictLeastRecentQuarter();
        // Cleared to transparent, so the mask holds only the white text.
        juce::Image mask (juce::Image::ARGB, widthPx, heightPx, true, juce::SoftwareImageType());
        {
            juce::Graphics mg (mask);
            drawPixelTextInto (mg, { 0.0f, 0.0f, (float) widthPx, (float) heightPx }, text, fontHeight,
                               juce::Colours::white, justification, s, 1, 0.6f);
        }
        found = entries.emplace (key, PixelTextEntry { mask, 0 }).first;
    }
    // Pre-increment: the first stamp is 1, above the 0 a new entry starts with.
    found->second.lastUse = ++cache.useCounter;

    // The white mask is painted in the colour; the position snaps to the physical pixel grid.
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setColour (colour);
    const float x = std::round (s * area.getX()) / s, y = std::round (s * area.getY()) / s;
    // The mask's alpha is filled with the current colour. Scaling by 1 / s maps mask pixels to
    // logical units; s 1.5 and x 10.2 give 15.3, rounded to 15, so x becomes 10.
    g.drawImageTransformed (found->second.image, juce::AffineTransform::scale (1.0f / s).translated (x, y), true);
}

// Reads the map directly, without use(), so it neither registers the shutdown release nor changes
// any stamp.
int FxUnitEditor::pixelTextCacheSize() { return (int) pixelTextCache().entries.size(); }

bool FxUnitEditor::pixelTextCached (juce::uint64 key) { return pixelTextCache().entries.count (key) > 0; }
}  // namespace Wembrix::Standalone
