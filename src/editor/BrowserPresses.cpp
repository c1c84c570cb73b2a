// Browser presses.
#include "editor/BrowserPresses.h"

namespace Wembrix::Hushwarden
{
namespace
{
// Units are 1/1200 of the editor width, so at width 600 every value is halved.
juce::Rectangle<float> unitsToPixels (int width, float x, float y, float w, float h)
{
    return juce::Rectangle<float> (x, y, w, h) * ((float) width / 1200.0f);
}

void call (const std::function<void()>& f)
{
    if (f)
        f();
}
}  // namespace

juce::Rectangle<float> browserPanelBounds (int width) { return unitsToPixels (width, 24.0f, 62.0f, 1044.0f, 544.0f); }

juce::Rectangle<float> browserListBounds (int width) { return unitsToPixels (width, 176.0f, 136.0f, 536.0f, 384.0f); }

// The order of checks matters: outside the panel closes, a running confirmation takes yes and no,
// every other press cancels it, then search, categories, rows and buttons follow, and anything
// else is still handled.
SheetPress pressBrowser (PresetBrowser& browser, PresetLibrary& library, int width, juce::Point<float> point,
                         int clicks, const BrowserPressActions& actions)
{
    const auto on = [&] (int action) { return browser.presetActionBounds (action, width).contains (point); };
    const auto done = [&]
    {
        call (actions.repaint);
        return SheetPress::handled;
    };

    if (! browserPanelBounds (width).contains (point))
    {
        call (actions.closeOverlay);
        return SheetPress::closed;
    }

    // A press other than yes or no during a confirmation falls through: the delete is dropped and
    // the press is handled as usual.
    if (browser.isConfirmationRunning())
    {
        // The second press of a double-click on "> delete" must not land on "> yes".
        if (clicks > 1)
            return SheetPress::handled;
        if (on (PresetBrowser::yes))
        {
            browser.confirmDelete();
            return done();
        }
        if (on (PresetBrowser::no))
        {
            browser.dropDelete();
            return done();
        }
    }
    browser.dropDelete();

    if (on (PresetBrowser::clear))
    {
        browser.setPresetSearch ({});
        browser.browserTyping = false;
        return done();
    }
    if (on (PresetBrowser::search))
    {
        browser.browserTyping = true;
        return done();
    }
    browser.browserTyping = false;

    // Category buttons sit 32 units apart from the top; picking one clears the search text
    // directly and returns selection and scroll to the top.
    for (int k = 0; k < std::min (library.presetCategories.size(), PresetBrowser::visibleRows); ++k)
        if (unitsToPixels (width, 42.0f, 136.0f + 32.0f * (float) k, 124.0f, 30.0f).contains (point))
        {
            browser.browserSearch.clear();
            library.browserCategory = k;
            browser.browserSelection = 0;
            browser.browserScroll = 0;
            return done();
        }

    const auto shown = browser.filteredPresetIndices();
    const auto count = (int) shown.size();
    // Row k shows the entry browserScroll + k; rows past the filtered count take no press. One
    // click loads and stays open; a double-click loads and closes.
    for (int k = 0; k < PresetBrowser::visibleRows && browser.browserScroll + k < count; ++k)
        if (unitsToPixels (width, 176.0f, 136.0f + 32.0f * (float) k, 512.0f, 30.0f).contains (point))
        {
            browser.browserSelection = browser.browserScroll + k;
            library.loadPresetFile (library.presetEntries[(size_t) shown[(size_t) browser.browserSelection]].file);
            if (clicks >= 2)
            {
                call (actions.closeOverlay);
                call (actions.repaint);
                return SheetPress::closed;
            }
            return done();
        }

    // Load and remove act only on a selection inside the filtered list.
    const bool validRow = browser.browserSelection >= 0 && browser.browserSelection < count;
    if (validRow && on (PresetBrowser::load))
    {
        library.loadPresetFile (library.presetEntries[(size_t) shown[(size_t) browser.browserSelection]].file);
        return done();
    }
    if (on (PresetBrowser::save))
    {
        browser.savePreset();
        return done();
    }
    if (on (PresetBrowser::saveAs))
    {
        call (actions.closeOverlay);
        browser.savePresetAs();
        return SheetPress::closed;
    }
    // Reveal returns without a repaint.
    if (on (PresetBrowser::reveal))
    {
        if (actions.reveal)
            actions.reveal (browser.revealTarget());
        return SheetPress::handled;
    }
    if (validRow && on (PresetBrowser::remove))
    {
        browser.armDelete();
        return done();
    }
    return done();
}

void browserKey (PresetBrowser& browser, PresetLibrary& library, const juce::KeyPress& key,
                 const BrowserPressActions& actions)
{
    const auto mods = key.getModifiers();
    const bool plain = ! mods.isAnyModifierKeyDown();
    const int code = key.getKeyCode();
    const auto repaint = [&] { call (actions.repaint); };

    // Escape first clears a typed search and leaves the browser open; only otherwise does it
    // close.
    if (plain && code == juce::KeyPress::escapeKey)
    {
        if (browser.browserTyping && browser.browserSearch.isNotEmpty())
        {
            browser.setPresetSearch ({});
            browser.browserTyping = false;
        }
        else
            call (actions.closeOverlay);
        repaint();
        return;
    }
    // Return loads the selected entry unless it is already the current preset, then closes either
    // way.
    if (plain && code == juce::KeyPress::returnKey)
    {
        const auto shown = browser.filteredPresetIndices();
        const int row = browser.browserSelection;
        if (row >= 0 && row < (int) shown.size() && shown[(size_t) row] != library.currentPresetIndex())
            library.loadPresetFile (library.presetEntries[(size_t) shown[(size_t) row]].file);
        call (actions.closeOverlay);
        repaint();
        return;
    }
    const int step = code == juce::KeyPress::upKey ? -1
        : code == juce::KeyPress::downKey          ? 1
        : code == juce::KeyPress::pageUpKey        ? -PresetBrowser::visibleRows
        : code == juce::KeyPress::pageDownKey      ? PresetBrowser::visibleRows
                                                   : 0;
    // Arrow and page keys act only without modifiers; moving the selection also cancels a pending
    // delete.
    if (plain && step != 0)
    {
        browser.dropDelete();
        browser.moveBrowserSelection (step);
        repaint();
        return;
    }
    // Backspace is consumed even when not typing, so it never falls through to the typed-character
    // check.
    if (plain && code == juce::KeyPress::backspaceKey)
    {
        if (browser.browserTyping)
        {
            browser.setPresetSearch (browser.browserSearch.dropLastCharacters (1));
            repaint();
        }
        return;
    }
    const auto c = key.getTextCharacter();
    // Shift is allowed, since only command and ctrl keep a character out of the search.
    const bool typed = juce::CharacterFunctions::isLetterOrDigit (c) || c == ' ' || c == '-';
    if (browser.browserTyping && ! mods.isCommandDown() && ! mods.isCtrlDown() && typed)
    {
        browser.setPresetSearch (browser.browserSearch + juce::String::charToString (c));
        repaint();
    }
}

void browserWheel (PresetBrowser& browser, float deltaY, bool smooth)
{
    if (deltaY == 0.0f)
        return;
    int rows = deltaY > 0.0f ? 3 : -3;
    if (smooth)
    {
        const float r = deltaY * 16.0f + browser.browserWheelRemainder;
        rows = (int) r;
        browser.browserWheelRemainder = r - (float) rows;
    }
    const int n = (int) browser.filteredPresetIndices().size();
    // A positive delta scrolls up; the result is kept between 0 and the last scroll that still
    // fills the visible rows.
    browser.browserScroll = std::clamp (browser.browserScroll - rows, 0, std::max (0, n - PresetBrowser::visibleRows));
}
}  // namespace Wembrix::Hushwarden
