// Browser layers, composite and card snapshot.
#include "editor/BrowserImageCache.h"

#include "editor/SheetImages.h"
#include "look/ImageEffects.h"

#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// The well shows only for a selection inside the filtered list whose row lies in the twelve
// visible rows 0..11 below the scroll.
bool wellVisible (const BrowserView& view)
{
    const int row = view.selection - view.scroll;
    return view.selection >= 0 && view.selection < (int) view.filtered.size() && row >= 0 && row <= 11;
}
}  // namespace

juce::Rectangle<int> BrowserImageCache::imageArea (int width) { return UI::pictureAreaPanel (width); }

// Example: at width 600, u = 0.5 gives (85, 65, 274, 198) before it is clipped to the image area.
juce::Rectangle<int> BrowserImageCache::listRegion (int width)
{
    const float u = (float) width / 1200.0f;
    return juce::Rectangle<float> (176.0f * u - 3.0f, 136.0f * u - 3.0f, 536.0f * u + 6.0f, 384.0f * u + 6.0f)
        .getSmallestIntegerContainer()
        .getIntersection (imageArea (width));
}

// Rows are 32 units apart, so r = 2.5 at width 1200 puts the well's top at 216 pixels.
juce::Rectangle<float> BrowserImageCache::wellBounds (int width, float r)
{
    return juce::Rectangle<float> (176.0f, 136.0f + 32.0f * r, 512.0f, 30.0f) * ((float) width / 1200.0f);
}

void BrowserImageCache::refresh (const BrowserImageInputs& in)
{
    const auto& view = in.view;
    const int width = in.context.width;
    const auto area = imageArea (width);
    scale = in.scale;

    juce::String k;
    k << in.generation << "|" << width << "|" << juce::String (in.scale, 3) << "|" << areaKeyText (area) << "|"
      << view.selection << "|" << view.category;
    juce::String t;
    t << "|" << view.search << "|" << (view.typing ? 1 : 0) << "|" << view.current << "|" << (view.edited ? 1 : 0)
      << "|" << in.pendingDelete << "|" << view.hint << "|" << (int) view.filtered.size() << "|"
      << (view.entries != nullptr ? (int) view.entries->size() : 0) << "|" << juce::String (in.backgroundKey)
      << "|rimlive";
    if (view.selected() != nullptr)
        t << "|" << in.selectedFile;
    // The two keys differ only in the scroll: a scroll alone changes stateKey while staticKey, and
    // with it the static layer, stays valid.
    const auto stateKey = (juce::uint64) (k + "|" + juce::String (view.scroll) + t).hashCode64();
    const auto staticKey = (juce::uint64) (k + "|static" + t).hashCode64();

    if (! staticLayer.isValid() || staticLayerKey != staticKey)
    {
        staticLayer = sheetImage (area, in.scale);
        paintIntoArea (staticLayer, area, in.scale,
                       [&] (juce::Graphics& g)
                       { in.painter.paint (g, in.context, in.frames, view, BrowserLayer::staticLayer); });
        staticLayerKey = staticKey;
        ++staticRenders;
    }

    const auto previous = lastStateKey;
    lastStateKey = stateKey;
    const bool channelsMove = in.wellMoving || in.flipMoving;
    // The list window opens only when the composite exists and lags, and its static part is
    // unchanged, that is when only the scroll moved; while channels move, list mode holds anyway.
    if (stateKey != previous && ! channelsMove && composite.isValid() && stateKey != compositeKey
        && staticKey == compositeStaticKey)
        listWindowUntil = in.now + listWindowMs;

    // In list mode the function returns before the composite is rebuilt, so the composite stays
    // stale until the window passes and a later refresh builds it once.
    const bool listMode =
        channelsMove || (composite.isValid() && compositeStaticKey == staticKey && in.now < listWindowUntil);
    // Without a composite, list mode is skipped, so the first refresh always builds the full
    // composite.
    if (listMode && composite.isValid())
    {
        const auto region = listRegion (width);
        if (! listLayer.isValid() || listLayerKey != stateKey)
        {
            listLayer = sheetImage (region, in.scale);
            paintIntoArea (listLayer, region, in.scale,
                           [&] (juce::Graphics& g)
                           { in.painter.paint (g, in.context, in.frames, view, BrowserLayer::listLayer); });
            listLayerKey = stateKey;
            listLayerRegion = region;
            ++listRenders;
        }
        return;
    }

    if (! composite.isValid() || compositeKey != stateKey)
    {
        // The well is painted onto a copy of the static layer before the list, so the list's rows
        // lie over it.
        composite = staticLayer.createCopy();
        paintIntoArea (composite, area, in.scale,
                       [&] (juce::Graphics& g)
                       {
                           if (wellVisible (view))
                               UI::paintSheetPanel (g, in.context,
                                                    wellBounds (width, (float) (view.selection - view.scroll)));
                           in.painter.paint (g, in.context, in.frames, view, BrowserLayer::listLayer);
                       });
        compositeKey = stateKey;
        compositeScale = in.scale;
        compositeStaticKey = staticKey;
        ++compositeRenders;
    }
}

