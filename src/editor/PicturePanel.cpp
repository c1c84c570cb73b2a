// The picture panel layer.
#include "editor/PicturePanel.h"

#include "editor/BandParts.h"
#include "editor/DomeFieldBands.h"
#include "editor/HushwardenEditor.h"
#include "shell/HushwardenProcessor.h"

namespace Wembrix::Hushwarden
{
PicturePanelParts makePicturePanelParts (EditorContext& context)
{
    // Every part of the picture: the DOME dot field, the layers over it (the DOME band dots among
    // them), the band display and the band card.
    PicturePanelParts parts;
    parts.stages.domeDotField = makeDomeDotField (context);
    // The hooks are always made, but activeBand is set only when band editing exists; otherwise it
    // stays empty and activeBandOf falls back to a band drag alone. The layers and the dot step
    // share this one hooks object.
    parts.layerHooks = std::make_shared<PictureLayerHooks>();
    if (context.bands != nullptr)
        parts.layerHooks->activeBand = [bands = context.bands] { return bands->editing.activeBandIndex(); };
    // The DOME dot field is set before this call, which fills the other stages and leaves that one
    // as it is.
    addPictureLayers (context, parts.stages, parts.layerHooks);
    parts.bandDotStep = makeBandDotStep (context, parts.layerHooks);
    // context.bands may be null; the panel checks both of these parts for null before each use.
    parts.bands = makeBandDisplay (context.bands);
    parts.overlay = makeBandOverlay (context.bands);
    return parts;
}

// With no editor the main view counts as fully visible.
float mainViewVisibility (const EditorContext& context)
{
    return context.editor != nullptr ? context.editor->mainViewVisibility() : 1.0f;
}

PicturePanel::PicturePanel (EditorContext& c, PicturePanelParts p)
    : context (c), parts (std::move (p)), readout (c.processor)
{
}

// Destruction switches the engine's display feed off, as hiding does.
PicturePanel::~PicturePanel() { setShown (false); }

// Showing or hiding only sets the rack's displayFeedWanted flag.
void PicturePanel::setShown (bool shown) { context.processor.getRack().displayFeedWanted = shown; }

// A fresh view is built on each paint. Main-view visibility is handed over as a function, so the
// painter reads it when it needs it.
void PicturePanel::paint (juce::Graphics& g)
{
    auto& timing = context.state.picture;
    UI::PictureView view;
    view.width = (float) context.width;
    view.now = context.now();
    view.frozen = context.state.frozen;
    view.speed = context.state.viewSpeed;
    view.look = &context.look;
    view.mainViewVisibility = [this] { return mainViewVisibility (context); };
    view.dataInterval = &timing.rowInterval;
    picture.paint (g, view, readout, parts.stages);

    // After painting, the painter's results are published into state.picture for the repaint
    // decision. lastEngineFrame changes only when the painter reports a positive time; otherwise
    // the previous one is kept.
    timing.settled = picture.atRest;
    timing.signalVisible = picture.spectrumSeen;
    timing.drawnHopCount = picture.drawnHopCount;
    if (picture.engineFrameTime > 0.0)
        timing.lastEngineFrame = picture.engineFrameTime;

    // The overlay is painted last, inside a saved state, so any clip or transform it sets does not
    // outlast its paint.
    if (parts.overlay != nullptr)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        parts.overlay->paint (g);
    }
}

void PicturePanel::syncDisplayBands()
{
    if (parts.bands != nullptr)
        parts.bands->syncDisplayBands();
}

// The band-dot channel step runs before the band display's own update.
void PicturePanel::updateBandDots (double now, bool stepping)
{
    if (parts.bandDotStep)
        parts.bandDotStep (now, stepping);
    if (parts.bands != nullptr)
        parts.bands->updateBandDots (now, stepping);
}

void PicturePanel::resetAnimations()
{
    // After the snap, settled is set from atRest at once rather than waiting for the next paint.
    picture.snapAnimations();
    context.state.picture.settled = picture.atRest;
    if (parts.bands != nullptr)
        parts.bands->resetAnimations();
}

bool PicturePanel::isAnimating() const
{
    // The panel is animating while either the painter or the band display is.
    return picture.isAnimating() || (parts.bands != nullptr && parts.bands->isAnimating());
}

void PicturePanel::resume (double clock) { picture.resume (clock); }

void PicturePanel::validateBandSelection()
{
    if (parts.bands != nullptr)
        parts.bands->validateBandSelection();
}
}  // namespace Wembrix::Hushwarden
