// Drawing the settings sheet's content in editor coordinates: the sheet's frame, then either the
// settings page (heading and rows) or the report form (heading, the frame behind the text box,
// what a report carries, its links and hint). The cached image of the sheet is drawn from these.
#pragma once

#include "editor/SettingsRows.h"
#include "look/SheetFrames.h"

namespace Wembrix::Hushwarden
{
// What one drawing of the sheet shows.
struct SettingsPage
{
    const std::vector<SettingsRow>& rows;
    int viewSpeed = 1;
    bool reportForm = false;
    bool reportTextEmpty = true;  // the report box's trimmed text is empty

    bool soundRow() const { return findSettingsRow (rows, rowSound) >= 0; }
};

void paintSettingsContent (juce::Graphics& g, const UI::SheetContext& context, UI::SheetFrames& frames,
                           const SettingsPage& page);
// One row of the settings page: its panel, label, value (or the speed choices), note and link.
void paintSettingsRow (juce::Graphics& g, const UI::SheetContext& context, const SettingsPage& page, int i);
}  // namespace Wembrix::Hushwarden
