// DOME meter column: the cached scale, the two cached level layers, ticks, clip marks, the target
// line and the integrated-loudness dashes.
#include "picture/DomeMeters.h"

#include "look/ImageEffects.h"
#include "look/Pixelated.h"
#include "look/StripLayers.h"
#include "look/StripText.h"
#include "picture/MeterLayerCells.h"
#include "picture/MeterLayout.h"
#include "picture/MeterLevelRects.h"

#include <cmath>
#include <cstring>

namespace Wembrix::UI
{
namespace
{

// Rounds to the nearest 0.05 dB so that small moves leave the level key unchanged: −12.03 becomes
// −12.05.
float toStep (float dB) { return std::round (dB / 0.05f) * 0.05f; }

// Three decimals keep the cache keys stable against tiny float differences.
juce::String fixed3 (float v) { return juce::String (v, 3); }

juce::String rectText (juce::Rectangle<float> r)
{
    return juce::String (r.getX(), 3) + " " + juce::String (r.getY(), 3) + " " + juce::String (r.getWidth(), 3) + " "
        + juce::String (r.getHeight(), 3);
}

// A peak tick across a channel half.
void paintPeakTick (juce::Graphics& g, juce::Rectangle<float> barArea, juce::Rectangle<float> half, float peak,
                    juce::Colour colour, float c)
{
    // The negated comparison also rejects NaN peaks.
    if (! (peak > meterNoLevelDb))
        return;
    // The tick is centred on the peak's y and is at least 1 unit thick.
    const float y = meterY (barArea, peak), t = std::max (1.0f, 0.18f * c);
    g.setColour (colour.withAlpha (0.92f));
    g.fillRect (juce::Rectangle<float> (half.getX(), y - t / 2.0f, half.getWidth(), t));
}
}  // namespace

// Each rectangle is filled in white at its alpha.
void paintMeterLevels (juce::Graphics& g, const DomeLevels& levels, MeterFade fade)
{
    forEachMeterLevelRect (levels, fade,
                           [&g] (MeterLevelPart, float alpha, juce::Rectangle<float> r)
                           {
                               g.setColour (juce::Colours::white.withAlpha (alpha));
                               g.fillRect (r);
                           });
}

// The white alpha shapes from paintMeterLevels are rendered through the pixelated renderer over
// the bar area at the meter pitch, together with the layer's colour.
void renderMeterLayerPixelated (const DomeLevels& levels, juce::Image& target, MeterFade fade, juce::Colour colour)
{
    renderPixelated (
        PixelatedKind::meterLayer, target, levels.barArea, levels.pitch,
        [&levels, fade] (juce::Graphics& g) { paintMeterLevels (g, levels, fade); }, 1, true, colour);
}

// Two cell layers, the first for the falling fade and the second for the rising one, matching
// levelLayers and layerColours.
DomeMeters::DomeMeters() : levelCells { std::make_unique<MeterLayerCells>(), std::make_unique<MeterLayerCells>() } {}

DomeMeters::~DomeMeters() = default;

// Each row of the static layer is split into runs of pixels that are not all zero, and the under
// and over snapshot buffers are sized to the total run length.
void DomeMeters::findStaticRuns()
{
    staticRuns.clear();
    const juce::Image::BitmapData data (staticLayer.image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
    {
        const auto* line = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
        for (int x = 0; x < data.width;)
        {
            if (line[x].getNativeARGB() == 0)
            {
                ++x;
                continue;
            }
            const int from = x;
            while (x < data.width && line[x].getNativeARGB() != 0)
                ++x;
            staticRuns.push_back ({ from, y, x - from });
        }
    }
    size_t pixels = 0;
    for (const auto& run : staticRuns)
        pixels += (size_t) run.count;
    under.assign (pixels, 0);
    over.assign (pixels, 0);
    // The new runs no longer match any earlier snapshot, so the next straight draw blends every
    // run.
    remembered = false;
}

// Returns false, leaving nothing drawn, when straight writes are off, the image is not ARGB or the
// blit cannot open; the caller then draws the layer through drawCachedLayer.
bool DomeMeters::drawStaticStraight (juce::Graphics& g, juce::Point<float> origin, float scale)
{
    const auto& image = staticLayer.image;
    if (! straightAllowed || ! image.isValid() || image.getFormat() != juce::Image::ARGB)
        return false;
    // As drawCachedLayer draws it; a transparent pixel blended changes nothing, so only the runs
    // that hold ink are blended.
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The blit maps image pixels to the frame through the inverse of the physical scale and the
    // column's origin.
    if (! blit.open (g, juce::AffineTransform::scale (1.0f / scale).translated (origin), image.getWidth(),
                     image.getHeight()))
        return false;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // A blend depends on nothing but the two pixels: where the pixels under a run are those of the
    // last blend, its result is written again.
    size_t offset = 0;
    bool all = true;
    for (const auto& run : staticRuns)
    {
        const auto* source = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (run.x, run.y));
        auto* frame = blit.argbPixels (run.x, run.y);
        const auto bytes = (size_t) run.count * sizeof (uint32_t);
        // Without direct frame pixels the run is blended through the blit, and this paint cannot
        // make the snapshots complete.
        if (frame == nullptr)
        {
            blit.blendRun (run.x, run.y, source, run.count);
            all = false;
            continue;
        }
        auto* before = under.data() + offset;
        auto* after = over.data() + offset;
        offset += (size_t) run.count;
        // Pixels under the run equal to those under it at the last blend give the same result, so
        // the stored result is copied instead of blending.
        if (remembered && std::memcmp (frame, before, bytes) == 0)
        {
            std::memcpy (frame, after, bytes);
            continue;
        }
        // The pixels under the run are saved, the run blended, and the result saved for the next
        // paint.
        std::memcpy (before, frame, bytes);
        blit.blendRun (run.x, run.y, source, run.count);
        std::memcpy (after, frame, bytes);
    }
    // Snapshots count as valid only once a paint has had direct access to every run.
    remembered = remembered || all;
    blit.close();
    return true;
}

bool DomeMeters::drawLevelsStraight (juce::Graphics& g, juce::Rectangle<float> area,
                                     const std::array<juce::Colour, 2>& colours)
{
    // Needs both cell layers rendered successfully at the last level change; otherwise the images
    // are drawn.
    if (! straightAllowed || ! cellsCurrent)
        return false;
    const int columns = levelCells[0]->columns(), rows = levelCells[0]->rows();
    // As g.drawImage (layer, area, stretchToFit) places each layer; a lit cell is opaque, so its
    // blend is the cell itself, and an unlit one is transparent.
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                               .getTransformToFit (juce::Rectangle<int> (columns, rows).toFloat(), area);
    if (! blit.open (g, placement, columns, rows))
        return false;
    for (size_t i = 0; i < levelCells.size(); ++i)
    {
        const auto& cells = *levelCells[i];
        // Only the box that holds lit cells is swept.
        const auto box = cells.litBox();
        const auto on = colours[i].withAlpha ((juce::uint8) 255).getPixelARGB();
        const auto word = on.getNativeARGB();
        for (int r = box.getY(); r < box.getBottom(); ++r)
        {
            const auto* lit = cells.litRow (r);
            if (auto* frame = blit.argbPixels (0, r))
            {
                // A store whatever the cell, so that the row goes several pixels at a time.
                for (int k = box.getX(); k < box.getRight(); ++k)
                    frame[k] = lit[k] != 0 ? word : frame[k];
                continue;
            }
            // Without direct row pixels, each lit cell goes through the blit one by one.
            for (int k = box.getX(); k < box.getRight(); ++k)
                if (lit[k] != 0)
                    blit.put (k, r, on);
        }
    }
    blit.close();
    return true;
}

void DomeMeters::paint (juce::Graphics& g, const MeterFrame& frame, const MeterDisplay& shown)
{
    const auto& r = frame.reading;
    const auto& palette = frame.look.palette;
    // c is one hundredth of the editor width, and the dot pitch is at least 1.
    const float c = frame.width / 100.0f;
    const float pitch = std::max (1.0f, 0.078f * c);
    const float scale = physicalScale (g);
    const auto column = meterColumnRect (frame.width);
    const auto layout = meterLayout (column, c);
    const auto& area = layout.barArea;
    const auto& leftBar = layout.leftBar;
    const auto& rightBar = layout.rightBar;
    // Each bar is split into two channel halves with a gap of at least 3 between them. Example:
    // bar width 20 and pitch 1 give a gap of 3 and halves of 8.5, placed at the bar's left and
    // right edges.
    const float halfWidth = (leftBar.getWidth() - std::max (3.0f * pitch, 3.0f)) / 2.0f;
    const juce::Rectangle<float> leftHalf { leftBar.getX(), leftBar.getY(), halfWidth, leftBar.getHeight() };
    const juce::Rectangle<float> rightHalf { leftBar.getRight() - halfWidth, leftBar.getY(), halfWidth,
                                             leftBar.getHeight() };

    // Captions, scale lines and bar tracks: drawn once per geometry and colour.
    const auto bounds = column.getSmallestIntegerContainer();
    // The static layer is rebuilt only when the column's integer bounds, the physical scale, c or
    // the text colour change.
    const auto staticKey = juce::String (bounds.getX()) + " " + juce::String (bounds.getY()) + " "
        + juce::String (bounds.getWidth()) + " " + juce::String (bounds.getHeight()) + "|" + fixed3 (scale) + "|"
        + fixed3 (c) + "|" + juce::String ((int) palette.text.getARGB());
    if (staticLayer.stale (staticKey))
    {
        staticLayer.image = clearedMeterImage (bounds, scale);
        juce::Graphics image (staticLayer.image);
        image.addTransform (layerTransform (bounds.getPosition().toFloat(), scale));
        auto strip = layout.topStrip;
        const auto captionColour = palette.text.withMultipliedAlpha (0.42f);
        const float captionSize = std::max (5.5f, 0.777f * c);
        drawModeText (image, frame.look, strip.removeFromLeft (strip.getWidth() / 2.0f), "RMS", captionSize,
                      captionColour, juce::Justification::centred);
        drawModeText (image, frame.look, strip, "LU", captionSize, captionColour, juce::Justification::centred);
        const float thickness = std::max (0.6f, 0.08f * c);
        // Scale lines every 12 dB down to −48, the 0 dB line brighter than the others.
        for (const float dB : { 0.0f, -12.0f, -24.0f, -36.0f, -48.0f })
        {
            image.setColour (palette.text.withMultipliedAlpha (dB == 0.0f ? 0.22f : 0.1f));
            image.fillRect (
                juce::Rectangle<float> (area.getX(), meterY (area, dB) - thickness / 2.0f, area.getWidth(), thickness));
        }
        image.setColour (palette.text.withMultipliedAlpha (0.07f));
        image.fillRect (leftBar);
        image.fillRect (rightBar);
        // The runs are found again after every rebuild, so the straight draw always follows the
        // current image.
        findStaticRuns();
    }
    const bool staticStraight = drawStaticStraight (g, bounds.getPosition().toFloat(), scale);
    if (! staticStraight)
        drawCachedLayer (g, staticLayer.image, bounds.getPosition().toFloat(), scale, 1.0f);

    // Level layers, drawn again only when a level moves by 0.05 dB or the geometry changes.
    const DomeLevels levels { area,
                              leftBar,
                              rightBar,
                              leftHalf,
                              rightHalf,
                              pitch,
                              toStep (r.peakDb),
                              toStep (shown.left),
                              toStep (shown.right),
                              toStep (shown.shortTerm) };
    const std::array<juce::Colour, 2> layerColours { palette.text, palette.accent };
    // The key is built from the stepped levels and the geometry and colours, then hashed to 64
    // bits.
    const auto levelText = juce::String (levels.peak, 2) + " " + juce::String (levels.rmsLeft, 2) + " "
        + juce::String (levels.rmsRight, 2) + " " + juce::String (levels.shortTerm, 2) + "|" + rectText (area) + "|"
        + juce::String (pitch, 4) + "|" + fixed3 (c) + "|" + juce::String ((int) layerColours[0].getARGB()) + " "
        + juce::String ((int) layerColours[1].getARGB()) + "|" + rectText (leftHalf) + "|" + rectText (rightHalf);
    const auto key = (juce::uint64) levelText.hashCode64();
    // levelRenders of 0 forces the first render even if the hash happens to equal the initial key.
    if (key != levelKey || levelRenders == 0)
    {
        levelKey = key;
        ++levelRenders;
        // Both layers must render as cells; the second is not tried when the first fails. On
        // success the images are made later, only if the straight draw fails; on failure they are
        // rendered directly here.
        cellsCurrent =
            levelCells[0]->render (levels, MeterFade::falling) && levelCells[1]->render (levels, MeterFade::rising);
        imagesCurrent = ! cellsCurrent;
        if (! cellsCurrent)
        {
            renderMeterLayerPixelated (levels, levelLayers[0], MeterFade::falling, layerColours[0]);
            renderMeterLayerPixelated (levels, levelLayers[1], MeterFade::rising, layerColours[1]);
        }
    }
    const bool levelsStraight = drawLevelsStraight (g, area, layerColours);
    // True only when both the static layer and the levels went straight to the frame.
    wroteStraight = staticStraight && levelsStraight;
    if (! levelsStraight)
    {
        // Cells are turned into the level images only once per level change, and only when the
        // images are needed.
        if (! imagesCurrent)
        {
            levelCells[0]->toImage (levelLayers[0], layerColours[0]);
            levelCells[1]->toImage (levelLayers[1], layerColours[1]);
            imagesCurrent = true;
        }
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        for (const auto& layer : levelLayers)
            if (layer.isValid())
                g.drawImage (layer, area, juce::RectanglePlacement::stretchToFit);
    }

    // A latched clip turns both peak ticks red and adds a mark of at least 2 across the top of
    // each half.
    const auto tickColour = r.clipLatched ? meterClipRed : palette.accent;
    paintPeakTick (g, area, leftHalf, r.peakDbLeft, tickColour, c);
    paintPeakTick (g, area, rightHalf, r.peakDbRight, tickColour, c);
    if (r.clipLatched)
    {
        g.setColour (meterClipRed.withAlpha (0.95f));
        const float mark = std::max (2.0f, 2.0f * pitch);
        g.fillRect (leftHalf.withHeight (mark));
        g.fillRect (rightHalf.withHeight (mark));
    }

    // The target line reaches 0.6 c past each side of the right bar.
    const float targetY = meterY (area, r.target), targetThickness = std::max (1.0f, 0.28f * c);
    g.setColour (palette.accentDeep.withAlpha (0.95f));
    g.fillRect (juce::Rectangle<float> (rightBar.getX() - 0.6f * c, targetY - targetThickness / 2.0f,
                                        rightBar.getWidth() + 1.2f * c, targetThickness));

    if (r.integrated > meterNoLevelDb)
    {
        const float y = meterY (area, r.integrated);
        const float dash = std::max (1.5f, 0.42f * c);
        const float from = rightBar.getX() - 0.4f * c, to = rightBar.getRight() + 0.4f * c;
        g.setColour (palette.accentDeep.withAlpha (0.85f));
        // Dashes repeat every two dash lengths; the last one is cut at the end of the span.
        for (float x = from; x < to; x += 2.0f * dash)
            g.fillRect (juce::Rectangle<float> (x, y - 0.16f * c, std::min (dash, to - x), std::max (1.0f, 0.32f * c)));
    }
}
}  // namespace Wembrix::UI
