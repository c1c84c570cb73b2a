// Control strip layers: each rendered on a key change only, then drawn as an image.
#include "look/StripPainter.h"

#include "look/AlphaFromBrightness.h"
#include "look/ImageEffects.h"
#include "look/SkinText.h"
#include "look/StripText.h"
#include "shell/ValueMappings.h"

#include <cmath>

namespace Wembrix::UI
{
namespace
{
// Base images larger than this many pixels skip the crossfade and swap at once: 500 × 400 = 200000
// still fades, 501 × 400 does not.
constexpr int maxFadePixels = 200000;
// Easing kinds handed to DSP::ease; easeOutCubic and smoothstep also go into the plate-light
// profile.
constexpr uint8_t easeOutCubic = 1, smoothstep = 2, flashEase = 3, linearFall = 4;

// NaN and infinities become 0 rather than being clamped; 1.3 becomes 1 and -0.2 becomes 0.
float clamp01 (float x) { return std::isfinite (x) ? std::clamp (x, 0.0f, 1.0f) : 0.0f; }

// Turns a 0..1 value into a step count, so cache keys change only when the value moves a whole
// step: 0.5 with 64 steps gives 32, and NaN gives 0.
int quantised (float x, float steps) { return (int) std::lround (clamp01 (x) * steps); }

// A timer's eased value at now; 0 while it is unset.
float timerValue (double start, double now, double duration, uint8_t kind)
{
    // A negative start is the -1 "unset" of StripPaintState. The progress fed to the easing is
    // elapsed milliseconds over the duration: start 1000, now 1080 and duration 160 give 0.5.
    return start < 0.0 ? 0.0f : DSP::ease (kind, (now - start) / duration);
}

juce::Rectangle<float> roundedToPixels (juce::Rectangle<float> r)
{
    // Position and size are rounded separately, and a negative size becomes 0: x 10.4 and width
    // 99.6 give x 10 and width 100.
    return { std::round (r.getX()), std::round (r.getY()), std::max (0.0f, std::round (r.getWidth())),
             std::max (0.0f, std::round (r.getHeight())) };
}

// Copies the grid's canvas as a layer image placed where the grid draws it.
void takeCanvas (const PixelGrid& grid, StripLayer& layer, bool software)
{
    // createCopy gives the layer its own pixels, so the grid's next render leaves this layer's
    // image untouched.
    layer.image = grid.canvas().createCopy();
    layer.bounds = grid.canvasBounds();
    // The software flag used here also goes into the pill, switch and dial keys, so a change of
    // renderer re-renders those layers.
    imageAlphaFromBrightness (software, layer.image);
}
}  // namespace

// Values worked out once per paint and passed to every layer painter. It holds a reference to the
// paint state, so it lives only for one paint call.
struct StripPainter::Frame
{
    const StripPaintState& state;
    StripPanelLayout layout;
    // d scales the design's measurements, which assume a unit of 12: a unit of 18 gives d = 1.5.
    float unit = 12.0f, d = 1.0f, scale = 1.0f;
    double now = 0.0;
    bool interactive = true, software = true;
    // One grid cell in logical pixels. paint sets it to a whole number of physical pixels, at
    // least 2.
    float cell = 2.0f;  // logical pixels
    int hovered = -1, dragged = -1;

