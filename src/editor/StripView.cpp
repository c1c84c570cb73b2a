// Feeding the strip painter, and the channels that light the strip.
#include "editor/StripView.h"

#include "look/BackgroundArt.h"
#include "look/BakedLayers.h"
#include "look/StripControls.h"
#include "shell/HushwardenProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Wembrix::Hushwarden
{
namespace
{
// How long a wheel step keeps SHARPNESS or SENSITIVITY lit.
constexpr double knobPressMs = 350.0;  // a wheel step keeps a knob lit this long
constexpr double pulseWindowMs = 105.0;
constexpr double recentTimerMs = 1000.0;  // longer than the strip's longest flash (350 ms)
// When the drawer opens, each of the six cells starts 20 ms after the one before it.
constexpr std::array<double, 6> cellDelays { 0.0, 20.0, 40.0, 60.0, 80.0, 100.0 };

// A rising goal of a key's channel starts its on pulse, unless one started less than 105 ms ago.
void retargetKey (UI::Tween& tween, double& pulse, float goal, double now)
{
    // A pulse starts only on a rising goal of an initialised tween, and not within 105 ms of the
    // last pulse. With a pulse at 1000, a rise at 1050 keeps it, while a rise at 1200 sets it to
    // 1200.
    if (tween.initialised && goal > tween.to && ! (pulse >= 0.0 && now - pulse >= 0.0 && now - pulse < pulseWindowMs))
        pulse = now;
    tween.retarget (goal, now, true);
}
}  // namespace

void DrawerChannels::retarget (const EditorContext& context, double now, bool trimBusy)
{
    const auto& state = context.state;
    const float open = context.tall ? 1.0f : 0.0f;
    // Rising is read before the retarget, which replaces the tween's target.
    const bool rising = frost.initialised && open > frost.to;
    frost.retarget (open, now, true);
    for (size_t i = 0; i < cell.size(); ++i)
    {
        cell[i].retarget (open, now, true);
        // Only an opening staggers the cells; closing moves them all at once.
        if (rising && cell[i].isMoving())
            cell[i].start = now + cellDelays[i];
    }
    const auto& drag = state.drag;
    for (size_t i = 0; i < cellControls.size(); ++i)
    {
        const int control = cellControls[i];
        const int macro = UI::knobSlotOf (control);
        // The tilt group's cell counts any drag from dragBase up. OUT's cell counts a trim drag or
        // a busy trim wheel instead.
        bool dragged = drag.kind == dragKnob
            && (macro == UI::tiltGroupSlot ? drag.index >= TiltSection::dragBase : drag.index == macro);
        if (control == UI::stripOut)
            dragged = drag.kind == dragTrim || trimBusy;
        hand[i].retarget (dragged ? 1.0f : 0.0f, now, true);
        // Hover lights a cell only while no overlay is open.
        const bool hovered = state.overlay == overlayNone && state.hoveredControl == control;
        hover[i].retarget (hovered ? 1.0f : 0.0f, now, true);
    }
}

void DrawerChannels::step (double now)
{
    // Each tween's value is advanced to now, the drawer tweens with the reveal profile and the
    // hover and hand tweens with the touch profile; paintState then reads those values.
    frost.valueAt (now, reveal);
    for (size_t i = 0; i < cell.size(); ++i)
    {
        cell[i].valueAt (now, reveal);
        hover[i].valueAt (now, touch);
        hand[i].valueAt (now, touch);
    }
}

bool DrawerChannels::isMoving() const
{
    const auto moving = [] (const UI::Tween& t) { return t.isMoving(); };
    return frost.isMoving() || std::any_of (cell.begin(), cell.end(), moving)
        || std::any_of (hover.begin(), hover.end(), moving) || std::any_of (hand.begin(), hand.end(), moving);
}

StripView::StripView (EditorContext& c)
    : context (c), parameters (c.processor), tilt (c, parameters), model (c, parameters, tilt),
      strip (c.animations.plateLight, c.animations.plateLightProfile)
{
}

void StripView::retargetKeys (double now)
{
    auto& animations = context.animations;
    const auto& state = context.state;
    const auto& slot = context.processor.getRack().slots[0];
    // DELTA counts as on from 1 upward.
    retargetKey (animations.deltaKey, animations.keyOnPulse[0], slot.delta.load() >= 1 ? 1.0f : 0.0f, now);
    retargetKey (animations.bypassKey, animations.keyOnPulse[1], slot.bypass.load() ? 1.0f : 0.0f, now);
    // SHARPNESS and SENSITIVITY glow while dragged and shortly after a wheel step; AMOUNT always.
    for (int k = 1; k < 3; ++k)
    {
        // Index 0 is not retargeted here.
        const bool dragged = state.drag.kind == dragKnob && state.drag.index == k;
        // A wheel step keeps the knob lit for 350 ms.
        const bool wheeled = state.lastWheelSlot == k && now - state.lastWheelTime < knobPressMs;
        animations.knobLetGo[(size_t) k].retarget (dragged || wheeled ? 1.0f : 0.0f, now, true);
    }
}

void StripView::syncFromProcessor()
{
    // The model follows the processor first, then the tweens are retargeted and stepped, so
    // paintState reads values current to now.
    const double now = context.now();
    model.syncFromProcessor();
    retargetKeys (now);
    // The trim counts as busy only when the callback exists and returns true.
    drawer.retarget (context, now, context.trimWheelOpen && context.trimWheelOpen());
    drawer.step (now);
}

UI::StripPaintState StripView::paintState()
{
    const auto& state = context.state;
    const auto& animations = context.animations;
    const auto& slot = context.processor.getRack().slots[0];
    const double now = context.now();

    UI::StripPaintState s;
    s.width = context.width;
    s.height = context.height;
    s.expanded = context.tall;
    s.tallLayout = context.tall;
    s.skin = context.look.skin;
    // Background fields are filled only when the art callback exists and returns art.
    if (context.backgroundArt)
        if (const auto* art = context.backgroundArt())
        {
            s.background = art->image;
            s.backgroundKey = art->key;
            s.backgroundDrawnAsIs = UI::artDrawnAsIs (*art, context.width, context.height, context.physicalScale);
        }
    s.hoveredControl = state.hoveredControl;
    s.knobDrag = state.drag.kind == dragKnob;
    s.dragTarget = state.drag.index;
    s.overlayOpen = state.overlay != overlayNone;
    s.pointer = state.pointer.position;
    for (size_t k = 0; k < 3; ++k)
    {
        // Unset knob values, which are negative, are painted as 0.
        s.knobValues[k] = std::max (0.0f, state.strip.knob[k].shown);
        s.knobLetGo[k] = animations.knobLetGo[k].value;
        s.knobGrabStart[k] = animations.knobGrab[k];
    }
    s.modeValue = model.twoWayValue();
    // The readout lambda captures this, so it must not outlive this view.
    s.valueText = [this] (int control) { return model.controlValueText (control); };
    s.delta = { slot.delta.load() >= 1, animations.deltaKey.value, animations.deltaKey.initialised,
                animations.keyPressFlash[0], animations.keyOnPulse[0] };
    s.bypass = { slot.bypass.load(), animations.bypassKey.value, animations.bypassKey.initialised,
                 animations.keyPressFlash[1], animations.keyOnPulse[1] };
    s.drawerFrost = drawer.frost.value;
    for (size_t i = 0; i < 6; ++i)
    {
        s.drawerCell[i] = drawer.cell[i].value;
        s.drawerCellHover[i] = drawer.hover[i].value;
        s.drawerCellHand[i] = drawer.hand[i].value;
    }
    s.tiltOn = tilt.tiltOn();
    s.tiltLampFlash = tilt.lampFlash (now);
    for (int i = 0; i < TiltSection::slopeCount; ++i)
    {
        const float shown = state.strip.slope[(size_t) i].shown;
        s.slopeSettings[(size_t) i] = tilt.slopeValue (i);
        // A slope that was never set shows its setting.
        s.slopeValues[(size_t) i] = shown <= -999.0f ? s.slopeSettings[(size_t) i] : shown;
    }
    return s;
}

juce::uint64 StripView::contentSignature()
{
    // These are the FNV-1a 64-bit offset basis and prime. Each value's 64-bit pattern is folded in
    // as one word.
    juce::uint64 hash = 14695981039346656037ull;
    const auto fold = [&hash] (double value)
    {
        juce::uint64 bits = 0;
        // The copy reads the double's raw bits, so 0.0 and -0.0 fold differently.
        std::memcpy (&bits, &value, sizeof (bits));
        hash = (hash ^ bits) * 1099511628211ull;
    };
    const auto s = paintState();
    const double now = context.now();
    // The timers light the strip by the clock: while one is recent the strip changes every frame.
    bool timerRecent = false;
    for (const double start : { s.knobGrabStart[0], s.knobGrabStart[1], s.knobGrabStart[2], s.delta.pressFlashStart,
                                s.delta.onPulseStart, s.bypass.pressFlashStart, s.bypass.onPulseStart })
    {
        // A timer counts as recent when it started less than 1000 ms ago. Folding now then changes
        // the signature every frame while any timer is recent.
        timerRecent = timerRecent || (start >= 0.0 && now - start < recentTimerMs);
        fold (start);
    }
    fold (timerRecent ? now : -1.0);
    for (const double v : { (double) s.width,
                            (double) s.height,
                            s.expanded ? 1.0 : 0.0,
                            (double) s.backgroundKey,
                            s.backgroundDrawnAsIs ? 1.0 : 0.0,
                            (double) s.hoveredControl,
                            s.knobDrag ? 1.0 : 0.0,
                            (double) s.dragTarget,
                            s.overlayOpen ? 1.0 : 0.0,
                            (double) s.pointer.x,
                            (double) s.pointer.y,
                            (double) s.modeValue,
                            s.delta.on ? 1.0 : 0.0,
                            (double) s.delta.lit,
                            s.delta.litInitialised ? 1.0 : 0.0,
                            s.bypass.on ? 1.0 : 0.0,
                            (double) s.bypass.lit,
                            s.bypass.litInitialised ? 1.0 : 0.0,
                            (double) s.drawerFrost,
                            s.tiltOn ? 1.0 : 0.0,
                            (double) s.tiltLampFlash,
                            (double) context.physicalScale })
        fold (v);
    for (size_t i = 0; i < 3; ++i)
        fold (s.knobValues[i]), fold (s.knobLetGo[i]);
    for (size_t i = 0; i < 6; ++i)
        fold (s.drawerCell[i]), fold (s.drawerCellHover[i]), fold (s.drawerCellHand[i]);
    for (size_t i = 0; i < s.slopeValues.size(); ++i)
        fold (s.slopeValues[i]), fold (s.slopeSettings[i]);
    // Every control's readout is folded in, so a changed word or glide changes the signature.
    for (int control = 0; control < UI::stripControlCount; ++control)
        fold ((double) s.valueText (control).hashCode64());
    // What the strip follows at the next paint: a host's automation shows in the frame it lands.
    for (const auto* parameter : context.processor.getParameters())
        fold (parameter->getValue());
    return hash;
}

void StripView::paint (juce::Graphics& g)
{
    // Each paint builds a fresh state, the same one contentSignature hashes.
    const auto s = paintState();
    strip.paint (g, s, context.now());
}
}  // namespace Wembrix::Hushwarden
