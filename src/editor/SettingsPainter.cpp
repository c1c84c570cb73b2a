// Settings page and report form drawing.
#include "editor/SettingsPainter.h"

#include "look/SkinText.h"

namespace Wembrix::Hushwarden
{
namespace
{
// An opaque colour from a skin triple, alpha 1.
juce::Colour colour (UI::Rgb rgb) { return UI::colourFromFloats (rgb, 1.0f); }
const juce::Colour failure { 0xffff6568 };

void paintReportForm (juce::Graphics& g, const UI::SheetContext& context, const SettingsPage& page)
{
    const auto& skin = context.skin;
    const float u = (float) context.width / 1200.0f;
    // Text positions go to drawSheetText in design units, while the panel rectangle is scaled by u
    // into pixels.
    UI::drawSheetText (g, context, 276.0f, 104.0f, "report a bug", 13.0f, 2.0f, colour (skin.skinInkMid), false);
    UI::paintSheetPanel (g, context, { 276.0f * u, 118.0f * u, 540.0f * u, 330.0f * u });

    // The things a report carries besides the user's words, joined into one sentence under the
    // box: "carries: your words, version, host, ...".
    const juce::StringArray carried { "version", "host", "os", "cpu", "sample rate", "band count" };
    const auto dim = colour (skin.skinInkDim);
    UI::drawSheetText (g, context, 276.0f, 470.0f, "carries: your words, " + carried.joinIntoString (", ") + ".", 10.0f,
                       0.0f, dim, false);
    UI::drawSheetText (g, context, 276.0f, 486.0f, "nothing else.", 10.0f, 0.0f, dim, false);

    // The 800 is the right end of "> send"; "> cancel" ends 28 units left of where send starts.
    // reportFormButtonBounds lays out the same spacing for hit testing, so the two must change
    // together.
    const auto send = UI::drawSheetLink (g, context, 800.0f, 568.0f, "> send", 13.0f, 2.0f, true);
    UI::drawSheetLink (g, context, send.getStart() - 28.0f, 568.0f, "> cancel", 13.0f, 2.0f, true);
    // The hint tells the user to write something first while the box's trimmed text is empty.
    UI::drawSheetText (g, context, 276.0f, 568.0f,
                       page.reportTextEmpty ? "write what happened first." : "return makes a new line.", 10.0f, 1.0f,
                       dim, false);
}
}  // namespace

void paintSettingsContent (juce::Graphics& g, const UI::SheetContext& context, UI::SheetFrames& frames,
                           const SettingsPage& page)
{
    // The sheet's shadow and frame go down first so the content lies over them. The report form
    // replaces the settings page entirely, hence the early return.
    frames.paintSheetShadow (g, context, settingsSheetBounds (context.width), 16.0f, true, true);
    if (page.reportForm)
    {
        paintReportForm (g, context, page);
        return;
    }
    UI::drawSheetText (g, context, 276.0f, 104.0f, "settings", 13.0f, 2.0f, colour (context.skin.skinInkMid), false);
    // Each row is drawn through paintSettingsRow, the same function that draws a single row.
    for (int i = 0; i < (int) page.rows.size(); ++i)
        paintSettingsRow (g, context, page, i);
}

void paintSettingsRow (juce::Graphics& g, const UI::SheetContext& context, const SettingsPage& page, int i)
{
    // An index outside the rows draws nothing.
    if (i < 0 || i >= (int) page.rows.size())
        return;
    const auto& row = page.rows[(size_t) i];
    const auto& skin = context.skin;
    // Whether a sound row exists moves the gap in the row tops, so panels and hit rectangles must
    // use the same flag.
    const bool sound = page.soundRow();
    const float u = (float) context.width / 1200.0f;
    // The baseline sits 23 units below the row's top, inside its 36-unit panel.
    const float b = settingsRowTop (i, sound) + 23.0f;

    UI::paintSheetPanel (g, context, settingsRowBounds (context.width, i, sound));
    UI::drawSheetText (g, context, 292.0f, b, row.label, 12.0f, 2.0f, colour (skin.skinInkMid), false);

    // The speed row shows its four choices in place of a value, note and link. The chosen one is
    // in amber, with a 2-unit bar 4 units under the baseline over exactly x0..x1.
    if (row.kind == rowSpeed)
    {
        const auto accent = colour (skin.skinAmber);
        for (int c = 0; c < 4; ++c)
        {
            const auto [x0, x1] = speedChoice (c);
            const bool chosen = c == page.viewSpeed;
            UI::drawSheetText (g, context, x0, b, viewSpeedWord (c).toLowerCase(), 13.0f, 2.0f,
                               chosen ? accent : colour (skin.skinInkMid), false);
            if (chosen)
            {
                g.setColour (accent);
                g.fillRect (juce::Rectangle<float> (x0 * u, (b + 4.0f) * u, (x1 - x0) * u, 2.0f * u));
            }
        }
        return;
    }

    // Precedence: failed over highlighted over muted, else plain ink.
    const auto valueColour = row.failed ? failure
        : row.highlighted               ? colour (skin.skinAmber)
        : row.muted                     ? colour (skin.skinInkDim)
                                        : colour (skin.skinInk);
    UI::drawSheetText (g, context, 456.0f, b, row.value, 14.0f, 2.0f, valueColour, false);
    if (row.note.isNotEmpty())
    {
        // The note starts after the value's measured width plus the width of spaces at the note's
        // own style: three spaces at 11/1 for a small note, two at 14/2 otherwise.
        const float after = 456.0f + UI::textWidth (row.value, 14.0f, 2.0f);
        if (row.smallNote)
            UI::drawSheetText (g, context, after + UI::textWidth ("   ", 11.0f, 1.0f), b, row.note, 11.0f, 1.0f,
                               colour (skin.skinInkDim), false);
        else
            UI::drawSheetText (g, context, after + UI::textWidth ("  ", 14.0f, 2.0f), b, row.note, 14.0f, 2.0f,
                               colour (skin.skinInkMid), false);
    }
    // The link's right end is at x 800, the same edge as the report form's "> send".
    if (row.action.isNotEmpty())
        UI::drawSheetLink (g, context, 800.0f, b, row.action, 13.0f, 2.0f, true);
}
}  // namespace Wembrix::Hushwarden
