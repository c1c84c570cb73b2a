// Grain texture, made once per process on first use.
#include "look/Grain.h"

#include "look/ArtRelease.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace Wembrix::UI
{
namespace
{
// The process's one grain texture, the mutex that guards it, and the flag handed to
// StaticArt::releaseAtShutdown.
struct SharedGrain
{
    std::mutex lock;
    juce::Image texture;
    bool registered = false;
};

SharedGrain& sharedGrain()
{
    // A function-local static is built on first call and is thread-safe to initialise under C++11,
    // so any thread may reach the texture first.
    static SharedGrain grain;
    return grain;
}

juce::Image grainTexture()
{
    auto& grain = sharedGrain();
    const std::lock_guard<std::mutex> hold (grain.lock);
    // Only a call on the message thread registers the release. The callback clears the texture
    // under the same mutex, so a call after shutdown makes a new texture.
    if (juce::MessageManager::existsAndIsCurrentThread())
        StaticArt::releaseAtShutdown (grain.registered,
                                      [&grain]
                                      {
                                          const std::lock_guard<std::mutex> held (grain.lock);
                                          grain.texture = {};
                                      });
    if (! grain.texture.isValid())
        grain.texture = makeGrainTexture();
    // juce::Image is reference counted, so the caller shares these pixels. Clearing the cached
    // handle does not free pixels that a caller still holds.
    return grain.texture;
}
}  // namespace

juce::Image makeGrainTexture()
{
    juce::Image texture (juce::Image::ARGB, 64, 64, true, juce::SoftwareImageType());
    // The fixed seed gives the same specks in every run.
    juce::Random random (20260827);
    juce::Image::BitmapData pixels (texture, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            pixels.setPixelColour (
                x, y, (random.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha (0.011764706f));
    return texture;
}

void fillGrain (juce::Graphics& g, juce::Rectangle<float> rect)
{
    // The identity transform anchors the tiles at (0, 0) of g's coordinates, so separate fills
    // line up seamlessly.
    g.setFillType (juce::FillType (grainTexture(), juce::AffineTransform()));
    // At opacity 1, the texture's own faint alpha is the only transparency.
    g.setOpacity (1.0f);
    g.fillRect (rect);
}

bool grainTextureIsMade()
{
    auto& grain = sharedGrain();
    const std::lock_guard<std::mutex> hold (grain.lock);
    return grain.texture.isValid();
}
}  // namespace Wembrix::UI
