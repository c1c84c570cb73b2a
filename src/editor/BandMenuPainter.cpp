// The band menu's cached image and its rows.
#include "editor/BandMenuPainter.h"

#include "editor/BandEditing.h"
#include "editor/BandMenu.h"
#include "look/FxUnitEditor.h"
#include "look/ImageEffects.h"
#include "look/LookMode.h"
#include "look/Pixelated.h"
#include "look/SkinPanel.h"
#include "look/StripText.h"
#include "picture/BandDots.h"
#include "units/EqResponse.h"

#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// Rounds to an int; a non-finite value becomes 0, and the ±1e8 clamp keeps lround inside int
// range.
int nearest (double v) { return (int) std::lround (std::isfinite (v) ? std::clamp (v, -1.0e8, 1.0e8) : 0.0); }

// What every row painter needs.
struct Rows
{
    juce::Graphics& g;
    const UI::LookColours& look;
    const BandMenuView& view;
    float c;
    float scale;
    bool skin16;

    void text (juce::Rectangle<float> area, const juce::String& word, float size, juce::Colour colour) const
    {
        // The skin16 look draws words with strip text, any other look with pixel text.
        if (skin16)
            UI::drawStripText (g, look, area, word, size, colour, juce::Justification::centredLeft);
        else
            Standalone::FxUnitEditor::drawPixelText (g, area, word, size, colour, juce::Justification::centredLeft);
    }

    // Word size is 0.814 c with a floor of 6: at c = 5 the product 4.07 is raised to 6.
    float wordSize() const { return std::max (0.814f * c, 6.0f); }

    juce::Colour labelColour (bool hovered) const { return look.palette.text.withAlpha (hovered ? 0.9f : 0.72f); }

    void heading (juce::Rectangle<float> r, const char* word) const
    {
        // The word is inset by c on each side and its width is never negative; the rule is drawn
        // 0.15 c above the heading's bottom, 0.8 c in from each end.
        text ({ r.getX() + c, r.getY(), std::max (r.getWidth() - 2.0f * c, 0.0f), r.getHeight() }, word,
              std::max (0.74f * c, 5.5f), look.palette.text.withAlpha (0.5f));
        g.setColour (look.palette.text.withAlpha (0.13f));
        const float y = r.getY() + r.getHeight() - 0.15f * c;
        g.drawLine (r.getX() + 0.8f * c, y, r.getRight() - 0.8f * c, y, std::max (0.09f * c, 0.7f));
    }

    void hoverBar (juce::Rectangle<float> r, juce::Colour colour, float width) const
    {
        g.setColour (colour);
        // A bar of the given width at the row's left edge, trimmed by 0.28 c at the top and
        // bottom.
        g.fillRect (juce::Rectangle<float> (r.getX(), r.getY() + 0.28f * c, width, r.getHeight() - 0.56f * c));
    }

    void background (juce::Rectangle<float> r, bool hovered, bool selected) const
    {
        // In skin16 a selected row gets a wider amber bar and a hovered row a faint ink bar;
        // selection wins over hover in both looks.
        if (skin16)
        {
            if (selected)
                hoverBar (r, UI::colourFromFloats (look.skin.skinAmber, 1.0f), std::max (0.55f * c, 1.5f));
            else if (hovered)
                hoverBar (r, UI::colourFromFloats (look.skin.skinInk, 0.3f), std::max (0.34f * c, 1.5f));
            return;
        }
        if (! hovered && ! selected)
            return;
        g.setColour (juce::Colours::black.withAlpha (selected ? 0.3f : 0.18f));
        // In the other look the row is darkened, more for a selected row, and a selected row also
        // gets an accent outline.
        g.fillPath (UI::pixelRoundedRectPath (g, r));
        if (selected)
        {
            g.setColour (look.palette.accent.withAlpha (0.85f));
            UI::strokePixelRoundedRect (g,
                                        { r.getX() + 0.5f, r.getY() + 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f },
                                        std::max (0.11f * c, 0.8f));
        }
    }

