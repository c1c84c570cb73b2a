// What a press, a key and the wheel do while the preset browser is open. A press tests the
// confirmation links first, then the search links, the categories, the rows, and the action links
// of the bottom line, each calling the browser logic; the links are hit where the browser draws
// them. Keys move the selection, load, close and type the search; the wheel scrolls the list.
#pragma once

#include "presets/PresetBrowser.h"

#include <functional>

namespace Wembrix::Hushwarden
{
enum class SheetPress
{
    handled,  // the sheet took the press
    closed  // the press closed the sheet (the double-click guard starts)
};

// What a browser press asks of the editor.
struct BrowserPressActions
{
    std::function<void()> closeOverlay;
    std::function<void (const juce::File&)> reveal;  // show a file (or folder) in the file manager
    std::function<void()> repaint;
};

// The picture panel that the browser covers, in pixels.
juce::Rectangle<float> browserPanelBounds (int width);

// A press at point (pixels) with click count clicks, the browser open.
SheetPress pressBrowser (PresetBrowser& browser, PresetLibrary& library, int width, juce::Point<float> point,
                         int clicks, const BrowserPressActions& actions);

// A key while the browser is open (the browser takes every key).
void browserKey (PresetBrowser& browser, PresetLibrary& library, const juce::KeyPress& key,
                 const BrowserPressActions& actions);

// The list area (176, 136, 536, 384) in pixels, where the wheel scrolls the list.
juce::Rectangle<float> browserListBounds (int width);
// A wheel step (deltaY positive away from the user): 3 rows a notch, or 16 rows per unit of a
// smooth scroll with the fraction kept for the next step.
void browserWheel (PresetBrowser& browser, float deltaY, bool smooth);
}  // namespace Wembrix::Hushwarden
