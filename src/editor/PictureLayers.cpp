// The picture layers wired to the editor.
#include "editor/PictureLayers.h"

#include "editor/BandDotChannels.h"
#include "editor/BandGeometry.h"
#include "editor/DisplayBands.h"
#include "editor/HushwardenEditor.h"
#include "editor/PicturePanel.h"
#include "picture/AnalysisGlow.h"
#include "picture/BandBodies.h"
#include "picture/BandMarkers.h"
#include "picture/CutReadout.h"
#include "picture/PictureTexts.h"
#include "shell/HushwardenProcessor.h"
#include "shell/WorkBandAccess.h"

namespace Wembrix::Hushwarden
{
namespace
{
// How long a placed band's flash lasts, in milliseconds, counted from placedTime.
constexpr double flashMs = 1800.0;

// The band counted as pressed: the hook's answer when one is set, else the dragged band's index
// during a band drag, else -1.
int activeBandOf (const EditorContext& context, const PictureLayerHooks* hooks)
{
    if (hooks != nullptr && hooks->activeBand)
        return hooks->activeBand();
    return context.state.drag.kind == dragBand ? context.state.drag.index : -1;
}
}  // namespace

// The reader captures the context by reference, so the context must outlive it; it holds the hooks
// by shared pointer, which keeps them alive as long as the reader. Each call refills the whole
// view from the current state.
UI::BandLayerReader makeBandLayerReader (EditorContext& context, std::shared_ptr<const PictureLayerHooks> hooks)
{
    return [&context, hooks] (UI::BandLayerView& view)
    {
        const auto& state = context.state;
        const auto& rack = context.processor.getRack();
        const float width = (float) context.width;
        // The rack's work bands are copied once into a local slot, and every later step of this
        // call reads that copy.
        WorkBands8 slot;
        for (int i = 0; i < DSP::workBandCount; ++i)
            slot[(size_t) i] = DSP::workBand (rack, 0, i);
        view.slot = slot;
        // anyBand is true as soon as one shown band has a positive frequency.
        view.anyBand = false;
        for (int i = 0; i < DSP::workBandCount; ++i)
        {
            const auto k = (size_t) i;
            view.shown[k] = displayBand (state.displayBands, i, slot);
            view.anyBand = view.anyBand || view.shown[k].hz > 0.0f;
            const auto& record = state.displayBands[k];
            // A display band not yet initialised counts as fully present (1).
            view.presence[k] = record.initialised ? record.presence : 1.0f;
            view.dot[k] = BandGeometry::handlePosition (width, view.shown[k]);
            const auto& a = context.animations.bands[k];
            view.levels[k] = { a.select.value,   a.hover.value,        a.press.value, a.on.value,
                               a.ownCurve.value, a.ownCurveFull.value, a.birth };
        }
        view.selectionMask = selectionMaskOf (state, slot);
        view.selectedBand = state.selectedBand;
        view.pressed = activeBandOf (context, hooks.get());
        // Hover is looked up only when no sheet is open; under a sheet no band is hovered (-1).
        view.hovered = state.overlay == overlayNone ? BandGeometry::handleAt (width, slot, state.pointer.position) : -1;
        // A negative placedTime means nothing is flashing, so both fields are -1. For example,
        // placedTime 500 gives flashEnd 2300.
        view.flashBand = state.placedTime >= 0.0 ? state.placedBand : -1;
        view.flashEnd = state.placedTime >= 0.0 ? state.placedTime + flashMs : -1.0;
        view.animationNow = context.now();
    };
}

// Every lambda here captures the context by reference and reads it at paint time, so the stages
// see the state of each frame rather than a copy.
void addPictureLayers (EditorContext& context, UI::PictureStages& stages,
                       std::shared_ptr<const PictureLayerHooks> hooks)
{
    stages.bandLayers = makeBandLayerReader (context, hooks);
    // One OwnCurve is shared by the own-curve stage and the body-around-dots stage, so both work
    // on the same curve object.
    auto curve = std::make_shared<UI::OwnCurve>();
    // With no editor the overlay fade reads 0.
    const auto overlayFade = [&context] { return context.editor != nullptr ? context.editor->overlayFade() : 0.0f; };
    stages.analysisLayer =
        std::make_unique<UI::AnalysisGlowStage> ([&context] { return context.display.delta; }, overlayFade);
    stages.ownCurveLayer = std::make_unique<UI::OwnCurveStage> (curve);
    stages.bodyAroundDots = std::make_unique<UI::BodyAroundDotsStage> (curve);
    stages.frequencyGrid = std::make_unique<UI::FrequencyGridStage>();
    stages.frozenTag = std::make_unique<UI::FrozenTagStage>();
    // The readout's channels are gathered anew on each call from the editor's animations.
    stages.readoutAndStateLine = std::make_unique<UI::ReadoutStage> (
        [&context]
        {
            auto& a = context.animations;
            return UI::ReadoutChannels { a.readoutLight, a.readoutWords, a.readoutFrozenLine, a.stateLineFlip };
        },
        [&context] { return context.display.delta; });
    stages.domeReadoutLine = std::make_unique<UI::DomeReadoutStage>();
    stages.bandCurveAndMarkers = std::make_unique<UI::BandCurveAndMarkers>();
}

// The channels live in a shared pointer held by the returned function, so they last as long as the
// function. They pick the active band by the same rule as the band reader.
std::function<void (double, bool)> makeBandDotStep (EditorContext& context,
                                                    std::shared_ptr<const PictureLayerHooks> hooks)
{
    auto channels =
        std::make_shared<BandDotChannels> (context, [&context, hooks] { return activeBandOf (context, hooks.get()); });
    return [channels] (double now, bool animate) { channels->update (now, animate); };
}
}  // namespace Wembrix::Hushwarden
