// The editor's painters: the parts built so far, and layers that draw nothing for the others.
#include "editor/EditorLayers.h"

#include "editor/AboutBox.h"
#include "editor/ArtBackground.h"
#include "editor/HeaderBar.h"
#include "editor/Tooltip.h"

namespace Wembrix::Hushwarden
{
namespace
{
// A part that is not built yet: it draws nothing and keeps every hook's default.
template <typename Layer>
struct Blank final : Layer
{
    void paint (juce::Graphics&) override {}
};

// The overlay layer before the sheets exist: the about box alone.
struct AboutOverlay final : OverlayLayer
{
    explicit AboutOverlay (EditorContext& context) : context (context) {}
    void paint (juce::Graphics& g) override { about.paint (g, context); }
    EditorContext& context;
    AboutBox about;
};
}  // namespace

EditorLayers makeEditorLayers (EditorContext& context)
{
    EditorLayers layers;
    layers.background = std::make_unique<ArtBackground> (context);
    layers.header = std::make_unique<HeaderBar> (context);
    layers.picture = std::make_unique<Blank<PictureLayer>>();
    layers.meters = std::make_unique<Blank<MeterLayer>>();
    layers.strip = std::make_unique<Blank<StripLayer>>();
    layers.overlay = std::make_unique<AboutOverlay> (context);
    layers.tooltip = std::make_unique<HoverTooltip> (context);
    return layers;
}
}  // namespace Wembrix::Hushwarden
