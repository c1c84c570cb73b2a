// The help zones of the two sheets: the settings rows (none while the report form shows) and the
// preset browser's search link, folders, loaded-preset ring and actions. Pure functions of what
// the sheet shows, so the sheets hand in their own geometry. Message thread only.
#pragma once

#include "editor/HelpTexts.h"
#include "editor/SettingsRows.h"
#include "presets/PresetBrowser.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <utility>
#include <vector>

namespace Wembrix::Hushwarden
{
// The settings sheet as its help sees it; rectangles in logical pixels.
struct SettingsHelpFacts
{
    int width = 1200;
    bool reportFormShown = false;
    bool updateWaiting = false;  // the update service's copy is valid and an update installs when the host closes
    std::vector<std::pair<int, juce::Rectangle<float>>> rows;  // each row's kind and bounds, in order
};

// The preset browser as its help sees it; rectangles in logical pixels.
struct BrowserHelpFacts
{
    int width = 1200;
    bool searchLinkShows = false;  // not typing, and the search text is empty
    int categoryCount = 0;
    int currentRow = -1;  // the visible list row (0..11) that holds the loaded preset; -1 none
    bool edited = false;  // the loaded preset has changed since it was loaded
    bool selectedIsFactory = false;
    std::array<juce::Rectangle<float>, 8> actions {};  // by action number; empty when not offered
};

HelpHit settingsSheetHelp (const SettingsHelpFacts& facts, juce::Point<float> p);
HelpHit browserSheetHelp (const BrowserHelpFacts& facts, juce::Point<float> p);

// The labels of the settings rows in their order, lower case; "sound" only when it is offered.
juce::StringArray settingsRowLabels (bool soundOffered);
}  // namespace Wembrix::Hushwarden
