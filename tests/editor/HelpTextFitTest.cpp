// Every help text shows whole where it shows, at the narrowest editor in both looks: a settings
// row's help in the settings sheet's hint line (on two lines where one cannot hold it), the
// browser's help beside the links of its bottom line, and every other help in the tooltip bubble.
// Plus pictures of the two-line hints to look at.
#include "EditorPictureChecks.h"
#include "HeaderTestSupport.h"
#include "editor/BandCard.h"
#include "editor/EditorSnapshot.h"
#include "editor/PresetBrowserView.h"
#include "editor/SheetHelp.h"
#include "editor/SheetHint.h"
#include "editor/Tooltip.h"
#include "look/LookTestSupport.h"
#include "look/SkinText.h"
#include "look/StripLayout.h"
#include "look/StripText.h"
#include "look/Wordmark.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
constexpr int narrowest = 1000;

// Every help text the editor has, the composed ones in each of their forms.
std::vector<HelpHit> everyHelpText (SizedRig& rig)
{
    std::vector<HelpHit> all;
    for (const auto& key : fixedHelpKeys())
        all.push_back (fixedHelp (key));
    for (int field = 2; field <= 8; ++field)
    {
        const auto entry = BandCard::bandCardHelp (field);
        all.push_back ({ entry.text, entry.key });
    }
    for (const bool duck : { false, true })
        for (const bool key : { false, true })
            all.push_back (sidechainHelp (duck, 1.0f, key));
    all.push_back (settingsButtonHelp (settingsRowLabels (true)));
    all.push_back (pictureHelp (true));
    all.push_back (pictureHelp (false));
    all.push_back (bandLimitHelp());

    // The zones whose words the editor puts together: the wordmark and the tilt slopes and lamp,
    // with tilt on and off.
    auto& editor = *rig.editor;
    all.push_back (editor.helpAt (UI::wordmarkBounds (rig.editor->getWidth()).getCentre()));
    const auto strip = UI::StripPanelLayout::build (editor.getWidth(), true).bounds;
    for (const bool on : { false, true })
    {
        rig.processor.getRack().slots[0].tiltOn = on;
        for (float y = strip.getY(); y < strip.getBottom(); y += 2.0f)
            for (float x = strip.getX(); x < strip.getRight(); x += 2.0f)
                if (const auto hit = editor.helpAt ({ x, y }); hit.key.startsWith ("t") || hit.key == "c5")
                    if (std::find (all.begin(), all.end(), hit) == all.end())
                        all.push_back (hit);
    }
    return all;
}

// The links of the browser's bottom line at their widest: "> save", "> save as", "> reveal" and
// "> delete" from x 48, 28 units apart.
float widestLinksEnd()
{
    float x = 48.0f;
    for (const char* word : { "> save", "> save as", "> reveal", "> delete" })
        x += UI::textWidth (word, 13.0f, 2.0f) + 28.0f;
    return x - 28.0f;
}
}  // namespace

TEST (HelpTextFit, EveryHelpTextShowsWholeAtTheNarrowestWidthInBothLooks)
{
    SizedRig rig (narrowest);
    const auto texts = everyHelpText (rig);
    ASSERT_GT (texts.size(), 60u);

    // The settings sheet's bottom row ends at y 506 (with the sound row); a two-line hint stays
    // below it and inside the sheet (y 594).
    const float lastRowBottom = settingsRowBounds (1200, 7, true).getBottom();
    const auto browserHints = { rig.editor->getBrowser().presetHintText (false, {}, {}),
                                juce::String ("typing never loads // up / down loads"),
                                juce::String ("it will not come back."), juce::String ("it goes to the trash.") };
    int sheetTexts = 0, browserTexts = 0, bubbles = 0;
    for (const auto& help : texts)
    {
        ASSERT_FALSE (help.isEmpty());
        if (help.key.startsWith ("st"))
        {
            ++sheetTexts;
            const auto lines = sheetHintLines (help.text);
            EXPECT_EQ (lines.joinIntoString (" "), help.text) << help.key;
            for (const auto& line : lines)
                EXPECT_LE (UI::textWidth (line, 10.0f, 1.0f), 802.0f - 276.0f) << help.key << ": " << line;
            const auto area = sheetHintBounds (1200, lines.size());
            EXPECT_GE (area.getY(), lastRowBottom) << help.key;
            EXPECT_LE (area.getBottom(), 594.0f) << help.key;
        }
        else if (help.key.startsWith ("br"))
        {
            ++browserTexts;
            const auto lines = browserHintLines (help.text, widestLinksEnd());
            EXPECT_EQ (lines.joinIntoString (" "), help.text) << help.key;
        }
        else
            ++bubbles;
    }
    EXPECT_EQ (sheetTexts, 7);
    EXPECT_EQ (browserTexts, 10);
    for (const auto& hint : browserHints)
        EXPECT_EQ (browserHintLines (hint, widestLinksEnd()).joinIntoString (" "), hint);

    // The bubble, wherever the pointer rests, lies inside the editor.
    const float w = (float) rig.editor->getWidth(), h = (float) rig.editor->getHeight();
    const juce::Point<float> anchors[] = { { 2.0f, 2.0f },
                                           { w - 2.0f, 2.0f },
                                           { w / 2.0f, h / 2.0f },
                                           { 2.0f, h - 2.0f },
                                           { w - 2.0f, h - 2.0f },
                                           { w / 2.0f, 560.0f * w / 1200.0f },
                                           { 60.0f, 640.0f * w / 1200.0f },
                                           { w - 60.0f, 640.0f * w / 1200.0f } };
    for (const auto mode : { UI::pictureModeNeedle, UI::pictureModeDome })
    {
        const ScopedPictureMode look (mode);
        const auto placement = tooltipPlacement (rig.context());
        for (const auto& help : texts)
        {
            if (isSheetHelpKey (help.key))
                continue;
            TooltipLayout layout;
            for (const auto anchor : anchors)
            {
                const auto bubble = tooltipBounds (layout, placement, help.text, anchor);
                EXPECT_TRUE (juce::Rectangle<float> (w, h).contains (bubble))
                    << help.key << (mode == UI::pictureModeDome ? " dome " : " needle ") << bubble.toString();
            }
        }
    }
    EXPECT_GT (bubbles, 40);
}

