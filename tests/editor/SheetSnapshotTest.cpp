// The two overlay sheets in the whole editor at two widths, and the report form and a browser
// search with a delete question at 1200, written as PNGs under the build folder to be looked at;
// the two sheets are checked for where each element's ink of its colour lies.
#include "EditorPictureChecks.h"
#include "editor/EditorSnapshot.h"
#include "editor/HushwardenEditor.h"
#include "look/InkChecks.h"
#include "look/LookTestSupport.h"
#include "shell/HushwardenProcessor.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
const juce::Colour ink { 0xffe4e5e1 }, inkMid { 0xffc0c4b9 }, inkDim { 0xff737c69 }, amber { 0xffd8b94a };
constexpr int allEdges = InkCheck::all;
// For texts whose words may change (values, the factory bank's names and notes), the edges that stay.
constexpr int leftEdges = InkCheck::left | InkCheck::top | InkCheck::bottom;
constexpr int rightEdges = InkCheck::right | InkCheck::top | InkCheck::bottom;

InkCheck inkAt (const char* what, juce::Colour colour, juce::Rectangle<float> ink, int edges = allEdges)
{
    return { what, ink.expanded (5.0f), colour, ink, edges };
}

// The settings sheet: its title, the labels and values of its rows, the chosen speed and the links.
std::vector<InkCheck> settingsChecks()
{
    return {
        inkAt ("title", inkMid, { 277, 93, 76, 14 }), inkAt ("speed", inkMid, { 293, 131, 43, 13 }),
        inkAt ("slow", inkMid, { 457, 130, 37, 11 }), inkAt ("med, chosen and underlined", amber, { 520, 130, 27, 17 }),
        inkAt ("fast", inkMid, { 574, 130, 36, 11 }), inkAt ("raw", inkMid, { 638, 133, 26, 8 }),
        inkAt ("resolution", inkMid, { 294, 179, 88, 10 }), inkAt ("normal", ink, { 458, 177, 59, 12 }),
        inkAt ("> high", amber, { 744, 178, 56, 17 }), inkAt ("latency", inkMid, { 293, 227, 62, 13 }),
        inkAt ("latency value", ink, { 457, 226, 70, 11 }, leftEdges), inkAt ("version", inkMid, { 293, 291, 62, 10 }),
        inkAt ("version value", ink, { 458, 290, 48, 11 }, leftEdges), inkAt ("update", inkMid, { 293, 339, 53, 13 }),
        inkAt ("update state", inkDim, { 457, 337, 70, 12 }, leftEdges), inkAt ("> check", amber, { 734, 338, 66, 17 }),
        inkAt ("report", inkMid, { 294, 387, 51, 13 }), inkAt ("> write", amber, { 734, 386, 66, 17 }),
        inkAt ("crash reports", inkMid, { 293, 435, 117, 13 }),
        // "on" and "> stop", or "off" and "> start" after another test turned the reports off
        inkAt ("crash reports value", ink, { 457, 433, 29, 12 }, InkCheck::left | InkCheck::bottom),
        inkAt ("crash reports link", amber, { 734, 434, 67, 17 }, rightEdges)
    };
}

// The preset browser with the current preset selected in row `row` of a list of `count` scrolled
// by `scroll`: the heading, the search link, the hairline, the categories, the names, the scroll
// bar, the note card with its curve (the floor line under its LOW CUT included), the action links
// and the hint.
std::vector<InkCheck> browserChecks (int row, int count, int scroll)
{
    const float y = 156.0f + 32.0f * (float) row;
    const float barTop = 138.0f + (float) scroll * 378.0f / (float) count;
    const float barBottom = 138.0f + (float) std::min (scroll + 12, count) * 378.0f / (float) count;
    return { inkAt ("heading", inkMid, { 49, 80, 66, 13 }),
             inkAt ("> search", amber, { 968, 79, 76, 17 }),
             { "hairline",
               { 40, 104, 1012, 4 },
               juce::Colour (0xff474d41),
               { 48, 106, 996, 1 },
               InkCheck::left | InkCheck::right | InkCheck::top,
               4 },
             inkAt ("all, chosen and underlined", amber, { 48, 146, 26, 16 }),
             inkAt ("all's count", inkDim, { 141, 148, 19, 8 }, rightEdges),
             inkAt ("the second category", inkMid, { 49, 178, 34, 10 }, leftEdges),
             { "names", { 196, 136, 500, 390 }, inkMid, { 205, 146, 212, 365 }, leftEdges },
             inkAt ("the selected name", ink, { 205, y - 11, 88, 11 }, InkCheck::left | InkCheck::top),
             { "the current preset's mark", { 176, y - 19, 28, 28 }, amber, { 186, y - 10, 7, 9 } },
             { "scroll bar",
               { 700, 130, 24, 400 },
               ink,
               { 711, barTop, 2, barBottom - barTop },
               InkCheck::left | InkCheck::top | InkCheck::bottom,
               140 },
             inkAt ("factory", inkDim, { 997, 117, 47, 11 }, rightEdges),
             inkAt ("name", ink, { 738, 140, 150, 18 }, InkCheck::left | InkCheck::top),
             inkAt ("summary", inkDim, { 737, 170, 117, 8 }, leftEdges),
             { "curve",
               { 730, 208, 320, 96 },
               amber,
               { 740, 218, 299, 51 },
               InkCheck::left | InkCheck::top | InkCheck::right },
             { "floor line", { 736, 212, 120, 10 }, amber, { 740, 218, 115, 1 }, InkCheck::left | InkCheck::top },
             inkAt ("100, 1k, 10k", inkDim, { 777, 306, 250, 8 }),
             inkAt ("note", inkMid, { 737, 346, 302, 118 }, InkCheck::left | InkCheck::top),
             inkAt ("action links", amber, { 48, 571, 295, 17 }, leftEdges),
             inkAt ("hint", inkDim, { 445, 574, 243, 8 }, rightEdges) };
}
}  // namespace

