// The pixel grid's row passes: the vectorised forms give exactly the plain loops' bytes for every
// row length and alignment, for values at, above and below their thresholds and for NaN.
#include "look/PixelGridRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace Wembrix::UI;

namespace
{
// One row's targets: an owner word per pixel plus six float planes, all filled with random values
// so that writes and skips both show up in the comparison.
struct RowPlanes
{
    std::vector<uint32_t> owned;
    std::vector<float> planes[6];

    RowPlanes (int n, std::mt19937& random) : owned ((size_t) n)
    {
        std::uniform_real_distribution<float> any (0.0f, 1.0f);
        for (auto& o : owned)
            o = random() % 2;
        for (auto& plane : planes)
        {
            plane.resize ((size_t) n);
            for (auto& v : plane)
                v = any (random);
        }
    }
    // Every pointer is moved by offset, so the row under test starts off the vector's own
    // alignment.
    GridRows::LightTargets targets (int offset)
    {
        return { owned.data() + offset,     planes[0].data() + offset, planes[1].data() + offset,
                 planes[2].data() + offset, planes[3].data() + offset, planes[4].data() + offset,
                 planes[5].data() + offset };
    }
    // memcmp compares the bits, so a NaN in the same place counts as equal and any difference in a
    // NaN's or zero's bits counts as a mismatch.
    bool operator== (const RowPlanes& other) const
    {
        if (owned != other.owned)
            return false;
        for (int i = 0; i < 6; ++i)
            if (std::memcmp (planes[i].data(), other.planes[i].data(), planes[i].size() * sizeof (float)) != 0)
                return false;
        return true;
    }
};
}  // namespace

TEST (PixelGridRows, LightRowMatchesThePlainLoop)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> any (0.0f, 1.0f);
    int lit = 0;
    // Every row length from 0 to 41, at offsets 0, 1 and 3.
    for (int n = 0; n <= 41; ++n)
        for (int offset : { 0, 1, 3 })
        {
            const int total = n + offset;
            std::vector<float> values ((size_t) total), thresholds ((size_t) total);
            for (int x = 0; x < total; ++x)
            {
                // Thresholds take the form (k + 0.5) / 64 for k from 0 to 63.
                thresholds[(size_t) x] = (float) (random() % 64 + 0.5) / 64.0f;
                // Kind 0 equals the threshold, kind 1 is NaN and kind 2 is the next float above
                // the threshold. Kinds 3 and 4 are uniform values.
                const auto kind = random() % 5;
                values[(size_t) x] = kind == 0 ? thresholds[(size_t) x]
                    : kind == 1                ? std::nanf ("")
                    : kind == 2                ? std::nextafter (thresholds[(size_t) x], 1.0f)
                                               : any (random);
            }
            RowPlanes plain (total, random);
            // A copy, so both forms start from identical planes.
            RowPlanes fast = plain;
            const Rgb colour { any (random), any (random), any (random) };
            // Both forms get only the n entries after the offset. The offset prefix must come out
            // unchanged in both.
            GridRows::lightRowPlain (n, values.data() + offset, thresholds.data() + offset, colour,
                                     plain.targets (offset));
            GridRows::lightRow (n, values.data() + offset, thresholds.data() + offset, colour, fast.targets (offset));
            EXPECT_TRUE (fast == plain) << "n " << n << " offset " << offset;
            // Counts only values strictly above their threshold. NaN and equal values never count.
            for (int x = offset; x < total; ++x)
                lit += values[(size_t) x] > thresholds[(size_t) x] ? 1 : 0;
        }
    // Ensures enough lit pixels occurred for the comparison to exercise the lighting path.
    EXPECT_GT (lit, 300);
}

TEST (PixelGridRows, MarkSolidMatchesThePlainLoop)
{
    std::mt19937 random (11);
    // Owner words with one bit set in the lowest, second, third or top byte, or all bits set. At
    // least a third of the entries end up zero.
    const uint32_t kinds[] = { 0u, 1u, 0x100u, 0x10000u, 0x80000000u, 0xffffffffu };
    for (int n = 0; n <= 70; ++n)
        for (int offset : { 0, 1, 5 })
        {
            std::vector<uint32_t> owned ((size_t) (n + offset));
            for (auto& o : owned)
                o = random() % 3 == 0 ? 0u : kinds[random() % 6];
            // Both outputs are prefilled with 9, so any byte a form writes outside its n entries
            // shows up as a difference.
            std::vector<uint8_t> plain ((size_t) (n + offset), 9), fast = plain;
            GridRows::markSolidPlain (n, owned.data() + offset, plain.data() + offset);
            GridRows::markSolid (n, owned.data() + offset, fast.data() + offset);
            EXPECT_EQ (fast, plain) << "n " << n << " offset " << offset;
        }
}