// A scale differing from the composite's by 0.001 or more falls back to the composite, since the
// layers would then be drawn at the wrong scale.
bool BrowserImageCache::drawsLayered (bool wellMoving, bool flipMoving, double now, float drawScale) const
{
    const bool window = ! wellMoving && ! flipMoving && now < listWindowUntil && listLayerKey == lastStateKey;
    return (wellMoving || flipMoving || window) && staticLayer.isValid() && listLayer.isValid()
        && std::abs (compositeScale - drawScale) < 0.001f;
}

void BrowserImageCache::draw (juce::Graphics& g, const UI::SheetContext& context, const BrowserView& view,
                              float progress, float offset, float well, float flip, bool wellMoving, bool flipMoving,
                              double now)
{
    const int width = context.width;
    const auto origin = imageArea (width).getPosition().toFloat();
    // From 0.995 on, the browser counts as fully shown: full opacity, no offset and no
    // transparency layer.
    const bool settled = progress >= 0.995f;
    const float opacity = settled ? 1.0f : std::clamp (progress, 0.0f, 1.0f);

    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    if (! settled)
        g.addTransform (juce::AffineTransform::translation (0.0f, offset));

    if (! drawsLayered (wellMoving, flipMoving, now, scale))
    {
        card.layered = false;
        UI::drawCachedLayer (g, composite, origin, compositeScale, opacity);
        return;
    }

    // The old card fades out as flip rises and is skipped from flip 1 on; its region is in image
    // pixels, so dividing by compositeScale gives logical units.
    const bool snapshot = flip < 1.0f && card.image.isValid();
    // The layers overlap, so the opacity is applied once to the group rather than to each layer.
    if (! settled)
        g.beginTransparencyLayer (opacity);
    UI::drawCachedLayer (g, staticLayer, origin, scale, 1.0f);
    if (wellVisible (view))
        UI::paintSheetPanel (g, context, wellBounds (width, well));
    UI::drawCachedLayer (g, listLayer, listLayerRegion.getPosition().toFloat(), scale, 1.0f);
    if (snapshot)
        UI::drawCachedLayer (g, card.image, origin + card.region.getPosition().toFloat() / compositeScale, scale,
                             1.0f - flip);
    if (! settled)
        g.endTransparencyLayer();

    // A snapshot taken while this card still fades blends it in at the opacity it has now.
    card.layered = true;
    card.crossFade = snapshot ? flip : 1.0f;
}

// Must follow a refresh that built the composite, since both sources take the composite as it
// stands.
void BrowserImageCache::takeCardSnapshot (int width)
{
    // The picture panel keeps no image of its own: over it, while the browser draws its composite,
    // lies the composite.
    UI::PictureAreaSources sources;
    sources.editorWidth = width;
    sources.scale = compositeScale;
    sources.browserComposite = composite;
    sources.panelImage = composite;
    UI::snapshotPictureArea (card, sources);
}

void BrowserImageCache::dropCardSnapshot()
{
    card.image = {};
    card.previous = {};
}
}  // namespace Wembrix::Hushwarden
