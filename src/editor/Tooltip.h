// The tooltip bubble, the last painter of every frame: it fades the due hover help in beside the
// pointer while no overlay is open, placed clear of the strip, the edges and the band card, and
// draws it from an image rendered once per text, size, scale and sub-pixel offset.
#pragma once

#include "editor/EditorLayers.h"
#include "editor/HoverHint.h"
#include "editor/SheetHint.h"

namespace Wembrix::Hushwarden
{
// Where the bubble may go in this editor now.
TooltipPlacement tooltipPlacement (const EditorContext& context);

class HoverTooltip final : public TooltipLayer
{
public:
    explicit HoverTooltip (EditorContext& context) : context (context) {}

    void paint (juce::Graphics& g) override;
    bool hintFading() const override;
    void snap() override;
    bool hoverHintDue() const override { return due(); }
    HelpHit helpAt (juce::Point<float> point) override;
    bool shouldShowHoverHint() override { return due(); }
    void paintSheetHint (juce::Graphics& g, const juce::String& prefix, float opacity, float yOffset) override
    {
        sheetHint.paint (g, context, prefix, opacity, yOffset);
    }

    // The bubble's rectangle for text at anchor (pixels), through the measurement cache.
    juce::Rectangle<float> tooltipBounds (const juce::String& text, juce::Point<float> anchor);

    const TooltipState& fade() const noexcept { return tooltip; }
    const SheetHintLine& sheetHintLine() const noexcept { return sheetHint; }
    // Times the bubble's image was rendered.
    int renderCount() const noexcept { return renders; }

private:
    bool due() const;
    void render (juce::Rectangle<float> bubble, float fontSize, juce::Point<float> origin, float scale);

    EditorContext& context;
    TooltipState tooltip;
    TooltipLayout layout;
    SheetHintLine sheetHint;
    juce::Image image;
    juce::uint64 imageKey = 0;
    int renders = 0;
};
}  // namespace Wembrix::Hushwarden
