// The skin16 look's font cache: a bold monospaced face at quantised sizes and spacings, shared by
// every editor of the process and emptied at JUCE's shutdown. Message thread only.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::Hushwarden::Look
{
// The bold face for size s (to a quarter) and extra spacing k (to an eighth). The reference stays
// valid while the cache grows, until the cache is released at shutdown.
const juce::Font& font (float size, float spacing);

// The installed face standing in for "Courier New": the first of a fallback chain that ends in
// Liberation Mono, which has the same metrics. Resolved once per process.
const juce::String& skinFaceName();

// Entries now in the cache.
int fontCacheSize();
}  // namespace Wembrix::Hushwarden::Look