    void shapeRow (juce::Rectangle<float> r, int shape, bool hovered, bool selected) const
    {
        background (r, hovered, selected);
        // The icon box starts 0.7 c in from the row's left edge and is at most 5.2 c wide; the
        // text starts 0.8 c right of it.
        const juce::Rectangle<float> box (r.getX() + 0.7f * c, r.getY() + 0.35f * c,
                                          std::min (r.getWidth() - 1.4f * c, 5.2f * c), r.getHeight() - 0.7f * c);
        g.setColour (look.palette.text.withAlpha (0.12f));
        // The faint centre line is where shapeIconPath draws 0 dB.
        g.drawLine (box.getX(), box.getCentreY(), box.getRight(), box.getCentreY(), 0.7f);
        const auto path = shapeIconPath (shape, box, view.sampleRate);
        if (skin16)
        {
            const auto& colour = selected ? look.skin.skinAmber : look.skin.skinInkMid;
            g.setColour (UI::colourFromFloats (colour, 1.0f));
            g.strokePath (path,
                          juce::PathStrokeType (std::max (1.5f * view.width / 1200.0f, 1.0f / scale),
                                                juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        else
        {
            const auto area = box.expanded (0.3f * c);
            // The pixel cell is 0.078 c wide, with a floor of one unit.
            const float cell = std::max (0.078f * c, 1.0f);
            const float alpha = selected ? 1.0f : 0.72f;
            UI::Skin::paintPixelated (
                g, UI::PixelatedKind::bandMenuStroke, area, cell,
                [&] (juce::Graphics& pg)
                {
                    // The renderer maps the area onto its scratch: the path stays in menu units.
                    pg.setColour (juce::Colours::white.withAlpha (alpha));
                    pg.strokePath (path,
                                   juce::PathStrokeType (std::max (1.1f * cell, 1.0f), juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::rounded));
                },
                0, true, juce::Colours::white);
        }
        const auto colour = selected ? look.palette.accent.withAlpha (0.95f) : labelColour (hovered);
        text ({ box.getRight() + 0.8f * c, r.getY(), r.getWidth() - box.getWidth() - 2.0f * c, r.getHeight() },
              bandShapeName (shape), wordSize(), colour);
    }

    void targetRow (juce::Rectangle<float> r, int target, bool hovered, bool selected) const
    {
        background (r, hovered, selected);
        const auto colour = UI::bandLevelColour (target);
        // The dot for target 0 is always drawn at full alpha; the other targets are brighter only
        // when selected.
        g.setColour (colour.withAlpha (target == 0 ? 1.0f : selected ? 0.95f : 0.6f));
        g.fillEllipse (r.getX() + 1.2f * c, r.getCentreY() - 0.45f * c, 0.9f * c, 0.9f * c);
        text ({ r.getX() + 2.8f * c, r.getY(), r.getWidth() - 3.6f * c, r.getHeight() }, bandTargetName (target),
              wordSize(), selected ? colour.withAlpha (0.95f) : labelColour (hovered));
    }

    // Action rows have a hover state but no selected state.
    void actionRow (juce::Rectangle<float> r, const char* word, bool hovered) const
    {
        if (hovered && skin16)
            hoverBar (r, UI::colourFromFloats (look.skin.skinInk, 0.3f), std::max (0.34f * c, 1.5f));
        else if (hovered)
        {
            g.setColour (juce::Colours::black.withAlpha (0.18f));
            g.fillPath (UI::pixelRoundedRectPath (g, r));
        }
        text ({ r.getX() + 1.2f * c, r.getY(), std::max (r.getWidth() - 2.4f * c, 0.0f), r.getHeight() }, word,
              wordSize(), labelColour (hovered));
    }
};
}  // namespace

// Traces the response of one band in a band set whose other bands all have type 0, at 64 points
// spaced evenly in log frequency from 40 Hz to 16 kHz.
juce::Path shapeIconPath (int shape, juce::Rectangle<float> box, double sampleRate)
{
    // BELL, LOW CUT 24, HIGH CUT 24, LOW SHELF, HIGH SHELF among the EQ kind's band types.
    static constexpr int types[] = { 1, 9, 12, 4, 5 };
    DSP::CorvaneEQ::BandSet bands {};
    for (auto& band : bands)
        band.type = 0;
    auto& band = bands[0];
    band.type = types[std::clamp (shape, 0, 4)];
    band.hz = 1000.0f;
    // Bands of types 1..6 and 16..18 are drawn with a 9 dB gain; any other type gets 0 dB.
    band.gainDb = (band.type >= 1 && band.type <= 6) || (band.type >= 16 && band.type <= 18) ? 9.0f : 0.0f;
    band.q = 0.9f;
    // A sample rate of 0 or less falls back to 48 kHz.
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;

    juce::Path path;
    for (int i = 0; i < 64; ++i)
    {
        const double f = 40.0 * std::pow (400.0, i / 63.0);
        const double magnitude = std::abs (DSP::CorvaneEQ::bandResponseAt (bands, 0, rate, f));
        // A zero magnitude, or a level below -40 dB, is drawn at -40 dB.
        const double dB = magnitude > 0.0 ? std::max (20.0 * std::log10 (magnitude), -40.0) : -40.0;
        const float x = box.getX() + (float) i * box.getWidth() / 63.0f;
        // ±14 dB fills half the box height: a 9 dB peak reaches 9 / 14 ≈ 0.64 of the half height
        // above the centre, and a cut's fall towards -40 dB is clamped at the bottom edge.
        const float y = box.getCentreY() - box.getHeight() / 2.0f * std::clamp ((float) dB / 14.0f, -1.0f, 1.0f);
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    return path;
}

void BandMenuPainter::paint (juce::Graphics& g, const UI::LookColours& look, const BandMenuView& view)
{
    const float c = view.width / 100.0f;
    const float s = UI::physicalScale (g);
    const bool skin16 = UI::isSkin16();
    const auto m = BandMenuGeometry::bounds (view.width, view.anchor);
    // The cached image covers the menu plus 2.4 c on the left and top, 2.4 c on the right and 3.4
    // c below; its origin is rounded to whole logical pixels.
    const int x0 = nearest (m.getX() - 2.4f * c), y0 = nearest (m.getY() - 2.4f * c);
    const int w = nearest (m.getWidth() + 4.8f * c), h = nearest (m.getHeight() + 5.8f * c);
    // The image is sized in physical pixels and is at least 1 x 1.
    const int pw = std::max (1, nearest (w * s)), ph = std::max (1, nearest (h * s));

    juce::String keyText;
    // The key holds everything the image depends on: the scale in percent, the menu's offset
    // inside the image in sixteenths, c to three decimals, the hover item, the pixel size, the
    // band's on, target and shape, and the look. The menu's whole-pixel position is not part of
    // it, so a move by whole pixels reuses the image.
    keyText << nearest (s * 100.0f) << "|" << nearest ((m.getX() - (float) x0) * 16.0f) << "|"
            << nearest ((m.getY() - (float) y0) * 16.0f) << "|" << juce::String (c, 3) << "|" << view.hoverItem << "|"
            << pw << " " << ph << "|" << (int) view.band.on << "|" << view.band.target << "|" << view.band.shape << "|"
            << (skin16 ? "skin16" : "old");
    // Only the 64-bit hash of that text is kept and compared.
    const auto key = (juce::uint64) keyText.hashCode64();
    // The image is redrawn when the key changes or no image exists yet; otherwise the cached image
    // is drawn as it is.
    if (key != cachedKey || ! image.isValid())
    {
        image = juce::Image (juce::Image::ARGB, pw, ph, true, juce::SoftwareImageType());
        juce::Graphics ig (image);
        // The translation and scaling let the rows paint in logical menu coordinates while landing
        // on physical pixels.
        ig.addTransform (juce::AffineTransform::translation ((float) -x0, (float) -y0).scaled (s));
        UI::paintPanel (ig, look, m, c);
        const Rows rows { ig, look, view, c, s, skin16 };
        const auto bounds = [&] (int item) { return BandMenuGeometry::itemBounds (view.width, view.anchor, item); };
        rows.heading (bounds (menuHeadingShape), "SHAPE");
        for (int shape = 0; shape < 5; ++shape)
        {
            const int item = BandMenuGeometry::itemOfShape (shape);
            // The row marked selected is the one matching the band's present shape; the target
            // rows below are chosen the same way.
            rows.shapeRow (bounds (item), shape, view.hoverItem == item, view.band.shape == shape);
        }
        rows.heading (bounds (menuHeadingTarget), "TARGET");
        for (int target = 0; target < 5; ++target)
        {
            const int item = menuStereo + target;
            rows.targetRow (bounds (item), target, view.hoverItem == item, view.band.target == target);
        }
        // The row names the action it performs, so a band that is on shows OFF.
        rows.actionRow (bounds (menuOnOff), view.band.on != 0 ? "OFF" : "ON", view.hoverItem == menuOnOff);
        rows.actionRow (bounds (menuRemove), "REMOVE", view.hoverItem == menuRemove);
        cachedKey = key;
        // renders counts how many times the image has been redrawn.
        ++renders;
    }
    // The image is drawn at the rounded origin; scale s maps its physical pixels back to logical
    // ones.
    UI::drawCachedLayer (g, image, { (float) x0, (float) y0 }, s, 1.0f);
}
}  // namespace Wembrix::Hushwarden
