// The editor's painters: the parts built so far, and layers that draw nothing for the others.
#include "editor/EditorLayers.h"

#include "editor/PlainBackground.h"

namespace Wembrix::Hushwarden
{
namespace
{
struct EmptyHeader final : HeaderLayer
{
    void paint (juce::Graphics&) override {}
};
struct EmptyPicture final : PictureLayer
{
    void paint (juce::Graphics&) override {}
};
struct EmptyMeters final : MeterLayer
{
    void paint (juce::Graphics&) override {}
};
struct EmptyStrip final : StripLayer
{
    void paint (juce::Graphics&) override {}
};
struct EmptyOverlay final : OverlayLayer
{
    void paint (juce::Graphics&) override {}
};
struct EmptyTooltip final : TooltipLayer
{
    void paint (juce::Graphics&) override {}
};
}  // namespace

EditorLayers makeEditorLayers (EditorContext& context)
{
    EditorLayers layers;
    layers.background = std::make_unique<PlainBackground> (context);
    layers.header = std::make_unique<EmptyHeader>();
    layers.picture = std::make_unique<EmptyPicture>();
    layers.meters = std::make_unique<EmptyMeters>();
    layers.strip = std::make_unique<EmptyStrip>();
    layers.overlay = std::make_unique<EmptyOverlay>();
    layers.tooltip = std::make_unique<EmptyTooltip>();
    return layers;
}
}  // namespace Wembrix::Hushwarden
