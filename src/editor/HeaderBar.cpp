// The header bar's painter.
#include "editor/HeaderBar.h"

#include "editor/HeaderGeometry.h"
#include "look/ImageEffects.h"
#include "look/SkinText.h"
#include "look/StripLayers.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// The receipt timer runs for 1400 ms, but the letter fades over its first 700 ms; the copy arrow's
// highlight fades over 160 ms.
constexpr double copyFlashMs = 160.0, letterFlashMs = 700.0, receiptMs = 1400.0;
constexpr float arrowGlyphSize = 18.0f;

// NaN and infinity map to 0 instead of reaching std::clamp.
float clamp01 (float x) { return std::isfinite (x) ? std::clamp (x, 0.0f, 1.0f) : 0.0f; }

// Rounds to whole logical pixels and keeps the size non-negative, so the layer area and its cache
// key do not change with tiny float drift.
juce::Rectangle<float> roundedToPixels (juce::Rectangle<float> r)
{
    return { std::round (r.getX()), std::round (r.getY()), std::max (0.0f, std::round (r.getWidth())),
             std::max (0.0f, std::round (r.getHeight())) };
}

// Converts header units to pixels; callers pass u = width / 1200, so the header is laid out on a
// grid 1200 units wide.
juce::Rectangle<float> scaled (juce::Rectangle<float> unitsRect, float u)
{
    return { unitsRect.getX() * u, unitsRect.getY() * u, unitsRect.getWidth() * u, unitsRect.getHeight() * u };
}
}  // namespace

// The header's fixed skin colours.
struct HeaderBar::Colours
{
    explicit Colours (const UI::SkinColours& skin)
        : bright (skin.skinInk), dim (skin.skinInkMid), muted (skin.skinInkDim), accent (skin.skinAmber),
          lamp (skin.skinSage)
    {
    }
    UI::Rgb bright, dim, muted, accent, lamp;
};

void HeaderBar::paint (juce::Graphics& g) { paintHeader (g, gatherHeaderFacts (context)); }

// Builds the cache key of the baked layer: every fact the layer draws, such as size, scale, area,
// text, markers, overlay, hover bits, A/B state, duck, key signal, frozen state and accent colour,
// joined with "|". A fact that changes the layer's drawing but is absent here would leave an
// outdated image on screen.
juce::String HeaderBar::layerKeyText (const HeaderFacts& facts, float scale, juce::Rectangle<float> area) const
{
    const int hover = headerHoverFlags (facts);
    const auto ab = abState (facts);
    const Colours colours (context.look.skin);
    const float c = (float) facts.width / 100.0f;
    return juce::StringArray { juce::String (facts.width),
                               juce::String (scale, 3),
                               juce::String (c, 3),
                               juce::String ((int) area.getX()) + " " + juce::String ((int) area.getY()) + " "
                                   + juce::String ((int) area.getWidth()) + " " + juce::String ((int) area.getHeight()),
                               headerText (facts),
                               facts.displayName.isNotEmpty() ? "1" : "0",
                               showsEditedMarker (facts) ? "1" : "0",
                               juce::String (facts.overlay),
                               juce::String (hover),
                               facts.showingB ? "1" : "0",
                               duckIsOn (facts.duckSwitch, facts.duckAmount) ? "1" : "0",
                               keySignalPresent (facts.keyLevelDb) ? "1" : "0",
                               facts.frozen ? "1" : "0",
                               juce::String (ab.on) + "," + juce::String (ab.press) + "," + juce::String (ab.pulse),
                               UI::opaque (colours.accent).toDisplayString (false),
                               "hdr16" }
        .joinIntoString ("|");
}

// The signature is the layer key plus what paintAbTabs and paintLiveAccents read. The current time
// enters only while a flash timer runs, so the signature changes every frame only during a flash.
juce::uint64 HeaderBar::contentSignature()
{
    const auto facts = gatherHeaderFacts (context);
    const auto area = roundedToPixels (headerRects (facts.width));
    // What the live accents read; the flashes run on the clock, so while one runs every frame differs.
    const bool flashing = timerRuns (facts.copyFlashStart, facts.now, copyFlashMs)
        || timerRuns (facts.copiedReceiptStart, facts.now, receiptMs);
    // The underline position enters only while it slides, and is -1 otherwise. At rest it follows
    // showingB, which the layer key already holds.
    const auto live = juce::StringArray { layerKeyText (facts, context.physicalScale, area),
                                          juce::String (facts.abUnderlineRunning ? facts.abUnderline : -1.0f),
                                          facts.copyPressed ? "1" : "0",
                                          flashing ? juce::String (facts.now, 3) : juce::String(),
                                          juce::String (facts.gearTurn),
                                          juce::String (facts.settingsProgress),
                                          juce::String (facts.browserProgress) }
                          .joinIntoString ("|");
    return (juce::uint64) live.hashCode64();
}

