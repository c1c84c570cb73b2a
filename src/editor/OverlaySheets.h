// The overlay layer: the settings sheet and the preset browser drawn from their cached images
// with the slide and fade of opening and closing, the channels that follow the open sheet (veil,
// rim light, the browser's selection well and card flip), the idle pre-render of the sheets'
// images, and what presses and the pointer do over an open sheet.
#pragma once

#include "editor/AboutBox.h"
#include "editor/BrowserImageCache.h"
#include "editor/BrowserPresses.h"
#include "editor/EditorLayers.h"
#include "editor/SettingsSheetImage.h"
#include "look/Backdrop.h"

namespace Wembrix::Hushwarden
{
// How far a sheet at progress lies below its rest: 0 from 0.995 on, else
// round(8 u (1 - progress) x scale) / scale pixels, a whole number of physical pixels.
float overlaySlideOffset (float progress, float unit, float scale);

class OverlaySheets final : public OverlayLayer
{
public:
    explicit OverlaySheets (EditorContext& context);

    // The overlay of one paint: the sheet that is open, or the one still fading out.
    void paint (juce::Graphics& g) override;
    bool wantsRepaint (double now) override;
    void prewarm() override;
    void updateChannels (double now, bool stepping) override;

    // The input's ways into the sheets: open and close, a press over an open sheet, the
    // browser's wheel and keys, the cursor over the settings sheet.
    void openOverlay (int kind) override;
    void closeOverlay() override;
    void mouseDown (const PointerInput& input) override { press (input.position, input.clicks, input.shift); }
    void mouseWheel (const PointerInput& input, float deltaY, bool smooth) override
    {
        wheelAt (input.position, deltaY, smooth);
    }
    void keyPressed (const juce::KeyPress& key) override;
    juce::MouseCursor::StandardCursorType cursorAt (juce::Point<float> point) override;
    // The help of the open sheet's zone at point: its settings rows or the browser's links.
    HelpHit helpAt (juce::Point<float> point) override;

    // A press at point (pixels) over the open sheet, with its click count and Shift.
    SheetPress press (juce::Point<float> point, int clicks, bool shift);
    // A wheel step at point while the preset browser is open: the list scrolls under the pointer.
    void wheelAt (juce::Point<float> point, float deltaY, bool smooth);

    void refreshSettingsImage (float scale);
    void refreshBrowserImage (float scale, const BrowserView& view);

    SettingsSheetImage settings;
    BrowserImageCache browser;
    PresetBrowserPainter browserPainter;
    UI::SheetFrames frames;
    UI::PictureBackdrop backdrop;
    AboutBox about;  // drawn first, so that a sheet opened meanwhile lies over it

private:
    HushwardenEditor& editor() const { return *context.editor; }
    UI::SheetContext sheetContext() const;
    juce::uint64 backgroundKey() const;
    BrowserView browserView() const;
    SheetPress pressSettings (juce::Point<float> point, int clicks, bool shift);
    BrowserPressActions browserActions() const;
    void paintSettingsSheet (juce::Graphics& g);
    void paintPresetOverlay (juce::Graphics& g);
    void paintBackdrop (juce::Graphics& g);

    EditorContext& context;
    juce::String listContext;  // what the selection well's row position is relative to
    juce::String cardContext;  // the preset the note card shows
};
}  // namespace Wembrix::Hushwarden
