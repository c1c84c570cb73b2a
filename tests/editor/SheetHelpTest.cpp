// The sheets' help zones: every settings row kind and browser zone once, the update row's waiting
// text, the ring's two states, the factory delete, and no row help while the report form shows.
#include "editor/SheetHelp.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;

namespace
{
// Rows as the settings sheet lays them out at 1200 wide (the sound row offered).
SettingsHelpFacts settingsAt1200()
{
    // Mirrors settingsRowTop with the sound row offered, so the help tests see the rows where the
    // sheet draws them.
    SettingsHelpFacts facts;
    const int kinds[] = { 2, 9, 10, 3, 5, 6, 7, 8 };
    // Rows sit at x 276, are 540 by 36, and are spaced 48 apart. The extra 16 after index 3 gives
    // tops of 118, 166, 214, 262, 326, 374, 422 and 470.
    float top = 118.0f;
    for (int i = 0; i < 8; ++i)
    {
        facts.rows.push_back ({ kinds[i], { 276.0f, top, 540.0f, 36.0f } });
        top += 48.0f + (i == 3 ? 16.0f : 0.0f);
    }
    return facts;
}

// Uses the row's centre, away from every edge, so only the row's kind decides the help.
juce::Point<float> rowPoint (const SettingsHelpFacts& facts, int index)
{
    return facts.rows[(size_t) index].second.getCentre();
}
}  // namespace

TEST (SheetHelp, SettingsRowsByKind)
{
    auto facts = settingsAt1200();
    // An empty key and text mean the row gives no help; this holds for latency and version here.
    const std::pair<const char*, const char*> expected[] = {
        { "st2", "how fast the picture follows the sound." },
        { "st9", "high: a window twice as long -- narrower cuts, slower to follow. it doubles the latency." },
        { "st10", "latest: the newest sound. current: how this project sounded when it was saved." },
        { "", "" },  // latency
        { "", "" },  // version
        { "st6", "it asks first. nothing installs without your yes." },
        { "st7", "opens a form here. your words, nothing else of yours." },
        { "st8", "anonymous. update checks are separate." },
    };
    for (int i = 0; i < 8; ++i)
    {
        const auto help = settingsSheetHelp (facts, rowPoint (facts, i));
        EXPECT_EQ (help.key, juce::String (expected[i].first)) << "row " << i;
        EXPECT_EQ (help.text, juce::String (expected[i].second)) << "row " << i;
    }
    // While an update waits, the update row at index 5 switches to its own text and key.
    facts.updateWaiting = true;
    EXPECT_EQ (settingsSheetHelp (facts, rowPoint (facts, 5)), (HelpHit { "reload the plug-in to run it.", "st6r" }));

    // Between rows, outside the sheet, and with the report form open: nothing.
    EXPECT_TRUE (settingsSheetHelp (facts, { 300.0f, 160.0f }).isEmpty());
    // x 240 is left of the sheet's corner, which is at 246 units at 1200 wide.
    EXPECT_TRUE (settingsSheetHelp (facts, { 240.0f, 136.0f }).isEmpty());
    facts.reportFormShown = true;
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (settingsSheetHelp (facts, rowPoint (facts, i)).isEmpty()) << "row " << i;
}

TEST (SheetHelp, SettingsSheetScalesWithTheWidth)
{
    auto facts = settingsAt1200();
    // At 2400 wide the rows are doubled to match, and row 0 still gives its help.
    facts.width = 2400;
    for (auto& row : facts.rows)
        row.second = row.second * 2.0f;
    EXPECT_EQ (settingsSheetHelp (facts, rowPoint (facts, 0)).key, "st2");
    // (246, 74) units is the sheet's corner: half-open at 2400 wide.
    facts.rows[0].second = { 0.0f, 0.0f, 2400.0f, 2000.0f };
    EXPECT_EQ (settingsSheetHelp (facts, { 492.0f, 148.0f }).key, "st2");
    EXPECT_TRUE (settingsSheetHelp (facts, { 491.9f, 148.0f }).isEmpty());
}

TEST (SheetHelp, BrowserZonesInOrder)
{
    BrowserHelpFacts facts;
    facts.searchLinkShows = true;
    // Folder zones start at y 136 and are 32 apart. With three folders they end at 232, so y 246
    // gives nothing.
    facts.categoryCount = 3;
    // The ring's zone at x 190 answers only on the loaded row: y 214 is row 2 and gives help,
    // while y 182 is row 1 and gives none.
    facts.currentRow = 2;
    facts.actions[PresetBrowser::save] = { 720, 540, 60, 20 };
    facts.actions[PresetBrowser::saveAs] = { 800, 540, 60, 20 };
    facts.actions[PresetBrowser::reveal] = { 880, 540, 60, 20 };
    facts.actions[PresetBrowser::remove] = { 960, 540, 60, 20 };
    facts.actions[PresetBrowser::load] = { 1040, 540, 60, 20 };
    facts.actions[PresetBrowser::search] = { 200, 100, 100, 20 };

    const struct
    {
        juce::Point<float> point;
        const char* key;
    } cases[] = {
        { { 250, 110 }, "brs" }, { { 100, 150 }, "brf" }, { { 100, 214 }, "brf" },  { { 100, 246 }, "" },
        { { 190, 214 }, "brn" }, { { 190, 182 }, "" },    { { 750, 550 }, "brv" },  { { 830, 550 }, "bra" },
        { { 910, 550 }, "brl" }, { { 990, 550 }, "bru" }, { { 1070, 550 }, "bro" }, { { 600, 400 }, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (browserSheetHelp (facts, c.point).key, juce::String (c.key)) << c.point.toString();

    EXPECT_EQ (browserSheetHelp (facts, { 250, 110 }).text, "type a name. typing never loads.");
    facts.edited = true;
    // Once the preset has been edited, the ring's help changes text and key.
    EXPECT_EQ (browserSheetHelp (facts, { 190, 214 }), (HelpHit { "loaded, and changed since.", "brr" }));
    facts.selectedIsFactory = true;
    // With a factory preset selected, the remove action warns instead of giving its usual help.
    EXPECT_EQ (browserSheetHelp (facts, { 990, 550 }),
               (HelpHit { "a factory preset deleted here does not come back.", "brd" }));
    // While typing (or with a search text) the search link gives no help; no loaded row, no ring.
    facts.searchLinkShows = false;
    facts.currentRow = -1;
    EXPECT_TRUE (browserSheetHelp (facts, { 250, 110 }).isEmpty());
    EXPECT_TRUE (browserSheetHelp (facts, { 190, 214 }).isEmpty());
    // At most twelve folders give help.
    facts.categoryCount = 20;
    // 136 + 32 × 11 + 1 lies in the twelfth folder; one step lower lies in the thirteenth, which
    // gives nothing.
    EXPECT_EQ (browserSheetHelp (facts, { 100, 136 + 32 * 11 + 1 }).key, "brf");
    EXPECT_TRUE (browserSheetHelp (facts, { 100, 136 + 32 * 12 + 1 }).isEmpty());
}

// The sound label appears in the button's list only when the sound row is offered.
TEST (SheetHelp, SettingsButtonListsTheRows)
{
    EXPECT_EQ (settingsButtonHelp (settingsRowLabels (false)).text,
               "settings: speed, resolution, latency, version, update, report, crash reports.");
    EXPECT_EQ (settingsButtonHelp (settingsRowLabels (true)).text,
               "settings: speed, resolution, sound, latency, version, update, report, crash reports.");
}