// Paints in two parts. A cached layer is rebuilt only when its key's hash changes, and the A/B
// underline and live accents are drawn over it on every paint. The physical scale is part of the
// key, so a display of another scale rebuilds the layer.
void HeaderBar::paintHeader (juce::Graphics& g, const HeaderFacts& facts)
{
    const float scale = UI::physicalScale (g);
    const auto area = roundedToPixels (headerRects (facts.width));
    // An empty area, as at width 0, paints nothing.
    if (area.isEmpty())
        return;

    const int hover = headerHoverFlags (facts);
    const auto ab = abState (facts);
    const auto keyText = layerKeyText (facts, scale, area);
    const auto hash = (juce::uint64) keyText.hashCode64();

    if (! keyed || hash != key || ! image.isValid())
    {
        keyed = true;
        key = hash;
        ++rebuilds;
        // The layer image is sized in physical pixels, and layerTransform maps the header's
        // logical coordinates into it.
        image = UI::clearedLayerImage (area, scale);
        juce::Graphics layer (image);
        layer.addTransform (UI::layerTransform (area.getPosition(), scale));
        paintPresetBar (layer, facts, hover, ab, scale);
    }
    // The editor draws the header straight after the background art: baked onto it, the layer is
    // copied instead of blended.
    const auto* art = context.backgroundArt ? context.backgroundArt() : nullptr;
    const bool asIs = art != nullptr && UI::artDrawnAsIs (*art, context.width, context.height, scale);
    // The art is passed only when it is drawn as-is; a null art makes the layer blend over
    // whatever is already painted.
    overArt.drawOrBlend (g, { { image, area.getPosition() } }, asIs ? art : nullptr, scale);

    paintAbTabs (g, facts);
    paintLiveAccents (g, facts, scale);
}

