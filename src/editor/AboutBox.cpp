// The about box.
#include "editor/AboutBox.h"

#include "look/FxUnitEditor.h"
#include "look/ImageEffects.h"
#include "look/LookMode.h"
#include "look/SkinText.h"
#include "look/StripLayers.h"
#include "look/Wordmark.h"
#include "services/VersionRules.h"
#include "shell/HushwardenProcessor.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// Serves both as the word whose test stage is looked up and as the first word of the skin16
// version line.
constexpr const char* productWord = "hushwarden";
// This is the header's bottom edge on a 1200-unit-wide design. aboutBoxBounds scales it by width /
// 1200, so the box never starts above the header, even when the wordmark ends higher.
constexpr float headerBottom = 62.0f;  // design units

// Widens r outward to whole pixel edges, so the cached image covers every pixel the box touches.
// For example, x from 10.3 to 20.6 becomes x 10 with width 11.
juce::Rectangle<float> smallestPixelRect (juce::Rectangle<float> r)
{
    const float x0 = std::floor (r.getX()), y0 = std::floor (r.getY());
    return { x0, y0, std::ceil (r.getRight()) - x0, std::ceil (r.getBottom()) - y0 };
}
}  // namespace

juce::String aboutVersionText()
{
    return Standalone::versionWithStage (HUSH_VERSION_STRING, Standalone::testStageFor (productWord));
}

juce::String buildDateText() { return juce::String (__DATE__).toLowerCase(); }

juce::StringArray versionLine (const juce::String& version, const juce::String& buildDate)
{
    // __DATE__ pads a one-digit day with an extra blank. The loop collapses every run of blanks to
    // one.
    auto date = buildDate.toLowerCase();
    while (date.contains ("  "))
        date = date.replace ("  ", " ");
    return { juce::String (productWord) + " // build " + version + " // " + date };
}

juce::StringArray versionLine() { return versionLine (aboutVersionText(), buildDateText()); }

juce::StringArray oldLookAboutLines (int latencySamples, double sampleRate)
{
    // A rate of zero or below means none is known yet, so 48000 stands in. For example, 480
    // samples give 480 * 1000 / 48000 = 10.0 ms.
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    return { "build " + aboutVersionText() + " // " + buildDateText(),
             "latency " + DSP::fixedText ((double) latencySamples * 1000.0 / rate, 1) + " ms / "
                 + juce::String (latencySamples) + " smp" };
}

juce::Rectangle<float> aboutBoxBounds (int width, bool skin16, int lines)
{
    // u is one design unit of a 1200-wide layout, and c is a hundredth of the width. At width
    // 1200, c is 12, so a one-line skin16 box is 408 wide and (1.6 + 1.4) * 12 = 36 high.
    const float u = (float) width / 1200.0f, c = (float) width / 100.0f;
    const auto wordmark = UI::wordmarkBounds (width);
    const float x0 = wordmark.getX() + 0.8f * c;
    const float y0 = std::max (wordmark.getBottom(), headerBottom * u) + 0.8f * c;
    if (skin16)
        return { x0, y0, 34.0f * c, (1.6f * (float) lines + 1.4f) * c };
    return { x0, y0, 26.0f * c, 3.9f * c };
}

void AboutBox::paint (juce::Graphics& g, EditorContext& context)
{
    // Outside the window nothing is drawn, and the cached skin16 image is kept for the next
    // showing.
    if (! (context.now() < context.state.aboutUntil))
        return;
    if (UI::isSkin16())
        paintSkin (g, context);
    else
        paintOld (g, context);
}

void AboutBox::paintSkin (juce::Graphics& g, EditorContext& context)
{
    const int width = context.width;
    const float u = (float) width / 1200.0f, c = (float) width / 100.0f;
    const auto lines = versionLine();
    const auto box = aboutBoxBounds (width, true, lines.size());
    const float scale = UI::physicalScale (g);
    // The box is grown by 30 design units on every side, so the sheet's shadow fits inside the
    // image.
    const auto area = smallestPixelRect (box.expanded (30.0f * u));
    const auto* art = context.backgroundArt ? context.backgroundArt() : nullptr;

    // The key holds everything the image depends on: the pixel area, the physical scale to three
    // decimals, the background art's key (0 without art) and the lines. When any of these changes,
    // the image is rendered again; otherwise it is reused.
    const auto keyText = "about|" + juce::String ((int) area.getX()) + " " + juce::String ((int) area.getY()) + " "
        + juce::String ((int) area.getWidth()) + " " + juce::String ((int) area.getHeight()) + "|"
        + juce::String (scale, 3) + "|" + juce::String (art != nullptr ? art->key : (juce::uint64) 0) + "|"
        + lines.joinIntoString ("\n");
    const auto hash = (juce::uint64) keyText.hashCode64();
    // isValid covers the first paint, when key may still match its initial 0.
    if (hash != key || ! image.isValid())
    {
        key = hash;
        ++renders;
        image = UI::clearedLayerImage (area, scale);
        juce::Graphics layer (image);
        // Shifts and scales the layer so the box, given in editor coordinates, lands inside the
        // image at physical resolution.
        layer.addTransform (UI::layerTransform (area.getPosition(), scale));
        const UI::SheetContext sheet { width, context.look.skin, art };
        frames.paintSheetShadow (layer, sheet, box, 12.0f, true, false);
        const auto ink = UI::colourFromFloats (context.look.skin.skinInkMid, 1.0f);
        // Each row sits 1.6c below the previous one, matching the 1.6c per line that
        // aboutBoxBounds reserves.
        for (int i = 0; i < lines.size(); ++i)
            UI::drawSkinText (layer,
                              { box.getX() + 1.6f * c, box.getY() + 0.9f * c + 1.6f * c * (float) i,
                                box.getWidth() - 2.6f * c, 1.5f * c },
                              lines[i], 11.0f / 12.0f * c, c / 12.0f, ink, juce::Justification::centredLeft, false);
    }
    UI::drawCachedLayer (g, image, area.getPosition(), scale, 1.0f);
}

void AboutBox::paintOld (juce::Graphics& g, EditorContext& context)
{
    const int width = context.width;
    const float c = (float) width / 100.0f;
    // The old look always shows two lines and draws straight to g without a cache, so the latency
    // is read fresh on every paint.
    const auto box = aboutBoxBounds (width, false, 2);
    const auto& palette = context.look.palette;

    UI::paintSoftShadow (g, box, c);
    g.setColour (palette.panelShade1);
    g.fillPath (UI::pixelRoundedRectPath (g, box));
    g.setColour (palette.text.withAlpha (0.3f));
    // The outline is at least 0.8 logical pixels wide, so it stays visible in narrow windows.
    UI::strokePixelRoundedRect (g, box, std::max (0.12f * c, 0.8f));

    const auto lines = oldLookAboutLines (context.processor.getLatencySamples(), context.processor.getSampleRate());
    for (int i = 0; i < lines.size(); ++i)
        Standalone::FxUnitEditor::drawPixelText (
            g, { box.getX() + c, box.getY() + 0.7f * c + 1.5f * c * (float) i, 24.0f * c, 1.4f * c }, lines[i],
            std::max (0.851f * c, 6.0f), palette.text.withAlpha (0.7f), juce::Justification::centredLeft);
}
}  // namespace Wembrix::Hushwarden
