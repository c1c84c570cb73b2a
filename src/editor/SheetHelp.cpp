// The sheets' help zones.
#include "editor/SheetHelp.h"

#include "look/StripLayout.h"

namespace Wembrix::Hushwarden
{
namespace
{
// Containment is half-open, so two zones that share an edge never both claim a point on it.
bool inside (juce::Rectangle<float> r, juce::Point<float> p) { return UI::containsHalfOpen (r, p); }

// This converts a rectangle on the 1200-unit grid to pixels at the given width.
juce::Rectangle<float> unitsRect (int width, float x, float y, float w, float h)
{
    const float u = (float) width / 1200.0f;
    return { x * u, y * u, w * u, h * u };
}

// Folder rows in units: 12 visible rows, the first top at 136, each 32 below the one before and 30
// tall. Row 2, for example, spans 200 to 230.
constexpr int listRows = 12;
constexpr float rowTop = 136.0f, rowPitch = 32.0f, rowHeight = 30.0f;
}  // namespace

HelpHit settingsSheetHelp (const SettingsHelpFacts& facts, juce::Point<float> p)
{
    // There is no help while the report form shows, or for a point outside the sheet's (246, 74,
    // 600, 520) unit area.
    if (facts.reportFormShown || ! inside (unitsRect (facts.width, 246.0f, 74.0f, 600.0f, 520.0f), p))
        return {};
    // Rows are checked in the order given, and the first whose bounds hold the point decides; a
    // point on no row gives no help.
    for (const auto& [kind, bounds] : facts.rows)
    {
        if (! inside (bounds, p))
            continue;
        switch (kind)
        {
            case rowSpeed: return fixedHelp ("st2");
            case rowResolution: return fixedHelp ("st9");
            case rowSound: return fixedHelp ("st10");
            // The update row's help key depends on whether an update is waiting.
            case rowUpdate: return fixedHelp (facts.updateWaiting ? "st6r" : "st6");
            case rowReport: return fixedHelp ("st7");
            case rowCrashReports: return fixedHelp ("st8");
            default: return {};  // latency and version
        }
    }
    return {};
}

HelpHit browserSheetHelp (const BrowserHelpFacts& facts, juce::Point<float> p)
{
    if (facts.searchLinkShows && inside (facts.actions[PresetBrowser::search], p))
        return fixedHelp ("brs");
    // Only rows that hold a category and lie within the 12 visible rows are zones.
    for (int i = 0; i < std::min (facts.categoryCount, listRows); ++i)
        if (inside (unitsRect (facts.width, 42.0f, rowTop + rowPitch * (float) i, 124.0f, rowHeight), p))
            return fixedHelp ("brf");
    // The ring zone is 18 units wide at x 181 on the loaded preset's row, and only when that row
    // is visible.
    if (facts.currentRow >= 0 && facts.currentRow < listRows
        && inside (unitsRect (facts.width, 181.0f, rowTop + rowPitch * (float) facts.currentRow, 18.0f, rowHeight), p))
        return fixedHelp (facts.edited ? "brr" : "brn");

    struct ActionHelp
    {
        int action;
        const char* key;
    };
    // The remove action's key depends on whether the selected preset is a factory one.
    const ActionHelp actions[] = { { PresetBrowser::save, "brv" },
                                   { PresetBrowser::saveAs, "bra" },
                                   { PresetBrowser::reveal, "brl" },
                                   { PresetBrowser::remove, facts.selectedIsFactory ? "brd" : "bru" },
                                   { PresetBrowser::load, "bro" } };
    // Actions that are not offered have empty rectangles, which contain no point.
    for (const auto& a : actions)
        if (inside (facts.actions[(size_t) a.action], p))
            return fixedHelp (a.key);
    return {};
}

juce::StringArray settingsRowLabels (bool soundOffered)
{
    // The labels are listed in the sheet's row order, with "sound" inserted after "resolution"
    // only when offered.
    juce::StringArray labels { "speed", "resolution" };
    if (soundOffered)
        labels.add ("sound");
    labels.addArray ({ "latency", "version", "update", "report", "crash reports" });
    return labels;
}
}  // namespace Wembrix::Hushwarden
