// The repaint decision: whether anything on screen can have changed since the last frame, for a
// tick whose dirty flag is clear.
#include "editor/HushwardenEditor.h"

#include "shell/HushwardenProcessor.h"

#include <algorithm>

namespace Wembrix::Hushwarden
{
namespace
{
constexpr double hintDueFromMs = 550.0, hintDueToMs = 590.0;
constexpr double wheelFocusMs = 400.0;  // SHARPNESS and SENSITIVITY redraw after a wheel step
constexpr double placedWindowMs = 100.0;
constexpr double meterLeadMs = 10.0;
}  // namespace

bool HushwardenEditor::needsRepaint()
{
    const auto counters = readCounters (processor);
    const double ui = uiNow();
    const double now = clock.currentTime();
    auto& picture = state.picture;
    bool audio = false;  // what only the picture and the meters show (and the header's and strip's readings)

    // New engine frames and slot-history rows, and the decay of a picture whose audio stopped.
    const bool newFrame = counters.displayFrames != seen.displayFrames;
    audio |= newFrame;
    if (! newFrame && counters.historyRows != seen.historyRows)
    {
        seen.historyRows = counters.historyRows;
        trackFrameInterval (picture.rowInterval, picture.lastHistoryRow, ui);
        picture.lastHistoryRow = ui;
    }
    const double hold = std::max (2.5 * picture.rowInterval, 60.0);
    audio |= ! picture.settled || ui - picture.lastHistoryRow < hold;
    audio |= counters.analysisHops != picture.drawnHopCount;
    audio |= picture.signalVisible && ui - picture.lastEngineFrame >= hold && ui - picture.lastHistoryRow >= hold;
    audio |= state.meterRepaintAt >= 0.0 && ui >= state.meterRepaintAt - meterLeadMs;

    // Everything else may change any part of the editor.
    bool wanted = counters.presetChanges != seen.presetChanges;
    seen.presetChanges = counters.presetChanges;

    // Hover help that may name a band that is gone, and the band-limit hint's end.
    auto& help = state.help;
    if (help.key.length() > 1 && help.key.startsWith ("b") && ! help.key.startsWith ("br"))
        layers.picture->validateBandSelection();
    if (help.bandLimitUntil >= 0.0 && now >= help.bandLimitUntil)
    {
        if (help.key == "nb")
        {
            help.text.clear();
            help.key.clear();
        }
        help.bandLimitUntil = -1.0;
    }
    if (state.status.until >= 0.0 && ui >= state.status.until)
    {
        state.status.text.clear();
        state.status.until = -1.0;
        wanted = true;
    }

    wanted |= layers.overlay->wantsRepaint (now);
    wanted |= state.aboutUntil > ui;
    wanted |= help.text.isNotEmpty() && ui - help.start >= hintDueFromMs && ui - help.start < hintDueToMs;
    wanted |= (state.overlay != overlayNone && display.overlayProgress < 1.0f) || display.closeFading;
    wanted |= layers.tooltip->hintFading();
    wanted |= anyDragActive();
    wanted |= display.modeRunning();
    wanted |= bandDotsMoving();
    wanted |= (state.lastWheelSlot == 1 || state.lastWheelSlot == 2) && ui - state.lastWheelTime < wheelFocusMs;
    wanted |= bandJustPlaced (placedWindowMs);
    wanted |= anyChannelMoving (ui) || layers.strip->isAnimating();
    wanted |= gestures.widthWheel.band >= 0 || gestures.trim.wheelActive || gestures.trim.pending;
    wanted |= display.trimDisplay != trimDisplayTarget();
    wanted |= layers.background->needsRepaint() || state.report.revealPending;

    seen.displayFrames = counters.displayFrames;
    onlyAudioWanted = audio && ! wanted;
    return audio || wanted;
}
}  // namespace Wembrix::Hushwarden
