// Drawing the preset browser over the picture panel: the frosted backdrop, and the browser in two
// layers that its image cache keeps apart: the static layer (heading, search line, categories,
// the note card with its curve, the bottom line of links and the hint) and the list layer (the
// current-preset mark, the names of the twelve visible rows, the empty-list text, the scroll
// bar). The selection well between them is drawn by the cache. Editor coordinates throughout.
#pragma once

#include "look/PixelGrid.h"
#include "look/SheetFrames.h"
#include "presets/PresetLibrary.h"

#include <array>
#include <vector>

namespace Wembrix::Hushwarden
{
// What one drawing of the browser shows, gathered from the browser logic and the preset library.
struct BrowserView
{
    const std::vector<PresetEntry>* entries = nullptr;
    juce::StringArray categories;
    int category = 0;
    juce::String search;
    bool typing = false;
    std::vector<int> filtered;  // entry indices of the rows
    int selection = 0;  // into filtered
    int scroll = 0;  // first visible row
    int current = -1;  // entry index of the current preset
    bool edited = false;  // the current preset differs from its file
    bool confirming = false;  // a delete confirmation runs
    juce::String confirmText;
    std::array<float, 4> actionOffsets { -1.0f, -1.0f, -1.0f, -1.0f };  // "> save" .. "> delete"
    juce::String hint;
    PresetSummary summary;  // of the selected entry
    bool selectedFactory = false;

    // The selected entry, or nullptr when the selection is not a row of the filtered list.
    const PresetEntry* selected() const;
};

enum class BrowserLayer
{
    staticLayer,
    listLayer
};

// Baseline y of visible row (or category) k, in design units.
inline float browserRowBaseline (int k) { return 156.0f + 32.0f * (float) k; }

// The part of a search text that fits after the ">" (the start dropped so that its end shows).
juce::String visibleSearchText (const juce::String& search);
// The size (20 down to 12 in steps of 0.5) at which a name fits 308 units.
float fittedNameSize (const juce::String& name);
// A note's lines as the card draws them: words joined greedily within 308 units at size 12,
// tracking 1; only the lines that fit above y 556 (twelve).
juce::StringArray noteLines (const juce::String& note);
// The hint's lines beside the bottom line's links, which end at linksEnd (design units): as many
// as it takes to show all of it, the last on the links' baseline; none where it cannot fit.
juce::StringArray browserHintLines (const juce::String& hint, float linksEnd);
// For each category, the entries it holds that match the search (all of them for "ALL").
std::vector<int> categoryCounts (const BrowserView& view);

class PresetBrowserPainter
{
public:
    // The frosted backdrop over area (pixels): the background art brightened, clipped to the
    // picture plate's corners; without art a plain sheet frame.
    void paintBackdrop (juce::Graphics& g, const UI::SheetContext& context, UI::SheetFrames& frames,
                        juce::Rectangle<float> area);
    void paint (juce::Graphics& g, const UI::SheetContext& context, UI::SheetFrames& frames, const BrowserView& view,
                BrowserLayer layer);

    // The sheet's rim line: two physical pixels high, one below the panel's top, inset by its corner.
    juce::Rectangle<float> rimRect;
    juce::Image frosted;
    juce::uint64 frostedKey = 0;
    int frostedRenders = 0;

private:
    void paintStatic (juce::Graphics& g, const UI::SheetContext& context, UI::SheetFrames& frames,
                      const BrowserView& view);
    void paintSearchLine (juce::Graphics& g, const UI::SheetContext& context, const BrowserView& view);
    void paintCategories (juce::Graphics& g, const UI::SheetContext& context, const BrowserView& view);
    void paintNoteCard (juce::Graphics& g, const UI::SheetContext& context, const BrowserView& view);
    void paintCardCurve (juce::Graphics& g, const UI::SheetContext& context, const PresetSummary& summary);
    void paintBottomLine (juce::Graphics& g, const UI::SheetContext& context, const BrowserView& view);
    void paintList (juce::Graphics& g, const UI::SheetContext& context, const BrowserView& view);

    UI::PixelGrid markCanvas, cardCanvas;
};
}  // namespace Wembrix::Hushwarden
