// Meter readouts: texts, the NEEDLE peak text hold, and the two looks' cached readout images.
#include "picture/MeterReadouts.h"

#include "look/FxUnitEditor.h"
#include "look/ImageEffects.h"
#include "look/SkinText.h"
#include "look/StripLayers.h"
#include "picture/MeterLayout.h"
#include "shell/ValueMappings.h"

#include <cmath>

namespace Wembrix::UI
{
namespace
{
// How long a new peak text waits behind the one shown.
constexpr double peakTextHoldMs = 100.0;

// Used in cache keys, so changes in scale or c below 0.001 keep the cached image.
juce::String fixed3 (float v) { return juce::String (v, 3); }

void drawCached (juce::Graphics& g, const MeterImage& cache, juce::Rectangle<int> bounds, float scale)
{
    drawCachedLayer (g, cache.image, bounds.getPosition().toFloat(), scale, 1.0f);
}

// One DOME readout cell: the value over its caption.
void paintReadoutText (juce::Graphics& g, juce::Rectangle<float> rect, const juce::String& value,
                       const juce::String& caption, juce::Colour colour, float alpha, const Palette& palette, float c)
{
    // The value gets 62 % of the cell's height and the caption the rest.
    const float valueHeight = std::min (rect.getHeight(), 0.62f * rect.getHeight());
    auto captionPart = rect;
    const auto valuePart = captionPart.removeFromTop (valueHeight);
    using Standalone::FxUnitEditor;
    // Font sizes follow c, with floors of 6 and 5 so they stay readable in small editors.
    FxUnitEditor::drawPixelText (g, valuePart, value, std::max (6.0f, 0.9028f * c), colour.withMultipliedAlpha (alpha),
                                 juce::Justification::centred);
    FxUnitEditor::drawPixelText (g, captionPart, caption, std::max (5.0f, 0.703f * c),
                                 palette.text.withMultipliedAlpha (0.34f), juce::Justification::centred);
}
}  // namespace

// Catches NaN (dB != dB) and anything at or below -60 as "--". Any higher value is shown with one
// decimal.
juce::String meterValueText (float dB) { return dB <= meterNoLevelDb || dB != dB ? "--" : DSP::fixedText (dB, 1); }

// 0 gets "+0.0". Negative values carry their own sign from fixedText.
juce::String outputGainText (float dB) { return dB >= 0.0f ? "+" + DSP::fixedText (dB, 1) : DSP::fixedText (dB, 1); }

juce::String loudnessCaption (int mode, bool needle)
{
    switch (mode)
    {
        case 1: return needle ? "lufs s" : "LUFS S";
        case 2: return needle ? "lufs m" : "LUFS M";
        default: return needle ? "lufs" : "LUFS I";
    }
}

juce::Rectangle<float> needleValueBox (float editorWidth, int index)
{
    // Both boxes are 44 units wide and centred 26 or 70 units from the column's left edge.
    const float u = editorWidth / 1200.0f;
    const auto column = meterColumnRect (editorWidth);
    const float centre = column.getX() + (index == 0 ? 26.0f : 70.0f) * u;
    // At width 1200 the column's bottom is 606, so the value box spans y 551.4 to 569.4. The
    // caption box below it spans 570.3 to 585.9.
    return { centre - 22.0f * u, column.getBottom() - 52.0f * u + 0.537f * 12.0f * u - 9.0f * u, 44.0f * u, 18.0f * u };
}

juce::Rectangle<float> needleCaptionBox (float editorWidth, int index)
{
    const float u = editorWidth / 1200.0f;
    const auto column = meterColumnRect (editorWidth);
    const float centre = column.getX() + (index == 0 ? 26.0f : 70.0f) * u;
    return { centre - 22.0f * u, column.getBottom() - 34.0f * u + 0.61f * 10.0f * u - 7.8f * u, 44.0f * u, 15.6f * u };
}

void MeterReadouts::takePeakText (float peakDb, double now)
{
    const auto text = meterValueText (peakDb);
    // The shown text is kept only while all of these hold: it has been shown, neither text is
    // "--", and the new value is below 0 dB or the shown one already clipped. It must also be less
    // than 100 ms old, with now >= time guarding against a clock going back. So "--" and a first
    // clip replace it at once. Example: "-3.0" taken at 1000 ms stays against -2.5 at 1050 ms and
    // gives way at 1100 ms.
    const bool held = peak.shown && peak.text.isNotEmpty() && text != "--" && peak.text != "--"
        && (peakDb < 0.0f || peak.clip) && now >= peak.time && now - peak.time < peakTextHoldMs;
    if (held)
        return;
    peak.text = text;
    peak.clip = peakDb >= 0.0f;
    // The hold window restarts with every replacement.
    peak.time = now;
    peak.shown = true;
}

void MeterReadouts::paintNeedle (juce::Graphics& g, const MeterFrame& frame)
{
    const auto& r = frame.reading;
    const float u = frame.width / 1200.0f, c = frame.width / 100.0f;
    const float scale = physicalScale (g);

    const float maxSinceClear = r.maxSinceClear;
    // Converts the linear maximum to dB with a floor of -120; 0 or less gives -120, which shows
    // "--".
    takePeakText (maxSinceClear > 0.0f ? std::max (-120.0f, 20.0f * std::log10 (maxSinceClear)) : -120.0f, frame.now);
    const auto loudness = meterValueText (modeLoudness (r));
    const auto caption = loudnessCaption (r.mode, true);
    // The mode word counts as hovered only while no overlay is open, and the flag also feeds the
    // cache key.
    wordHovered = ! frame.overlayOpen && needleCaptionBox (frame.width, 1).contains (frame.pointer);

    const auto boxes = needleValueBox (frame.width, 0)
                           .getUnion (needleValueBox (frame.width, 1))
                           .getUnion (needleCaptionBox (frame.width, 0))
                           .getUnion (needleCaptionBox (frame.width, 1));
    // One image covers all four boxes, padded by 0.5c sideways and 0.2c vertically and rounded out
    // to whole pixels.
    const auto bounds = boxes.expanded (0.5f * c, 0.2f * c).getSmallestIntegerContainer();
    // The key carries what changes the pixels: bounds, scale, c, the three texts, the clip state
    // and the hover.
    const auto keyText = "peak101|" + juce::String (bounds.getX()) + " " + juce::String (bounds.getY()) + " "
        + juce::String (bounds.getWidth()) + " " + juce::String (bounds.getHeight()) + "|" + fixed3 (scale) + "|"
        + fixed3 (c) + "|" + peak.text + "|" + loudness + "|" + caption + "|" + (peak.clip ? "1" : "0")
        + (wordHovered ? "1" : "0");
    if (needleImage.stale (keyText))
    {
        // The image is at physical scale, and the transform lets the boxes be drawn in editor
        // coordinates.
        needleImage.image = clearedMeterImage (bounds, scale);
        juce::Graphics image (needleImage.image);
        image.addTransform (layerTransform (bounds.getPosition().toFloat(), scale));
        const auto& skin = frame.look.skin;
        const auto centred = juce::Justification::centred;
        drawSkinText (image, needleValueBox (frame.width, 0), peak.text, c, 0.0f,
                      peak.clip ? meterClipRed : colourFromFloats (skin.skinInk, 1.0f), centred, true);
        drawSkinText (image, needleValueBox (frame.width, 1), loudness, c, 0.0f, colourFromFloats (skin.skinInk, 1.0f),
                      centred, true);
        drawSkinText (image, needleCaptionBox (frame.width, 0), "peak", 10.0f * u, u,
                      colourFromFloats (skin.skinInkDim, 1.0f), centred, false);
        drawSkinText (image, needleCaptionBox (frame.width, 1), caption, 10.0f * u, u,
                      colourFromFloats (wordHovered ? skin.skinInkMid : skin.skinInkDim, 1.0f), centred, false);
    }
    // The cached image is drawn on every paint, rebuilt or not.
    drawCached (g, needleImage, bounds, scale);
}

void MeterReadouts::paintDome (juce::Graphics& g, const MeterFrame& frame)
{
    const auto& r = frame.reading;
    const auto& palette = frame.look.palette;
    const float c = frame.width / 100.0f;
    const float scale = physicalScale (g);
    const auto part = meterLayout (meterColumnRect (frame.width), c).readoutPart;
    const auto bounds = part.getSmallestIntegerContainer();

    const auto rms = meterValueText (r.rmsDb);
    const auto loudness = meterValueText (modeLoudness (r));
    const auto caption = loudnessCaption (r.mode, false);
    const auto gain = outputGainText (r.outputGainDb);
    // Besides the texts and flags, the key holds the two palette colours the cached pixels use, so
    // a palette change rebuilds the image.
    const auto keyText = juce::String (bounds.getX()) + " " + juce::String (bounds.getY()) + " "
        + juce::String (bounds.getWidth()) + " " + juce::String (bounds.getHeight()) + "|" + fixed3 (scale) + "|"
        + fixed3 (c) + "|" + rms + "|" + loudness + "|" + caption + "|" + gain + "|" + (r.clipLatched ? "1" : "0")
        + (frame.trimDragging ? "1" : "0") + "|" + juce::String ((int) palette.text.getARGB()) + "|"
        + juce::String ((int) palette.accentDeep.getARGB());
    if (domeImage.stale (keyText))
    {
        domeImage.image = clearedMeterImage (bounds, scale);
        juce::Graphics image (domeImage.image);
        image.addTransform (layerTransform (bounds.getPosition().toFloat(), scale));

        const float x = part.getX(), y = part.getY(), w = part.getWidth(), h = part.getHeight();
        // The first row is at most 2.6c: RMS on the left half, loudness on the right. The right
        // half's width w - w / 2 makes the two halves add up to w exactly.
        const float firstRow = std::min (h, 2.6f * c);
        paintReadoutText (image, { x, y, std::max (0.0f, w / 2.0f), firstRow }, rms, "RMS",
                          r.clipLatched ? meterClipRed : palette.text, r.clipLatched ? 0.95f : 0.78f, palette, c);
        paintReadoutText (image, { x + w / 2.0f, y, w - w / 2.0f, firstRow }, loudness, caption, palette.text, 0.9f,
                          palette, c);

        // Below the first row the gain value takes 62 % and "OUT" the rest. Example with c 12 and
        // h 58.8: first row 31.2, gain 17.1, caption 10.5.
        const float rest = h - firstRow;
        const float valueHeight = std::min (rest, 0.62f * rest);
        using Standalone::FxUnitEditor;
        // The gain is shown in the full accent while the trim is being dragged.
        FxUnitEditor::drawPixelText (image, { x, y + firstRow, w, valueHeight }, gain, std::max (6.0f, 0.9028f * c),
                                     frame.trimDragging ? palette.accent
                                                        : palette.accentDeep.withMultipliedAlpha (0.95f),
                                     juce::Justification::centred);
        FxUnitEditor::drawPixelText (image, { x, y + firstRow + valueHeight, w, rest - valueHeight }, "OUT",
                                     std::max (5.0f, 0.703f * c), palette.text.withMultipliedAlpha (0.34f),
                                     juce::Justification::centred);
    }
    // Drawn on every paint from the cache.
    drawCached (g, domeImage, bounds, scale);
}
}  // namespace Wembrix::UI
