// The settings sheet's cached picture: one image of the sheet with its shadow, rebuilt whole when
// the width, scale, page, report text emptiness, background art or row count change, and row by
// row when only rows changed; plus the old page's image that a page switch or a law change
// cross-fades from. Images are ARGB at the physical scale and drawn back at their logical size.
#pragma once

#include "editor/SettingsPainter.h"

#include <vector>

namespace Wembrix::Hushwarden
{
struct SettingsImageInputs
{
    const UI::SheetContext& context;
    UI::SheetFrames& frames;
    const SettingsPage& page;
    float scale = 1.0f;  // physical pixels per logical pixel, 1..4
    juce::uint64 backgroundKey = 0;  // the background art's key
};

class SettingsSheetImage
{
public:
    static constexpr int crossFadePixelLimit = 200000;

    // Where the image lies in editor pixels: the sheet grown for its shadow, (216, 44, 660, 586)
    // units, on whole pixels.
    static juce::Rectangle<int> imageArea (int width);
    // The key of one row: its texts, flags and, for the speed row, the view speed.
    static juce::uint64 rowKey (const SettingsRow& row, int viewSpeed);

    // Brings the content image up to date (nothing when its key is unchanged).
    void refresh (const SettingsImageInputs& in);

    // Draws the content image at its place: during a cross-fade over the old page's image at the
    // flip's value (only the new image above the pixel limit), else moved down by offset pixels at
    // opacity progress (whole from 0.995).
    void draw (juce::Graphics& g, int width, float progress, float offset, bool crossFading, float flip) const;

    juce::Image content;
    juce::uint64 key = 0, staticKey = 0;
    float scale = 0.0f;
    std::vector<juce::uint64> rowKeys;

    juce::Image oldContent;  // the page before a switch or a law change, while the cross-fade runs
    float oldScale = 1.0f;
    bool lastPage = false;  // the report form was shown at the previous paint
    int lastLaw = -1;  // the sound law seen at the previous paint

    int fullRenders = 0;
    int rowRenders = 0;  // rows re-rendered into the existing image

private:
    void renderRow (const SettingsImageInputs& in, juce::Rectangle<int> area, int i);
};
}  // namespace Wembrix::Hushwarden
