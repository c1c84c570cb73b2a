// Reaching the software renderer's current image, transform and clip.
#include "look/RendererTarget.h"

#include <cmath>

namespace Wembrix::UI
{
namespace
{
using RectangleRegion = juce::RenderingHelpers::ClipRegions<RendererTarget::RendererState>::RectangleListRegion;

// The renderer keeps its state stack to itself; a pointer to that member formed through a class
// derived from it reads it on any renderer.
struct StateReach : juce::LowLevelGraphicsSoftwareRenderer
{
    static RendererTarget::RendererState& of (juce::LowLevelGraphicsSoftwareRenderer& renderer)
    {
        return *(renderer.*(&StateReach::stack));
    }
};

bool isWhole (float v) { return std::isfinite (v) && v == std::floor (v) && std::abs (v) < 1.0e7f; }
}  // namespace

RendererTarget::RendererState* RendererTarget::stateOf (juce::Graphics& g)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    return renderer != nullptr ? &StateReach::of (*renderer) : nullptr;
}

const juce::RectangleList<int>* RendererTarget::rectanglesOf (const RendererState& state)
{
    const auto* region = dynamic_cast<const RectangleRegion*> (state.clip.get());
    return region != nullptr ? &region->clip : nullptr;
}

bool RendererTarget::find (juce::Graphics& g, float scale)
{
    data.reset();
    clip = nullptr;
    auto* found = stateOf (g);
    // Only scales at which a physical pixel maps onto a whole target pixel without rounding.
    if (found == nullptr || ! (scale == 1.0f || scale == 2.0f || scale == 4.0f))
        return false;
    auto& state = *found;
    if (! state.image.isValid() || state.image.getFormat() != juce::Image::ARGB)
        return false;
    const auto& t = state.transform;
    if (t.isOnlyTranslated)
    {
        if (scale != 1.0f)
            return false;
        offset = t.offset;
    }
    else
    {
        const auto& m = t.complexTransform;
        if (m.mat00 != scale || m.mat11 != scale || m.mat01 != 0.0f || m.mat10 != 0.0f || ! isWhole (m.mat02)
            || ! isWhole (m.mat12))
            return false;
        offset = { (int) m.mat02, (int) m.mat12 };
    }
    if (state.clip != nullptr)
    {
        clip = rectanglesOf (state);
        if (clip == nullptr)
            return false;
    }
    data.emplace (state.image, juce::Image::BitmapData::readWrite);
    if (data->pixelStride == 4)
        return true;
    release();
    return false;
}

bool RendererTarget::covers (juce::Rectangle<int> area) const
{
    if (! data.has_value() || clip == nullptr)
        return false;
    const auto placed = area + offset;
    return juce::Rectangle<int> (data->width, data->height).contains (placed) && clip->containsRectangle (placed);
}
}  // namespace Wembrix::UI
