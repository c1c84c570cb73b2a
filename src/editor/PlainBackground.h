// The background before its art exists: the skin's ground colour with a plate under each panel
// of the layout, drawn directly in each frame.
#pragma once

#include "editor/EditorLayers.h"

namespace Wembrix::Hushwarden
{
class PlainBackground final : public BackgroundLayer
{
public:
    explicit PlainBackground (EditorContext& context) : context (context) {}
    void paint (juce::Graphics& g) override;

private:
    EditorContext& context;
};
}  // namespace Wembrix::Hushwarden
