// The meter column layer's reading of the processor.
#include "editor/MeterColumnLayer.h"

#include "editor/EditorGestures.h"
#include "look/LookMode.h"
#include "shell/HushwardenProcessor.h"

namespace Wembrix::Hushwarden
{
namespace
{
// Gives the column the editor's left and right clip-red and peak-tick-settle tweens with their
// profiles, so its animations step with the editor's other animations.
UI::MeterTweens meterTweens (EditorAnimations& a)
{
    return { a.clipRedLeft,         a.clipRedRight,    a.peakTickSettleLeft,
             a.peakTickSettleRight, Profiles::clipRed, Profiles::peakTickSettle };
}
}  // namespace

// The trim parameter is looked up once, here; it may stay null, and paint then reads the slot's
// own gain instead.
MeterColumnLayer::MeterColumnLayer (EditorContext& context)
    : column (meterTweens (context.animations)), context (context),
      trimParameter (findParameter (context.processor, "trim"))
{
}

void MeterColumnLayer::paint (juce::Graphics& g)
{
    auto& processor = context.processor;
    const auto& slot = processor.getRack().slots[0];
    auto& frame = lastFrame;
    // The frame is reset on each paint so that no field from the previous paint carries over;
    // lastFrame keeps what the column was last given.
    frame = {};
    frame.width = (float) context.width;
    frame.now = context.now();
    frame.needle = UI::isSkin16();
    // A one-channel main output bus is read as mono. The needle flag of the 16 look goes into both
    // the reading and the frame.
    frame.reading = UI::readMeter (processor.meter, processor.getMainBusNumOutputChannels() == 1, frame.needle);
    frame.reading.mode = slot.eqSettings.loudnessMode;
    frame.reading.target = slot.eqSettings.lufsTarget;
    // The trim parameter leads the slot's gain, which follows it only while audio runs.
    frame.reading.outputGainDb = trimParameter != nullptr ? trimParameter->convertFrom0to1 (trimParameter->getValue())
                                                          : (float) slot.outputGainDb;
    frame.look = context.look;
    frame.overlayOpen = context.state.overlay != overlayNone;
    frame.pointer = context.state.pointer.position;
    frame.trimDragging = context.state.drag.kind == dragTrim;

    column.paint (g, frame);
    // The column's hold end is published after painting, so it reflects the frame that was just
    // drawn.
    context.state.meterRepaintAt = column.holdEnd();
}
}  // namespace Wembrix::Hushwarden
