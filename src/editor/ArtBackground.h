// The background layer: the look's background art (ground, frosted plates, meter wells, wordmark),
// rendered off the message thread and swapped in when ready, fed with the editor's size, layout,
// busy state and skin colours.
#pragma once

#include "editor/EditorLayers.h"
#include "look/EditorBackground.h"

namespace Wembrix::Hushwarden
{
class ArtBackground final : public BackgroundLayer
{
public:
    explicit ArtBackground (EditorContext& context) : context (context) {}

    void paint (juce::Graphics& g) override { background.paint (g, view(), context.now()); }
    bool paintLeavingOut (juce::Graphics& g, const juce::RectangleList<int>& areas) override
    {
        return background.paint (g, view(), context.now(), areas);
    }
    void frameTick (double now) override { background.frameTick (now, view()); }
    void noteResize (double now) override { background.noteResize (now); }
    bool needsRepaint() const override { return background.needsRepaint(); }
    bool settled() const override { return background.current().image.isValid() && ! background.needsRepaint(); }
    void stopWork() override { background.stopWork(); }
    const UI::BackgroundArtImage* art() const override { return &background.current(); }

    UI::EditorBackground background;

private:
    UI::BackgroundView view() const
    {
        return { context.width, context.height, context.tall, context.busy && context.busy(), context.look.skin };
    }

    EditorContext& context;
};
}  // namespace Wembrix::Hushwarden