TEST (SheetSnapshot, SettingsSheetAndPresetBrowserAtTwoWidths)
{
    for (const int width : { 1200, 2400 })
    {
        const float u = (float) width / 1200.0f;
        const auto where = [&] (const char* sheet) { return std::string (sheet) + " " + std::to_string (width); };
        HushwardenProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        const auto settings = snapshotEditor (processor, width, 30, {},
                                              [] (HushwardenEditor& editor)
                                              {
                                                  editor.getState().viewSpeed = 1;  // MED, whatever was stored
                                                  editor.openOverlay (overlaySettings);
                                              });
        writeSnapshot (settings, "sheet-settings-" + juce::String (width), "editor-snapshots");
        expectInk (settings, u, settingsChecks(), 1.5f, where ("settings"));
        expectColours (settings, u,
                       { { "sheet", 560.0f, 520.0f, juce::Colour (0xff1c1d19) },
                         { "a row's well", 300.0f, 150.0f, juce::Colour (0xff181a15) },
                         { "between two rows", 300.0f, 262.0f, juce::Colour (0xff1f211c) },
                         { "the picture behind the sheet", 120.0f, 300.0f, juce::Colour (0xff131612) } },
                       where ("settings"), 3);

        int row = -1, count = 0, scroll = 0;
        const auto browser = snapshotEditor (processor, width, 30, {},
                                             [&] (HushwardenEditor& editor)
                                             {
                                                 editor.openOverlay (overlayBrowser);
                                                 const auto& b = editor.getBrowser();
                                                 scroll = b.browserScroll;
                                                 row = b.browserSelection - scroll;
                                                 count = (int) b.filteredPresetIndices().size();
                                             });
        writeSnapshot (browser, "sheet-browser-" + juce::String (width), "editor-snapshots");
        ASSERT_GE (row, 0);
        ASSERT_GT (count, 12);
        expectInk (browser, u, browserChecks (row, count, scroll), 1.5f, where ("browser"));
        expectColours (browser, u, { { "the frosted picture", 600.0f, 120.0f, juce::Colour (0xff282b25) } },
                       where ("browser"), 3);
    }
}

TEST (SheetSnapshot, ReportFormAndABrowserSearchWithADeleteQuestion)
{
    HushwardenProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const auto form = snapshotEditor (processor, 1200, 30, {},
                                      [] (HushwardenEditor& editor)
                                      {
                                          editor.openOverlay (overlaySettings);
                                          editor.openReportForm();
                                          editor.getReportBox().setText ("the picture froze after a preset load");
                                      });
    writeSnapshot (form, "sheet-report-1200", "editor-snapshots");
    // The box is shown once the page is in place: its text is drawn inside the panel.
    int lit = 0;
    for (int y = 128; y < 156; ++y)
        for (int x = 292; x < 800; ++x)
            lit += form.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT (lit, 300);

    const auto search = snapshotEditor (processor, 1200, 30, {},
                                        [] (HushwardenEditor& editor)
                                        {
                                            editor.openOverlay (overlayBrowser);
                                            auto& browser = editor.getBrowser();
                                            browser.browserTyping = true;
                                            browser.setPresetSearch ("piano");
                                            browser.armDelete();
                                        });
    writeSnapshot (search, "sheet-browser-search-1200", "editor-snapshots");
}