    // Gives an empty text when the editor supplied no valueText function.
    juce::String valueText (int id) const { return state.valueText ? state.valueText (id) : juce::String(); }
    // Each layer key is built from its prefix, the strip width and the physical scale.
    juce::String key (const char* prefix) const { return stripKeyText (prefix, state.width, scale); }
    const SkinColours& skin() const { return state.skin; }
};

// The tween and its profile are held by reference, so the editor must keep both alive for as long
// as the painter exists.
StripPainter::StripPainter (Tween& tween, TweenProfile& profile) : plateLight (tween), plateLightProfile (profile) {}

void StripPainter::paint (juce::Graphics& g, const StripPaintState& state, double now)
{
    Frame f { state, StripPanelLayout::build (state.width, state.expanded) };
    f.unit = f.layout.unit;
    f.d = f.unit / 12.0f;
    f.scale = physicalScale (g);
    f.now = now;
    f.interactive = ! state.overlayOpen;
    f.software = isSoftwareRenderer (g);
    // Physical pixels per cell, rounded and never below 2. At scale 1 and unit 12 the rounding
    // gives 1, which is raised to 2, so f.cell is 2 logical pixels; at scale 2 the cell is 2
    // physical pixels, which is 1 logical pixel.
    const int c = std::max (2, (int) std::nearbyint (f.scale * f.unit / 12.0f));
    f.cell = (float) c / f.scale;
    const int h = state.hoveredControl;
    // A hover is kept only when no overlay is open and the id is in the stripAmount..stripRelease
    // range or is stripTimeAndLimits. Every other hover becomes -1, so it does not change the base
    // key.
    f.hovered = f.interactive && ((h >= stripAmount && h <= stripRelease) || h == stripTimeAndLimits) ? h : -1;
    // Only ATTACK and RELEASE drags light the base; the big knobs have layers of their own.
    f.dragged = state.knobDrag && (state.dragTarget == 8 || state.dragTarget == 9) ? state.dragTarget : -1;

    // The layer list is rebuilt on every paint. The call order below is the stacking order: the
    // base at the bottom, then the knobs, then the extra row's layers on top.
    layers.clear();
    paintBase (f);
    paintTitle (f);
    paintPill (f);
    paintSwitches (f);
    paintModeWords (f);
    for (int k = 0; k < 3; ++k)
        paintKnob (f, k);
    row.queueLayers (state, f.scale, layers);
    // Every layer lies on the background art: at rest they are baked onto it and copied.
    const auto art = artUnder (state, f.scale);
    // The art is passed only when the frame shows it as is; otherwise drawOrBlend gets null.
    baked.drawOrBlend (g, layers, state.backgroundDrawnAsIs ? &art : nullptr, f.scale);
}

void StripPainter::paintBase (const Frame& f)
{
    // The static part covers everything in the base except pointer state: the background art's key
    // and the readout texts of controls 8 and 9.
    const auto staticText = f.key ("split|") + "|1|1|" + juce::String (f.state.backgroundKey) + "|1|" + f.valueText (8)
        + "|" + f.valueText (9);
    // The dynamic part covers pointer state only: the hovered control, the dragged control and
    // whether the strip is interactive.
    const auto dynamicText =
        juce::String (f.hovered) + "|" + juce::String (f.dragged) + "|" + (f.interactive ? "1" : "0");
    const auto newStatic = stripKeyHash (staticText), newDynamic = stripKeyHash (dynamicText);
    // The two hashes are also kept apart, so the fade decision can tell which part changed.
    const auto key = stripKeyHash (juce::String (newStatic) + "|" + juce::String (newDynamic));

    if (key != base.key || ! base.image.isValid())
    {
        // These keep the previous pixels, because renderBase gives base.image a fresh copy instead
        // of drawing into the old one.
        const auto oldImage = base.image;
        const auto oldBounds = base.bounds;
        // Only a change in pointer state, with an unchanged static part and an earlier image, may
        // crossfade. A change of value or art swaps at once.
        const bool candidate = oldImage.isValid() && newStatic == staticHash && newDynamic != dynamicHash;
        base.key = key;
        renderBase (f);
        startOrStopFade (f, oldImage, oldBounds, candidate);
        // These are stored only after startOrStopFade, because it compares f.dragged with the
        // previous lastDragged.
        staticHash = newStatic;
        dynamicHash = newDynamic;
        lastDragged = f.dragged;
        lastHovered = f.hovered;
    }

    // The level is read on every paint, because the tween moves between re-renders while the base
    // image stays the same.
    const float fadeLevel = plateLight.valueAt (f.now, plateLightProfile);
    // During a fade the old image is drawn fully and the new base is drawn over it at the tween's
    // level, so the new state rises over the old one.
    if (plateLight.isMoving() && fade.isValid())
    {
        queueLayer (layers, fade, base.bounds.getPosition(), 1.0f);
        queueLayer (layers, base.image, base.bounds.getPosition(), fadeLevel);
    }
    else
    {
        // Rendered over the background art, the base is opaque: when it is blended, its RGB copy is
        // copied instead.
        queueLayer (layers, baseOpaque.of (base.image), base.bounds.getPosition(), 1.0f);
    }
}

void StripPainter::renderBase (const Frame& f)
{
    // Counts renders of the base for the frame budget and its tests.
    ++counts.base;
    const auto& l = f.layout;
    const auto& skin = f.skin();
    const float d = f.d;
    // The grid covers the strip grown by 10 d and rounded to whole pixels: bounds (20, 30, 1160,
    // 200) with d = 1 become (10, 20, 1180, 220).
    baseGrid.begin (roundedToPixels (l.bounds.expanded (10.0f * d)), f.scale, f.unit, skin);
    // A single sage layer holds the MODE control's dithered rounded track, with a corner radius of
    // 10 d and a density of 0.1.
    const int layer = baseGrid.addLayer (skin.skinSage, 0.0f);
    baseGrid.fillRoundedRectDithered (layer, l.control (stripMode), 10.0f * d, 0.1f);
    // The grid renders over the background art, which is why the base comes out opaque.
    baseGrid.render (f.state.background);
    base.image = baseGrid.canvas().createCopy();
    base.bounds = baseGrid.canvasBounds();

    juce::Graphics g (base.image);
    // The transform built from the layer's position and the scale lets the drawing below use
    // layout coordinates.
    g.addTransform (layerTransform (base.bounds.getPosition(), f.scale));
    const auto dim = opaque (skin.skinInkDim), mid = opaque (skin.skinInkMid);
    // These are the captions of the three big knobs; the hovered one is drawn in mid ink and the
    // others in dim ink.
    for (int k = 0; k < 3; ++k)
    {
        const auto& at = l.captionPositions[(size_t) k];
        drawSkinLabel (g, at.x, at.y, controlCaption (stripAmount + k).toLowerCase(), 11.0f * d, 1.0f * d,
                       f.hovered == stripAmount + k ? mid : dim);
    }

    // Each divider is one hairline wide, centred on its x, and inset 14 d at the top and bottom of
    // the second panel; its height never goes below 0.
    const float t = hairline (f.scale, f.unit);
    const auto& panel2 = l.panels[1];
    g.setColour (dim);
    for (const float x : l.panelDividers)
        g.fillRect (juce::Rectangle<float> (x - t / 2.0f, panel2.getY() + 14.0f * d, t,
                                            std::max (0.0f, panel2.getHeight() - 28.0f * d)));

    // The lambda below captures f by reference, which is valid only while renderBase runs.
    StripCaptionStyle style;
    style.unit = f.unit;
    style.captionColour = dim;
    style.highlightCaptionColour = mid;
    style.valueColour = opaque (skin.skinInk);
    style.activeValueColour = opaque (skin.skinAmber);
    style.highlight = true;
    style.hoveredControl = f.hovered;
    style.activeKnobSlot = f.dragged;
    style.knobSlotOf = knobSlotOf;
    style.caption = controlCaption;
    style.valueText = [&f] (int id) { return f.valueText (id); };
    const auto& panel3 = l.panels[2];
    // ATTACK and RELEASE sit 22 d and 172 d into the third panel, with captions at 34 d and values
    // at 48 d.
    for (int j = 0; j < 2; ++j)
        drawStripCaption (g, style, stripAttack + j, panel3.getX() + (22.0f + 150.0f * (float) j) * d,
                          panel3.getY() + 34.0f * d, panel3.getY() + 48.0f * d, 10.0f, 1.0f, 16.0f, 2.0f);
}

void StripPainter::startOrStopFade (const Frame& f, const juce::Image& oldImage, juce::Rectangle<float> oldBounds,
                                    bool candidate)
{
    // The area is computed in 64 bits so that width × height cannot overflow.
    const bool small = (juce::int64) base.image.getWidth() * base.image.getHeight() <= maxFadePixels;
    // A drag that starts on a different slider than last time switches at once instead of fading.
    const bool newSliderDrag = f.dragged >= 0 && f.dragged != lastDragged;
    // A fade needs all of these: a candidate change, a small image, no newly started drag, and
    // unchanged bounds and image size. Otherwise the fade is cleared, so paintBase draws the base
    // alone.
    if (! (candidate && small && ! newSliderDrag && oldBounds == base.bounds
           && oldImage.getBounds() == base.image.getBounds()))
    {
        fade = {};
        plateLight.value = plateLight.from = plateLight.to = 1.0f;
        plateLight.start = -1.0;
        return;
    }

    // A fade still running is frozen as it shows now, and the new one starts from that.
    const float shown = plateLight.valueAt (f.now, plateLightProfile);
    // The old base is drawn over the previous fade at the level it showed, which rebuilds what was
    // on screen: at a level of 0.4, 40% old base over the older fade.
    if (plateLight.isMoving() && fade.isValid() && fade.getBounds() == oldImage.getBounds())
    {
        auto frozen = fade.createCopy();
        juce::Graphics g (frozen);
        g.setOpacity (shown);
        g.drawImageAt (oldImage, 0, 0);
        fade = frozen;
    }
    else
    {
        // Otherwise the old base image itself becomes the image being faded from.
        fade = oldImage;
    }

    // Durations are in milliseconds: 80 when the pointer reaches a control, 130 when a drag ends,
    // and 160 when the pointer leaves. A drag end wins even when nothing is hovered.
    double duration = 80.0;
    uint8_t easing = easeOutCubic;  // the pointer reached a control
    if (lastDragged >= 0 && f.dragged < 0)
    {
        duration = 130.0;  // a slider drag ended
        easing = smoothstep;
    }
    else if (f.hovered < 0)
    {
        duration = 160.0;  // the pointer left a control
        easing = smoothstep;
    }
    // The same duration and easing apply in both directions of the profile, which the editor uses
    // to step the tween.
    plateLightProfile = { duration, duration, easing, easing };
    // The channel runs from 0 to 1, starting now.
    plateLight.value = plateLight.from = 0.0f;
    plateLight.to = 1.0f;
    plateLight.start = f.now;
    plateLight.initialised = true;
}

void StripPainter::paintTitle (const Frame& f)
{
    const auto& skin = f.skin();
    // The reveal is cut into 64 steps, so the title re-renders only when it crosses a step: 0.5
    // gives 32/64.
    const float frost = (float) quantised (f.state.drawerFrost, 64.0f) / 64.0f;
    const auto colour = opaque (mixRgb (skin.skinInkDim, skin.skinInk, frost));
    const auto key = stripKeyHash (f.key ("title|") + "|" + juce::String::toHexString ((int) colour.getARGB()));
    if (key != title.key || ! title.image.isValid())
    {
        ++counts.title;
        title.key = key;
        const auto& r = f.layout.title;
        // The layer is grown by 2 d around the title and snapped outward to whole pixels.
        const auto grown = r.expanded (2.0f * f.d);
        title.bounds = snapRectOut (
            f.scale, grown.withSize (std::max (0.0f, grown.getWidth()), std::max (0.0f, grown.getHeight())));
        title.image = clearedLayerImage (title.bounds, f.scale);
        juce::Graphics lg (title.image);
        lg.addTransform (layerTransform (title.bounds.getPosition(), f.scale));
        drawSkinLabel (lg, r.getX(), r.getY(), "time & limits", 11.0f * f.d, 2.0f * f.d, colour);
    }
    queueLayer (layers, title.image, title.bounds.getPosition(), 1.0f);
}

void StripPainter::paintPill (const Frame& f)
{
    const auto& mode = f.layout.control (stripMode);
    // The left half of the MODE control is the pill's resting place, at "soft".
    const juce::Rectangle<float> left (mode.getX(), mode.getY(), std::max (0.0f, mode.getWidth() / 2.0f),
                                       mode.getHeight());
    // The key does not depend on the MODE value, so the pill is rendered once and then only
    // slides.
    const auto key = stripKeyHash (f.key ("pill|") + "|1|" + (f.software ? "1" : "0"));
    if (key != pill.key || ! pill.image.isValid())
    {
        ++counts.pill;
        pill.key = key;
        // The grid is grown by 7 cells around the pill to leave room for the amber layer's spread.
        pillGrid.begin (left.expanded (7.0f * f.cell), f.scale, f.unit, f.skin());
        const int layer = pillGrid.addLayer (f.skin().skinAmber, 1.5f);
        pillGrid.fillRoundedRectDithered (layer, left, 10.0f * f.d, 0.24f);
        pillGrid.renderToImage();
        takeCanvas (pillGrid, pill, f.software);
        const float c = (float) pillGrid.cellSize();
        const float rightHalf = mode.getX() + mode.getWidth() / 2.0f;
        // Travel counts the whole cells between the two halves, with both edges rounded the same
        // way in physical pixels. With mode x 100, width 80, scale 1 and a 2-pixel cell: ceil(70 -
        // 0.5) - ceil(50 - 0.5) = 20 cells.
        travel = (int) (std::ceil (rightHalf * f.scale / c - 0.5f) - std::ceil (mode.getX() * f.scale / c - 0.5f));
        pillCellSize = c / f.scale;
    }
    // Whole cells only: during the MODE glide the pill steps across.
    const int offset = (int) std::lround (clamp01 (f.state.modeValue) * (float) travel);
    queueLayer (layers, pill.image, { pill.bounds.getX() + (float) offset * pillCellSize, pill.bounds.getY() }, 1.0f);
}

void StripPainter::paintSwitches (const Frame& f)
{
    // The quantised values that decide how one key looks, and that make up the switches' cache
    // key.
    struct Key
    {
        const StripSwitchState& state;
        int control;
        bool hovered;
        int lit, flash, pulse;
    };
    const auto keyOf = [&f] (const StripSwitchState& s, int control)
    {
        // Before the channel gets its first goal, the on flag gives a lit level of 0 or 1.
        const float lit = s.litInitialised ? s.lit : (s.on ? 1.0f : 0.0f);
        // Lit is cut into 256 steps. The press flash (160 ms, linear fall) and the on pulse (350
        // ms) are each cut into 64 steps.
        return Key { s,
                     control,
                     f.interactive && f.state.hoveredControl == control,
                     quantised (lit, 256.0f),
                     quantised (timerValue (s.pressFlashStart, f.now, 160.0, linearFall), 64.0f),
                     quantised (timerValue (s.onPulseStart, f.now, 350.0, flashEase), 64.0f) };
    };
    const std::array<Key, 2> keys { keyOf (f.state.delta, stripDelta), keyOf (f.state.bypass, stripBypass) };

    auto text = f.key ("switch|") + "|1|" + (f.state.delta.on ? "1" : "0") + (f.state.bypass.on ? "1" : "0") + "|"
        + (keys[0].hovered ? "1" : "0") + (keys[1].hovered ? "1" : "0") + "|" + (f.software ? "1" : "0");
    for (const auto& k : keys)
        text << "|" << k.lit << "|" << k.flash << "|" << k.pulse;
    const auto key = stripKeyHash (text);

    if (key != switches.key || ! switches.image.isValid())
    {
        ++counts.switches;
        switches.key = key;
        const auto& skin = f.skin();
        const auto& l = f.layout;
        switchGrid.begin (l.control (stripDelta).getUnion (l.control (stripBypass)).expanded (14.0f * f.cell), f.scale,
                          f.unit, skin);
        for (const auto& k : keys)
        {
            // The keys are redrawn from the quantised numbers, so the image matches its cache key
            // exactly.
            const float lit = (float) k.lit / 256.0f, flash = (float) k.flash / 64.0f, pulse = (float) k.pulse / 64.0f;
            const auto& rect = l.control (k.control);
            // The base density is 0.2 when hovered and 0.12 otherwise.
            const float b = k.hovered ? 0.2f : 0.12f;
            const int layer =
                switchGrid.addLayer (mixRgb (skin.skinSage, skin.skinAmber, lit), (0.6f * pulse + 1.0f) * 2.5f * lit);
            // The density rises from b to 0.55 with lit, plus the pulse, and is capped at 1: lit 1
            // with pulse 1 gives 0.8, and an unlit hovered key gives 0.2.
            switchGrid.fillRoundedRectDithered (layer, rect, 6.0f * f.d,
                                                std::min (1.0f, b + lit * (0.55f - b) + 0.25f * pulse * lit));
            if (flash > 0.0f)
            {
                const int flashLayer = switchGrid.addLayer (skin.skinInk, 2.5f * flash);
                switchGrid.fillRoundedRectDithered (flashLayer, rect, 6.0f * f.d, 0.85f * flash);
            }
        }
        switchGrid.renderToImage();
        takeCanvas (switchGrid, switches, f.software);

        // The captions are drawn onto the finished image after the brightness-to-alpha step, not
        // into the grid.
        juce::Graphics lg (switches.image);
        lg.addTransform (layerTransform (switches.bounds.getPosition(), f.scale));
        for (const auto& k : keys)
        {
            const float lit = (float) k.lit / 256.0f;
            // A hovered caption starts from full ink and an unhovered one from mid ink; both move
            // toward ink as the key lights.
            const auto colour = mixRgb (k.hovered ? skin.skinInk : skin.skinInkMid, skin.skinInk, lit);
            drawSkinText (lg, l.control (k.control), controlCaption (k.control).toLowerCase(), 12.0f * f.d, 1.0f * f.d,
                          opaque (colour), juce::Justification::centred, false);
        }
    }
    queueLayer (layers, switches.image, switches.bounds.getPosition(), 1.0f);
}

void StripPainter::paintModeWords (const Frame& f)
{
    const auto& mode = f.layout.control (stripMode);
    // The MODE value goes into the key in thousandths. NaN counts as 0, and the value is not
    // clamped.
    const int m = (int) std::lround ((std::isfinite (f.state.modeValue) ? f.state.modeValue : 0.0f) * 1000.0f);
    int half = -1;
    // Half is 1 when the pointer is at or right of the midpoint and 0 when left of it. It is -1
    // unless the strip is interactive, MODE is hovered and the pointer is inside the control.
    if (f.interactive && f.state.hoveredControl == stripMode && containsHalfOpen (mode, f.state.pointer))
        half = f.state.pointer.x >= mode.getX() + mode.getWidth() / 2.0f ? 1 : 0;
    const auto key = stripKeyHash (f.key ("mwords|") + "|" + juce::String (m) + "|" + juce::String (half));
    if (key != modeWords.key || ! modeWords.image.isValid())
    {
        ++counts.modeWords;
        modeWords.key = key;
        modeWords.bounds = snapRectOut (f.scale, mode.expanded (2.0f * f.d));
        modeWords.image = clearedLayerImage (modeWords.bounds, f.scale);
        juce::Graphics lg (modeWords.image);
        lg.addTransform (layerTransform (modeWords.bounds.getPosition(), f.scale));
        const auto& skin = f.skin();
        const float w = mode.getWidth() / 2.0f;
        for (int j = 0; j < 2; ++j)
        {
            // A word's weight is 1 minus its distance from the MODE value: m = 250 gives soft 0.75
            // and hard 0.25.
            const float weight = std::clamp (1.0f - std::abs ((float) m / 1000.0f - (float) j), 0.0f, 1.0f);
            const auto colour = mixRgb (half == j ? skin.skinInk : skin.skinInkMid, skin.skinAmber, weight);
            drawSkinText (lg, { mode.getX() + w * (float) j, mode.getY(), w, mode.getHeight() },
                          j == 0 ? "soft" : "hard", 13.0f * f.d, 2.0f * f.d, opaque (colour),
                          juce::Justification::centred, false);
        }
    }
    queueLayer (layers, modeWords.image, modeWords.bounds.getPosition(), 1.0f);
}

void StripPainter::paintKnob (const Frame& f, int k)
{
    const auto& skin = f.skin();
    const auto& l = f.layout;
    const float d = f.d;
    // AMOUNT is always lit; the other two light while held and fade after the let-go.
    const float e = k == 0 ? 1.0f : clamp01 (f.state.knobLetGo[(size_t) k]);
    // The grab flash runs for 350 ms from the press.
    const float grab = timerValue (f.state.knobGrabStart[(size_t) k], f.now, 350.0, flashEase);
    const float v = clamp01 (f.state.knobValues[(size_t) k]);
    // Both levels are cut into 255 steps, and the dial and the number draw with these quantised
    // values so their images match the keys.
    const int eq = quantised (e, 255.0f), gq = quantised (grab, 255.0f);
    const float E = (float) eq / 255.0f, G = (float) gq / 255.0f;
    const auto knobColour = opaque (mixRgb (skin.skinInk, skin.skinAmber, E));

    auto& dial = dials[(size_t) k];
    // The value enters the key in 2000 steps, so the dial re-renders only after the value moves at
    // least 1/2000.
    const auto dialKey =
        stripKeyHash (f.key ("knob|") + "|" + juce::String (k) + "|" + juce::String (quantised (v, 2000.0f)) + "|"
                      + juce::String (eq) + "|" + juce::String (gq) + "|" + (f.software ? "1" : "0"));
    if (dialKey != dial.key || ! dial.image.isValid())
    {
        ++counts.dials[(size_t) k];
        dial.key = dialKey;
        auto& grid = knobGrids[(size_t) k];
        const auto& square = l.dials[(size_t) k];
        const float cx = square.getCentreX(), cy = square.getCentreY(), r = l.dialRadii[(size_t) k];
        grid.begin (square.expanded (13.0f * f.cell), f.scale, f.unit, skin);
        // The ink ring fades as E rises and the amber ring grows: E = 1 with G = 0 leaves only
        // amber at 0.42 density, while E = 0.5 draws both rings.
        if (E < 1.0f)
            grid.fillRing (grid.addLayer (skin.skinInk, 0.0f), cx, cy, -1.0f, r - 6.0f * d, (1.0f - E) * 0.3f);
        if (E > 0.0f)
            grid.fillRing (grid.addLayer (skin.skinAmber, 1.5f * G + 2.0f), cx, cy, -1.0f, r - 6.0f * d,
                           E * (0.1f * G + 0.42f));

        // The image is sized to the grid's whole cells and is never smaller than 1 × 1.
        const int w = grid.columns() * grid.cellSize(), h = grid.rows() * grid.cellSize();
        // A new image every time: the baked strip tells layers apart by their images.
        dial.image = juce::Image (juce::Image::ARGB, std::max (1, w), std::max (1, h), true, juce::SoftwareImageType());
        {
            juce::Image::BitmapData data (dial.image, juce::Image::BitmapData::readWrite);
            grid.blit (data.data, data.lineStride, grid.cellOriginX() * grid.cellSize(),
                       grid.cellOriginY() * grid.cellSize(), w, h);
        }
        dial.bounds = grid.canvasBounds();
        imageAlphaFromBrightness (f.software, dial.image);

        juce::Graphics lg (dial.image);
        lg.addTransform (layerTransform (dial.bounds.getPosition(), f.scale));
        using juce::MathConstants;
        // JUCE arc angles are measured clockwise from 12 o'clock. The track runs from 1.25π to
        // 2.75π, a 270° sweep, and the value arc ends at 1.25π + 1.5π·v, so v = 0.5 reaches the
        // top.
        const auto arc = [&] (float radius, float to, float thickness, juce::Colour colour)
        {
            juce::Path p;
            p.addCentredArc (cx, cy, radius, radius, 0.0f, 1.25f * MathConstants<float>::pi, to, true);
            lg.setColour (colour);
            lg.strokePath (p,
                           juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        };
        arc (r + 2.25f * d, 2.75f * MathConstants<float>::pi, 1.5f * d, opaque (skin.skinInkDim));
        if (v > 0.0f)
            arc (r + 1.5f * d, (1.25f + 1.5f * v) * MathConstants<float>::pi, 3.0f * d, knobColour);
        // The pointer angle uses the cos/sin frame with y pointing down: v = 0 gives 135° (lower
        // left, where the arc starts) and v = 0.5 gives 270° (straight up).
        const float a = juce::degreesToRadians (135.0f + 270.0f * v);
        juce::Path pointer;
        pointer.startNewSubPath (cx + 6.0f * d * std::cos (a), cy + 6.0f * d * std::sin (a));
        pointer.lineTo (cx + (r - 7.0f * d) * std::cos (a), cy + (r - 7.0f * d) * std::sin (a));
        lg.setColour (knobColour);
        lg.strokePath (pointer,
                       juce::PathStrokeType (3.0f * d, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }
    queueLayer (layers, dial.image, dial.bounds.getPosition(), 1.0f);

    auto& number = numbers[(size_t) k];
    const auto text = f.valueText (stripAmount + k);
    const auto numberKey =
        stripKeyHash (f.key ("knobnum|") + "|" + juce::String (k) + "|" + text + "|" + juce::String (eq));
    if (numberKey != number.key || ! number.image.isValid())
    {
        ++counts.numbers[(size_t) k];
        number.key = numberKey;
        const auto& at = l.valuePositions[(size_t) k];
        const float top2 = l.panels[1].getY();
        // The width fits "100" plus the percent sign, so the bounds depend only on layout and
        // scale, never on the value.
        const float width = (10.0f + textWidth ("100", 32.0f, 2.0f) + 2.0f + textWidth ("%", 11.0f, 1.0f)) * d;
        // The height covers at least 1.4 text heights, and extends down to 66 d below the second
        // panel's top, so the "%" at 49 d fits.
        const float height = std::max (32.0f * 1.4f * d, top2 + 66.0f * d - (at.y - 6.0f * d));
        number.bounds = snapRectOut (f.scale, { at.x - 4.0f * d, at.y - 6.0f * d, width, height });
        number.image = clearedLayerImage (number.bounds, f.scale);
        juce::Graphics lg (number.image);
        lg.addTransform (layerTransform (number.bounds.getPosition(), f.scale));
        // Text widths are measured at design size and multiplied by d.
        const float tw = textWidth (text, 32.0f, 2.0f);
        drawSkinText (lg, { at.x, at.y, (tw + 1.0f) * d, 32.0f * 1.2f * d }, text, 32.0f * d, 2.0f * d, knobColour,
                      juce::Justification::left, false);
        // The percent sign sits 4 d after the number at a fixed height, always in mid ink.
        drawSkinText (
            lg,
            { at.x + (tw + 4.0f) * d, top2 + 49.0f * d, (textWidth ("%", 11.0f, 1.0f) + 1.0f) * d, 11.0f * 1.2f * d },
            "%", 11.0f * d, 1.0f * d, opaque (skin.skinInkMid), juce::Justification::left, false);
    }
    queueLayer (layers, number.image, number.bounds.getPosition(), 1.0f);
}
}  // namespace Wembrix::UI
