// A tiny cache of rendered images for the overlay sheets: N entries replaced in cyclic order,
// whatever their age or use. Keys are 64-bit hashes of key texts; 0 marks an empty entry.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Wembrix::UI
{
template <int N>
class SheetImageCache
{
public:
    static_assert (N > 0);
    static constexpr int capacity = N;

    struct Entry
    {
        juce::Image image;
        juce::uint64 key = 0;
    };

    // The image of the first entry (from index 0 up) with this key and a valid image; nullptr on a miss.
    const juce::Image* find (juce::uint64 key) const
    {
        for (const auto& e : entries)
            if (e.key == key && e.image.isValid())
                return &e.image;
        return nullptr;
    }

    // Stores image under key in the entry that is next in turn and returns the stored image.
    const juce::Image& store (juce::uint64 key, juce::Image image)
    {
        auto& e = entries[(size_t) next];
        e.image = std::move (image);
        e.key = key;
        next = (next + 1) % N;
        return e.image;
    }

    const Entry& entry (int index) const { return entries[(size_t) index]; }
    int nextIndex() const { return next; }

private:
    std::array<Entry, N> entries;
    int next = 0;
};
}  // namespace Wembrix::UI