TEST (HelpTextFit, TheResolutionHelpDrawnOnTwoLinesInBothLooks)
{
    for (const auto mode : { UI::pictureModeNeedle, UI::pictureModeDome })
    {
        const ScopedPictureMode look (mode);
        const juce::String name = mode == UI::pictureModeDome ? "dome" : "needle";
        HushwardenProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        const auto resolution = fixedHelp ("st9");
        const auto sheet = [&] (bool hint)
        {
            return snapshotEditor (processor, narrowest, 60, {},
                                   [&] (HushwardenEditor& editor)
                                   {
                                       editor.openOverlay (overlaySettings);
                                       if (hint)
                                           editor.getState().help = { resolution.text, resolution.key, 0.0 };
                                   });
        };
        const auto with = sheet (true), without = sheet (false);
        writeSnapshot (with, "hint-resolution-" + name + "-1000", "editor-snapshots");

        // Ink on both lines, up to the first line's last letter; nothing else of the sheet changes.
        const auto lines = sheetHintLines (resolution.text);
        ASSERT_EQ (lines.size(), 2);
        const float end = 276.0f + UI::textWidth (lines[0], 10.0f, 1.0f);
        EXPECT_GT (changedPixels (with, without, { 276.0f, 549.0f, 526.0f, 15.0f }), 60) << name;
        EXPECT_GT (changedPixels (with, without, { 276.0f, 568.0f, 526.0f, 15.0f }), 60) << name;
        EXPECT_GT (changedPixels (with, without, { end - 8.0f, 549.0f, 8.0f, 15.0f }), 0) << name;
        EXPECT_EQ (changedPixels (with, without, { 0.0f, 0.0f, 1200.0f, 545.0f }), 0) << name;
        EXPECT_EQ (changedPixels (with, without, { 804.0f, 545.0f, 396.0f, 241.0f }), 0) << name;
    }
}

TEST (HelpTextFit, TheDeleteHelpDrawnOnTwoLinesBesideTheBrowsersLinks)
{
    HushwardenProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const auto remove = fixedHelp ("brd");
    float linksEnd = 0.0f;
    const auto browser = [&] (bool hint)
    {
        return snapshotEditor (processor, narrowest, 60, {},
                               [&] (HushwardenEditor& editor)
                               {
                                   editor.openOverlay (overlayBrowser);
                                   if (hint)
                                       editor.getState().help = { remove.text, remove.key, 0.0 };
                                   const auto offsets = editor.getBrowser().presetActionOffsets();
                                   linksEnd = offsets[3] + UI::textWidth ("> delete", 13.0f, 2.0f);
                               });
    };
    const auto with = browser (true), without = browser (false);
    writeSnapshot (with, "hint-delete-browser-1000", "editor-snapshots");

    // Right-aligned at 688, the last line on the links' baseline (582), the first 15 units above;
    // nothing left of the links' end or right of 688 changes.
    const auto lines = browserHintLines (remove.text, linksEnd);
    ASSERT_EQ (lines.size(), 2);
    EXPECT_GT (changedPixels (with, without, { 688.0f - 120.0f, 553.0f, 120.0f, 15.0f }), 60);
    EXPECT_GT (changedPixels (with, without, { 688.0f - 120.0f, 568.0f, 120.0f, 15.0f }), 60);
    EXPECT_EQ (changedPixels (with, without, { 0.0f, 0.0f, linksEnd + 16.0f, 786.0f }), 0);
    EXPECT_EQ (changedPixels (with, without, { 690.0f, 0.0f, 510.0f, 786.0f }), 0);
    EXPECT_EQ (changedPixels (with, without, { 0.0f, 0.0f, 1200.0f, 545.0f }), 0);
}
