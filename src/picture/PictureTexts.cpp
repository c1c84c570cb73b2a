// The frequency grid labels, the FROZEN tag and the DOME readout line.
#include "picture/PictureTexts.h"

#include "look/FxUnitEditor.h"
#include "look/SkinText.h"
#include "look/StripText.h"
#include "picture/PictureAxes.h"

#include <cmath>

namespace Wembrix::UI
{
namespace
{
// The eight grid frequencies. Each gets a label box centred on its x on the plot, and in DOME also
// a vertical line.
constexpr std::array<double, 8> gridHz { 50, 100, 200, 500, 1000, 2000, 5000, 10000 };

// The rectangle's position and size as space-separated numbers, so a moved or resized plot changes
// the label image's key.
juce::String floatsText (juce::Rectangle<float> r)
{
    return juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " "
        + juce::String (r.getHeight());
}

// The colour's ARGB as a signed decimal, so any change of the palette colour changes the key.
juce::String signedArgb (juce::Colour colour) { return juce::String ((int32_t) colour.getARGB()); }
}  // namespace

juce::String gridLabelText (double hz)
{
    // Rounding happens after the division, so 1400 Hz shows as "1K" and 500 Hz as "500".
    return hz < 1000.0 ? juce::String (juce::roundToInt (hz)) : juce::String (juce::roundToInt (hz / 1000.0)) + "K";
}

void FrequencyGridStage::paint (juce::Graphics& g, PictureFrame& frame)
{
    // Without a look nothing is drawn, and the cached image stays as it was.
    if (frame.look == nullptr)
        return;
    const auto& palette = frame.look->palette;
    const float c = frame.c;
    const auto& P = frame.plot;

    // In DOME the grid lines are filled straight into g on every paint, at 8% text alpha and at
    // least 0.6 px wide. NEEDLE draws labels only.
    if (! frame.needle)
    {
        g.setColour (palette.text.withAlpha (0.08f));
        for (const double hz : gridHz)
            g.fillRect (frequencyToX (P, hz), P.getY(), std::max (0.6f, 0.06f * c), P.getHeight());
    }

    // Reduces to about 1.31 c above the plot's bottom edge. For c = 12 that is -26.4 + 12 + 5.907
    // - 7.2, about 15.7 px.
    const float labelY = P.getY() + P.getHeight() - 2.2f * c + c + 0.537f * (11.0f * c / 12.0f) - 0.6f * c;
    std::array<juce::Rectangle<float>, gridHz.size()> boxes;
    juce::Rectangle<float> union_;
    for (size_t k = 0; k < gridHz.size(); ++k)
    {
        // Each box is 6c wide and centred on its frequency's x. The union of all eight boxes is
        // the area the cached image covers.
        boxes[k] = { frequencyToX (P, gridHz[k]) - 3.0f * c, labelY, 6.0f * c, 1.2f * c };
        union_ = k == 0 ? boxes[k] : union_.getUnion (boxes[k]);
    }
    // Grown by half a pixel for anti-aliased edges and rounded out, so the image sits on whole
    // editor pixels.
    const auto area = union_.expanded (0.5f).getSmallestIntegerContainer();
    const float scale = std::clamp (frame.scale, 1.0f, 4.0f);

    // The key holds every input the image depends on: scale, c, plot, the two palette colours and
    // the drawing mode. Only its 64-bit hash is kept.
    auto keyText = juce::String (scale, 3) + "|" + juce::String (c, 3) + "|" + floatsText (P) + "|0|"
        + signedArgb (palette.text) + "|" + signedArgb (palette.panel) + "|" + (frame.needle ? "skin2" : "old");
    for (size_t k = 0; k < gridHz.size(); ++k)
        keyText << "|l";
    const auto hash = (juce::uint64) keyText.hashCode64();
    // The image is re-rendered only when the key changes or there is no image yet. renders counts
    // these passes for renderCount.
    if (hash != keyHash || ! labels.isValid())
    {
        keyHash = hash;
        ++renders;
        // At physical resolution and at least 1×1 pixel. For an area 100 px wide at scale 2, the
        // image is 200 pixels wide.
        labels = juce::Image (juce::Image::ARGB, std::max (1, (int) std::ceil ((float) area.getWidth() * scale)),
                              std::max (1, (int) std::ceil ((float) area.getHeight() * scale)), true,
                              juce::SoftwareImageType());
        juce::Graphics ig (labels);
        // Shifting by -area and then scaling maps editor coordinates into image pixels.
        ig.addTransform (
            juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));
        for (size_t k = 0; k < gridHz.size(); ++k)
        {
            const auto text = gridLabelText (gridHz[k]);
            // NEEDLE draws skin text at 11c/12 in the dim skin ink. DOME draws pixel text at 45%
            // text alpha.
            if (frame.needle)
                drawSkinText (ig, boxes[k], text, 11.0f * c / 12.0f, c / 12.0f,
                              colourFromFloats (frame.look->skin.skinInkDim, 1.0f), juce::Justification::centred, true);
            else
                Standalone::FxUnitEditor::drawPixelText (ig, boxes[k], text, std::max (5.5f, 0.74f * c),
                                                         palette.text.withAlpha (0.45f), juce::Justification::centred);
        }
    }
    // Restores the opacity and resampling quality when paint returns.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (std::clamp (frame.opacity, 0.0f, 1.0f));
    // The inverse of the render transform: the image is drawn back at the area's position, shrunk
    // by scale. The frame's opacity is clamped to 0..1.
    g.drawImageTransformed (
        labels, juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX(), (float) area.getY()));
}

void FrozenTagStage::paint (juce::Graphics& g, PictureFrame& frame)
{
    // Only in DOME while frozen. The 7c box ends 1c left of the plot's right edge.
    if (frame.look == nullptr || frame.needle || ! frame.frozen)
        return;
    const float c = frame.c;
    const auto& P = frame.plot;
    drawModeText (g, *frame.look, { P.getRight() - 8.0f * c, P.getY() + 2.2f * c, 7.0f * c, 0.8f * c }, "FROZEN",
                  std::max (5.5f, 0.777f * c), frame.look->palette.accent.withAlpha (0.9f),
                  juce::Justification::centredRight);
}

juce::String domeReadoutText (const juce::String& stateText, const juce::String& readoutText)
{
    // An empty state text yields the readout alone. Otherwise three spaces separate the two, so
    // "A" and "B" become "A   B".
    return (stateText.isNotEmpty() ? stateText + "   " : juce::String()) + readoutText;
}

void DomeReadoutStage::paint (juce::Graphics& g, PictureFrame& frame)
{
    if (frame.look == nullptr || frame.needle)
        return;
    const auto& field = frame.field;
    const auto& palette = frame.look->palette;
    const float c = frame.c;
    const auto& P = frame.plot;
    // Kept in text so lastText can report it.
    text = domeReadoutText (field.statusText, field.cutText);
    // The accent colour only when the deepest cut reaches 0.5 dB and there is no state text.
    // Otherwise the text is 55% text alpha.
    const auto colour =
        field.deepestCutDb >= 0.5f && field.statusText.isEmpty() ? palette.accent : palette.text.withAlpha (0.55f);
    drawCachedModeText (
        g, *frame.look, image,
        { P.getX() + 0.6f * c, P.getY() + 2.3f * c, std::max (10.0f * c, P.getWidth() - 10.0f * c), 1.2f * c }, text,
        std::max (5.5f, 0.777f * c), colour, juce::Justification::centredLeft);
}
}  // namespace Wembrix::UI
