// The picture panel layer of the editor: the spectrum-and-cut picture with the painters other
// parts add to it, the band display behind the band dots, and the overlay with the band card. It
// switches the engine's display feed on while the editor shows and off when it hides or closes,
// and publishes the picture's timing for the repaint decision.
#pragma once

#include "editor/EditorLayers.h"
#include "picture/PicturePainter.h"
#include "picture/ProcessorPictureSource.h"

#include <memory>

namespace Wembrix::Hushwarden
{
// The display bands and band dots behind the picture (the band-dot hooks of the frame).
class PictureBandDisplay
{
public:
    virtual ~PictureBandDisplay() = default;
    virtual void syncDisplayBands() {}
    virtual void updateBandDots (double now, bool stepping) {}
    virtual void resetAnimations() {}
    virtual bool isAnimating() const { return false; }
    virtual void validateBandSelection() {}
};

// What other parts of the editor add to the picture panel; null parts draw and do nothing.
struct PicturePanelParts
{
    UI::PictureStages stages;
    std::unique_ptr<PictureBandDisplay> bands;
    // Over the picture: the band card and the rubber-band rectangle.
    std::unique_ptr<EditorLayer> overlay;
};

// The one place where the picture's parts are made.
PicturePanelParts makePicturePanelParts (EditorContext& context);

// 1 with no sheet open or closing, else 1 minus the veil over the main view (0..1).
float mainViewVisibility (const EditorContext& context);

class PicturePanel final : public PictureLayer
{
public:
    PicturePanel (EditorContext& context, PicturePanelParts parts);
    ~PicturePanel() override;

    void paint (juce::Graphics& g) override;
    void syncDisplayBands() override;
    void updateBandDots (double now, bool stepping) override;
    void resetAnimations() override;
    bool isAnimating() const override;
    void resume (double clock) override;
    void validateBandSelection() override;
    void setShown (bool shown) override;

    UI::PicturePainter& painter() noexcept { return picture; }
    UI::PictureSource& source() noexcept { return readout; }

private:
    EditorContext& context;
    PicturePanelParts parts;
    UI::ProcessorPictureSource readout;
    UI::PicturePainter picture;
};
}  // namespace Wembrix::Hushwarden
