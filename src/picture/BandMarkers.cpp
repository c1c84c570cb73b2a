// The band curve and the band markers of the picture.
#include "picture/BandMarkers.h"

#include "engine/BandResponse.h"
#include "look/FxUnitEditor.h"
#include "look/SkinText.h"
#include "picture/BandDots.h"
#include "picture/PictureAxes.h"
#include "picture/WorkBandCurve.h"
#include "shell/ValueMappings.h"

#include <cmath>

namespace Wembrix::UI
{
namespace
{
constexpr int curvePoints = 420;
// A flash label fades out linearly over its last 400 ms.
constexpr double labelFadeMs = 400.0;

using Pixel = Standalone::FxUnitEditor;
}  // namespace

juce::String bandValueLabel (const DSP::WorkBand& band)
{
    // From 1000 Hz up, kHz with one decimal: 2500 gives "2.5K" and 440 gives "440 HZ".
    auto text =
        band.hz >= 1000.0f ? juce::String (band.hz / 1000.0f, 1) + "K" : juce::String (std::lround (band.hz)) + " HZ";
    if (! band.isCutShape())
    {
        const float amount = DSP::weightToAmountDb (band.weight);
        // A plus appears only from 0.05 dB, so values shown as 0.0 get none; negatives carry their
        // own minus, e.g. "  +3.2 DB".
        text << (amount >= 0.05f ? "  +" : "  ") << juce::String (amount, 1) << " DB";
    }
    return text;
}

juce::String bandTargetLetter (int target)
{
    switch (target)
    {
        case DSP::WorkBand::mid: return "M";
        case DSP::WorkBand::side: return "S";
        case DSP::WorkBand::left: return "L";
        case DSP::WorkBand::right: return "R";
        // Targets other than these four return an empty string, and no letter is drawn.
        default: return {};
    }
}

const std::vector<float>& cutProductRow (CutProductRows& rows, const DSP::WorkBand* bands,
                                         const std::vector<double>& gridHz, int target)
{
    // Targets are clamped to 0..4, one cached row each.
    auto& row = rows.rows[(size_t) std::clamp (target, 0, 4)];
    // A row is filled only when its length differs from the grid's; with an equal length the
    // stored values return whatever bands are passed.
    if (row.size() != gridHz.size())
    {
        row.resize (gridHz.size());
        for (size_t i = 0; i < gridHz.size(); ++i)
            row[i] = DSP::cutProductAt (bands, target, gridHz[i]);
    }
    return row;
}

const juce::Path& BandCurveAndMarkers::bandCurve (const BandLayerView& view, juce::Rectangle<float> P, float width)
{
    // The key covers the plot rectangle, whether any band exists, and each shown band's fields; a
    // cached curve returns while its hash matches.
    auto key = juce::String (P.getX()) + " " + juce::String (P.getY()) + " " + juce::String (P.getWidth()) + " "
        + juce::String (P.getHeight()) + "|" + (view.anyBand ? "1" : "0");
    for (const auto& b : view.shown)
        key << "|" << (b.hz > 0.0f ? "1" : "0") << "," << juce::String (b.hz, 3) << "," << juce::String (b.weight, 4)
            << "," << juce::String (b.width, 4) << "," << (int) b.shape << "," << (b.on != 0 ? "1" : "0") << ","
            << (int) b.target;
    const auto hash = (juce::uint64) key.hashCode64();
    if (hash == curveKey && ! curve.isEmpty())
        return curve;
    curveKey = hash;
    ++rebuilds;
    curve.clear();
    bool started = false;
    for (int j = 0; j < curvePoints; ++j)
    {
        // f = 10 x 2400^(j/420) sweeps 10 Hz to just under 24 kHz on a log scale, e.g. j = 210
        // gives about 490 Hz; only 40 Hz to 16 kHz is kept.
        const double f = 10.0 * std::pow (2400.0, (double) j / curvePoints);
        if (f < 40.0 || f > 16000.0)
            continue;
        // Without bands the curve is a flat 0 dB line.
        const float dB = view.anyBand ? bandSetCurveDb (view.shown.data(), f) : 0.0f;
        const juce::Point<float> p (frequencyToX (P, f), amountToY (width, dB));
        // The first kept point starts the path; every later one extends it.
        if (! started)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
        started = true;
    }
    return curve;
}

void BandCurveAndMarkers::paint (juce::Graphics& g, PictureFrame& frame)
{
    if (frame.look == nullptr)
        return;
    const auto* shown = frame.bands();
    if (shown == nullptr)
        return;
    const auto& view = *shown;
    const auto& path = bandCurve (view, frame.plot, frame.width);
    // With frame.needle set, the curve is not stroked and only the markers are drawn.
    if (! frame.needle)
    {
        const auto& palette = frame.look->palette;
        const float thickness = view.anyBand ? 1.2f : std::max (0.8f, 0.09f * frame.c);
        g.setColour (view.anyBand ? palette.accent : palette.text.withAlpha (0.3f));
        g.strokePath (path,
                      juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    paintMarkers (g, frame, view);
}

void BandCurveAndMarkers::paintMarkers (juce::Graphics& g, const PictureFrame& frame, const BandLayerView& view)
{
    // texts is cleared each paint and collects every string drawn in this pass.
    texts.clearQuick();
    const bool needle = frame.needle;
    const float c = frame.c;
    // vis dims needle text by the main view's visibility when that callback exists, otherwise 1.
    const float vis = needle && frame.mainViewVisibility ? frame.mainViewVisibility() : 1.0f;
    const auto& skin = frame.look->skin;
    const auto& palette = frame.look->palette;
    const double now = view.animationNow;

    for (int i = 0; i < DSP::workBandCount; ++i)
    {
        const auto& d = view.shown[(size_t) i];
        // Bands with no frequency (0, negative or NaN) draw nothing.
        if (! (d.hz > 0.0f))
            continue;
        const auto [x, y] = view.dot[(size_t) i];
        const bool pressed = view.pressed == i;
        // Held means bit i of the selection mask is set or the band is pressed.
        const bool held = ((view.selectionMask >> i) & 1) != 0 || pressed;
        const bool hovered = view.hovered == i;
        const bool flashing = view.flashBand == i && now < view.flashEnd;
        // A band whose card is open in needle mode gets no value label or target letter.
        const bool carded = needle && view.selectedBand == i && view.slot[(size_t) i].hz > 0.0f;
        // K is the marker's distance from the dot centre; without needle it equals the dot radius
        // before presence.
        const float K = needle ? 8.0f * c / 12.0f : (held ? 0.48f : 0.36f) * c;
        const auto tc = bandLevelColour (d.target);

        if (! needle)
        {
            BandDotLook look;
            look.presence = view.presence[(size_t) i];
            look.highlighted = held;
            look.on = d.on != 0;
            look.hovered = hovered;
            look.target = d.target;
            look.accent = palette.accent;
            paintBandDot (g, { x, y }, frame.width, look);
        }

        if ((pressed || flashing) && ! carded)
        {
            // A pressed label is opaque; a flash fades linearly, e.g. 200 ms before flashEnd gives
            // 0.5.
            const float a = pressed ? 1.0f : (float) std::clamp ((view.flashEnd - now) / labelFadeMs, 0.0, 1.0);
            const auto label = bandValueLabel (d);
            if (needle)
            {
                texts.add (label.toLowerCase());
                drawSkinText (g, { x - 8.0f * c, y - K - 2.4f * c, 16.0f * c, 1.6f * c }, label.toLowerCase(),
                              11.0f * c / 12.0f, 0.0f, colourFromFloats (skin.skinInk, 0.85f * a * vis),
                              juce::Justification::centred, true);
            }
            else
            {
                texts.add (label);
                Pixel::drawPixelText (g, { x - 6.0f * c, y - K - 2.7f * c, 12.0f * c, 1.6f * c }, label,
                                      std::max (6.0f, 0.74f * c), palette.text.withAlpha (0.8f * a),
                                      juce::Justification::centred);
            }
        }

        const auto letter = bandTargetLetter (d.target);
        if (letter.isNotEmpty() && ! carded)
        {
            // The large letter above the dot shows only while no value label occupies that spot;
            // otherwise a small letter sits to the right.
            const bool emphasised = (held || hovered) && ! pressed && ! flashing;
            // A high cut pushes the side letter farther right to clear its arrow.
            const float o = d.shape == DSP::WorkBand::highCut ? 1.8f : (needle ? 0.4f : 0.2f);
            const juce::Rectangle<float> big { x - 4.0f * c, y - K - (needle ? 2.2f : 2.6f) * c, 8.0f * c,
                                               (needle ? 1.8f : 2.2f) * c };
            const juce::Rectangle<float> side { x + K + o * c, y - c, 2.4f * c, 2.0f * c };
            if (needle)
            {
                const bool midSide = d.target == DSP::WorkBand::mid || d.target == DSP::WorkBand::side;
                const auto colour = colourFromFloats (midSide ? skin.skinEmber : skin.skinStraw, vis);
                texts.add (letter.toLowerCase());
                if (emphasised)
                    drawSkinText (g, big, letter.toLowerCase(), 14.0f * c / 12.0f, 2.0f * c / 12.0f, colour,
                                  juce::Justification::centred, false);
                else
                    drawSkinText (g, side, letter.toLowerCase(), 11.0f * c / 12.0f, 0.0f, colour,
                                  juce::Justification::centredLeft, false);
            }
            else
            {
                texts.add (letter);
                if (emphasised)
                    Pixel::drawPixelText (g, big, letter, std::max (7.0f, 0.962f * c), tc.withAlpha (0.95f),
                                          juce::Justification::centred);
                else
                    Pixel::drawPixelText (g, side, letter, std::max (6.0f, 0.814f * c), tc.withAlpha (0.8f),
                                          juce::Justification::centredLeft);
            }
        }

        if (d.isCutShape())
        {
            const bool high = d.shape == DSP::WorkBand::highCut;
            // The arrow sits on the side of the cut: right of the dot for a high cut, left for a
            // low cut.
            const juce::Rectangle<float> box = high
                ? juce::Rectangle<float> { x + K + 0.2f * c, y - 0.7f * c, 1.5f * c, 1.4f * c }
                : juce::Rectangle<float> { x - K - 1.7f * c, y - 0.7f * c, 1.5f * c, 1.4f * c };
            const auto justification = high ? juce::Justification::centredLeft : juce::Justification::centredRight;
            const juce::String arrow = high ? ">" : "<";
            texts.add (arrow);
            if (needle)
                drawSkinText (g, box, arrow, 11.0f * c / 12.0f, 0.0f, colourFromFloats (skin.skinInkMid, vis),
                              justification, false);
            else
                Pixel::drawPixelText (g, box, arrow, std::max (5.0f, 0.666f * c), tc.withAlpha (0.8f), justification);
        }
    }
}
}  // namespace Wembrix::UI