// Draws the static parts from f and hover, all covered by the layer key, on the 1200-unit grid
// scaled by u. Strokes are kept at least one physical pixel wide through pixel.
void HeaderBar::paintPresetBar (juce::Graphics& g, const HeaderFacts& f, int hover, AbState ab, float scale)
{
    const int w = f.width;
    const float u = (float) w / 1200.0f;
    const float pixel = 1.0f / scale;
    const bool overlay = f.overlay != 0;
    const Colours colours (context.look.skin);
    const auto colour = [] (UI::Rgb rgb) { return UI::opaque (rgb); };

    // Name text, shrunk as one when it does not fit beside the marker.
    {
        const auto text = headerText (f).toLowerCase();
        const bool marker = showsEditedMarker (f);
        // One factor scales both size and tracking, so the name shrinks as a whole; the room is
        // smaller when the edited marker shows.
        const float factor = nameShrinkFactor (text, marker ? HeaderUnits::markerRoom : HeaderUnits::nameRoom);
        // The accent colour wins while the browser is open or a duck drag has moved. Otherwise the
        // name is bright when a display name exists and muted when it does not.
        const auto rgb = f.overlay == overlayBrowser || f.duckDragMoved ? colours.accent
            : f.displayName.isNotEmpty()                                ? colours.bright
                                                                        : colours.muted;
        const juce::Graphics::ScopedSaveState saved (g);
        // The clip keeps any overflow of the name inside the name bar.
        g.reduceClipRegion (nameBarBounds (w).getSmallestIntegerContainer());
        UI::drawSkinText (g, nameTextBox (w), text, HeaderUnits::nameSize * factor * u,
                          HeaderUnits::nameTracking * factor * u, colour (rgb), juce::Justification::centred, false);
    }

    // Edited marker: a ring 8 units right of the text.
    if (const auto marker = editedMarkerBounds (f); ! marker.isEmpty())
    {
        const float stroke = std::max (1.3f * u, pixel);
        g.setColour (colour (colours.accent));
        // The ellipse is shrunk by half the stroke, so the ring stays inside the marker's bounds.
        g.drawEllipse (scaled (marker, u).reduced (stroke / 2.0f), stroke);
    }

    // Preset arrows.
    for (const bool next : { false, true })
    {
        const float size = arrowGlyphSize * u;
        // Both arrows share one size, so at widths of 33 px or less (18 x 33 / 1200 = 0.495)
        // neither is drawn.
        if (size <= 0.5f)
            break;
        const auto box = presetArrowBounds (w, next);
        const bool hot = (hover & (next ? hoverNextArrow : hoverPreviousArrow)) != 0;
        // The glyph box starts 0.3 size left of the arrow box's centre and is 0.6 size plus one
        // pixel wide.
        const juce::Rectangle<float> glyph (box.getCentreX() - 0.3f * size, box.getY(), 0.6f * size + 1.0f,
                                            box.getHeight());
        UI::drawSkinText (g, glyph, next ? ">" : "<", size, 0.0f, colour (hot ? colours.bright : colours.dim),
                          juce::Justification::left, true);
    }

    // A/B letters: the one showing in the accent colour.
    for (const int letter : { 0, 1 })
    {
        // Letter 0 is "a" and letter 1 is "b"; a letter is showing when its index matches
        // showingB.
        const bool showing = (letter == 1) == f.showingB;
        const bool hot = (hover & (letter == 1 ? hoverLetterB : hoverLetterA)) != 0;
        const auto rgb = showing ? colours.accent : (hot ? colours.bright : colours.dim);
        UI::drawSkinLabel (g, headerTabX (w, letter), HeaderUnits::letterY * u, letter == 1 ? "b" : "a",
                           HeaderUnits::letterSize * u, HeaderUnits::letterTracking * u, colour (rgb));
    }

    // Copy arrow at rest.
    g.setColour (colour ((hover & hoverCopyArrow) != 0 ? colours.bright : colours.dim));
    g.strokePath (
        abCopyArrowPath (w, f.showingB),
        juce::PathStrokeType (std::max (1.5f * u, pixel), juce::PathStrokeType::mitered, juce::PathStrokeType::square));

    // Separator before the "sc" button.
    const float line = std::max (u, pixel);
    g.setColour (colour (colours.muted));
    // The separator sits at 198 units across, from 22 to 40 units down, centred on its own width.
    g.fillRect (juce::Rectangle<float> (198.0f * u - line / 2.0f, 22.0f * u, line, 18.0f * u));

    paintScLamp (g, f, hover, ab, scale);

    // Freeze snowflake and its underline while frozen.
    {
        const bool hot = (hover & hoverFreeze) != 0;
        // Frozen beats everything; with a sheet open the hover highlight is not shown.
        const auto rgb = f.frozen ? colours.accent : overlay ? colours.dim : hot ? colours.bright : colours.dim;
        g.setColour (colour (rgb));
        g.strokePath (snowflakePath (w),
                      juce::PathStrokeType (std::max (1.6f * u, pixel), juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::rounded));
        if (f.frozen)
        {
            g.setColour (colour (colours.accent));
            // The frozen underline is 18 by 2 units at (1089, 43).
            g.fillRect (headerUnitsRect (w, 1089.0f, 43.0f, 18.0f, 2.0f));
        }
    }
}

void HeaderBar::paintScLamp (juce::Graphics& g, const HeaderFacts& f, int hover, AbState ab, float scale)
{
    const int w = f.width;
    const float u = (float) w / 1200.0f;
    const Colours colours (context.look.skin);
    // ab.on is scaled by 1/64, and ab.press and ab.pulse by 1/32.
    const float x = (float) ab.on / 64.0f, p = (float) ab.press / 32.0f, q = (float) ab.pulse / 32.0f;
    const bool key = keySignalPresent (f.keyLevelDb);
    const bool hot = (hover & hoverSc) != 0;

    lampGrid.begin (headerUnitsRect (w, 200.0f, 13.0f, 60.0f, 36.0f), scale, (float) w / 100.0f, context.look.skin);
    const auto base = UI::mixRgb (colours.lamp, colours.accent, x);
    // The fill strength runs from h (0.18 hot, 0.12 not) towards k (0.24 with a key signal, 0.16
    // without) as x rises. With x 0.5, hot, a key signal and no pulse, it is 0.18 + 0.06 x 0.5 =
    // 0.21.
    const float h = hot ? 0.18f : 0.12f, k = key ? 0.24f : 0.16f;
    const auto lamp = scLampBounds (w);
    // The layer's second value is zero without a key signal; the pulse raises it up to 1.6 times.
    const int layer = lampGrid.addLayer (base, (1.0f + 0.6f * q) * (key ? 1.5f : 0.0f) * x);
    lampGrid.fillRoundedRectDithered (layer, lamp, 9.0f * u, std::min (1.0f, h + (k - h) * x + 0.25f * q * x));
    // A press adds a bright layer over the lamp, scaled by p.
    if (p > 0.0f)
        lampGrid.fillRoundedRectDithered (lampGrid.addLayer (colours.bright, 2.5f * p), lamp, 9.0f * u, 0.85f * p);
    // The dithered grid is turned into alpha and drawn into g.
    UI::alphaFromBrightness (g, lampGrid);

    const auto label = UI::mixRgb (hot ? colours.bright : colours.dim, colours.accent, x);
    UI::drawSkinLabel (g, headerTabX (w, 2), HeaderUnits::scLabelY * u, "sc", HeaderUnits::scLabelSize * u,
                       HeaderUnits::scLabelTracking * u, UI::opaque (label));
}

void HeaderBar::paintAbTabs (juce::Graphics& g, const HeaderFacts& f)
{
    const float u = (float) f.width / 1200.0f;
    // The underline sits at 130 units plus 38.4 times the slide, so at rest it lies under the
    // letter showing. It is drawn outside the cached layer, so the slide animates without
    // rebuilds.
    const float slide = f.abUnderlineRunning ? f.abUnderline : (f.showingB ? 1.0f : 0.0f);
    g.setColour (UI::opaque (context.look.skin.skinAmber));
    g.fillRect (juce::Rectangle<float> ((130.0f + 38.4f * slide) * u, 41.0f * u, 8.4f * u, 2.0f * u));
}

void HeaderBar::paintLiveAccents (juce::Graphics& g, const HeaderFacts& f, float scale)
{
    const int w = f.width;
    const float u = (float) w / 1200.0f;
    const Colours colours (context.look.skin);
    const auto accent = UI::opaque (colours.accent);

    // Copy arrow highlight: held while pressed, fading 160 ms after the release.
    float highlight = f.copyPressed ? 1.0f : 0.0f;
    if (! f.copyPressed && timerRuns (f.copyFlashStart, f.now, copyFlashMs))
        highlight = clamp01 ((float) (1.0 - (f.now - f.copyFlashStart) / copyFlashMs));
    if (highlight > 0.0f)
    {
        g.setColour (accent.withAlpha (highlight));
        g.strokePath (abCopyArrowPath (w, f.showingB),
                      juce::PathStrokeType (std::max (1.5f * u * (f.copyPressed ? 1.35f : 1.0f), 1.0f / scale),
                                            juce::PathStrokeType::mitered, juce::PathStrokeType::square));
    }

    // The letter a copy went to flashes for 700 ms.
    if (f.overlay == 0 && timerRuns (f.copiedReceiptStart, f.now, receiptMs))
    {
        const float alpha = clamp01 ((float) (1.0 - (f.now - f.copiedReceiptStart) / letterFlashMs));
        if (alpha > 0.0f)
        {
            const int letter = f.copyAtoB ? 1 : 0;
            UI::drawSkinLabel (g, headerTabX (w, letter), HeaderUnits::letterY * u, letter == 1 ? "b" : "a",
                               HeaderUnits::letterSize * u, HeaderUnits::letterTracking * u, accent.withAlpha (alpha));
        }
    }

    // Settings gear, turning by the ratchet and warming with the settings sheet.
    const float b = clamp01 (f.settingsProgress);
    {
        const juce::Point<float> centre (1154.0f * u, 31.0f * u);
        // The turn is taken modulo 45 degrees; a non-finite result draws the gear unrotated.
        const float turn = std::fmod (f.gearTurn, 45.0f);
        g.setColour (UI::opaque (UI::mixRgb (colours.bright, colours.accent, b)));
        g.fillPath (UI::gearPath (centre, 9.0f * u),
                    juce::AffineTransform::rotation (juce::degreesToRadians (std::isfinite (turn) ? turn : 0.0f),
                                                     centre.x, centre.y));
    }
    if (b > 0.0f)
    {
        g.setColour (accent);
        // The settings underline grows out from the gear's centre at 1154 units, 18 x b units
        // wide.
        g.fillRect (headerUnitsRect (w, 1154.0f - 9.0f * b, 43.0f, 18.0f * b, 2.0f));
    }

    // The name underline grows with the preset browser.
    if (const float open = std::min (f.browserProgress, 1.0f); open > 0.0f)
    {
        const auto bar = headerNameBounds (f);
        g.setColour (accent);
        g.fillRect (scaled (bar.withSizeKeepingCentre (bar.getWidth() * open, bar.getHeight()), u));
    }
}
}  // namespace Wembrix::Hushwarden
