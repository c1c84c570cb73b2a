// The level curves' own stroke: coverage from the distance to the nearest segment, column by column.
#include "look/CurveStroke.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
// Turns the path into segments in the target's physical pixels, scaled and then shifted by offset.
// It returns false for curves, for a lineTo without a subpath, or for a point that is not finite
// or lies left of an earlier one across all subpaths.
bool CurveStroke::collect (const juce::Path& path, float scale, juce::Point<int> offset)
{
    segments.clear();
    juce::Path::Iterator it (path);
    bool open = false;
    float lastX = 0.0f, lastY = 0.0f, rightmost = -1.0e30f;
    const auto ox = (float) offset.x, oy = (float) offset.y;
    while (it.next())
    {
        const float x = it.x1 * scale + ox, y = it.y1 * scale + oy;
        if (it.elementType == juce::Path::Iterator::closePath)
        {
            // Ends the subpath without a segment back to its start; a later lineTo needs a new
            // subpath.
            open = false;
            continue;
        }
        if (it.elementType == juce::Path::Iterator::lineTo && open)
        {
            Segment segment { lastX, lastY, x, y };
            segment.dx = x - lastX;
            segment.dy = y - lastY;
            const float length = segment.dx * segment.dx + segment.dy * segment.dy;
            // Inverse squared length, 0 for a zero-length segment, which makes t = 0 below and
            // measures to its start point.
            segment.inverse = length > 0.0f ? 1.0f / length : 0.0f;
            // low and high bound the segment's rows, for culling it pixel by pixel.
            segment.low = std::min (lastY, y);
            segment.high = std::max (lastY, y);
            segments.push_back (segment);
        }
        else if (it.elementType == juce::Path::Iterator::startNewSubPath)
            open = true;
        else
            return false;  // curves, or a line without a start
        // Left to right only, so that the segments near a pixel column are a run of the list.
        if (! (std::isfinite (x) && std::isfinite (y)) || x < rightmost)
            return false;
        rightmost = x;
        lastX = x;
        lastY = y;
    }
    return true;
}

bool CurveStroke::stroke (juce::Graphics& g, const juce::Path& path, float width, juce::Colour colour)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    auto* state = RendererTarget::stateOf (g);
    const auto* clip = state != nullptr ? RendererTarget::rectanglesOf (*state) : nullptr;
    // Needs one clip rectangle and a target found at the frame's physical scale; otherwise it
    // returns false with nothing drawn, leaving the stroke to the caller.
    if (clip == nullptr || clip->getNumRectangles() != 1 || ! target.find (g, scale))
        return false;
    // The result is whether the path could be taken, not whether pixels changed: an empty path or
    // empty clip still returns true.
    const bool drawable = collect (path, scale, -target.origin());
    area = clip->getBounds().getIntersection ({ target.width(), target.height() });
    // The radius is half the width in physical pixels: width 2 at scale 1.5 gives 1.5.
    if (drawable && ! segments.empty() && ! area.isEmpty() && std::isfinite (width))
        draw (0.5f * width * scale, colour.getPixelARGB());
    // Released after every successful find, whether or not anything was drawn.
    target.release();
    return drawable;
}

void CurveStroke::draw (float radius, juce::PixelARGB colour)
{
    // A pixel is covered by how far its centre lies inside the stroke, over one pixel of edge.
    const float reach = radius + 0.5f;
    // Coverage is reach minus the distance to the centre line, capped at 1: full within radius -
    // 0.5, none beyond radius + 0.5. Width 2 at scale 1 gives radius 1, and a pixel centre 1 away
    // gets cover 0.5, level 128.
    const float reachSquared = reach * reach;
    // The first segment's x0 is the leftmost, as points never go left; right scans for the largest
    // x1.
    float left = segments.front().x0, right = segments.front().x1;
    for (const auto& s : segments)
        right = std::max (right, s.x1);
    const int firstColumn = std::max (area.getX(), (int) std::floor (left - reach));
    const int endColumn = std::min (area.getRight(), (int) std::ceil (right + reach) + 1);
    const int top = area.getY(), bottom = area.getBottom();
    const size_t count = segments.size();
    size_t first = 0;
    // first only moves forward: x0 and x1 never decrease along the list, so a segment out of reach
    // left of one column is out of reach for every later column.
    for (int column = firstColumn; column < endColumn; ++column)
    {
        const float cx = (float) column + 0.5f;
        // The segments reaching this column: a run, as they go left to right.
        while (first < count && segments[first].x1 + reach < cx)
            ++first;
        size_t end = first;
        float low = 1.0e30f, high = -1.0e30f;
        while (end < count && segments[end].x0 - reach <= cx)
        {
            low = std::min (low, segments[end].low);
            high = std::max (high, segments[end].high);
            ++end;
        }
        if (end == first)
            continue;
        // Rows are limited to the run's y span, widened by reach and kept inside the area.
        const int y0 = std::max (top, (int) std::floor (low - reach));
        const int y1 = std::min (bottom, (int) std::ceil (high + reach) + 1);
        // Four bytes per pixel: the column starts at byte 4 x column of each row.
        uint8_t* const base = target.pixels() + (size_t) column * 4;
        for (int y = y0; y < y1; ++y)
        {
            const float cy = (float) y + 0.5f;
            // Starting at reachSquared means only segments within reach can lower nearest.
            float nearest = reachSquared;
            for (size_t i = first; i < end; ++i)
            {
                const auto& s = segments[i];
                // Skips segments whose rows all lie more than reach away from this pixel centre.
                if (cy + reach < s.low || cy - reach > s.high)
                    continue;
                const float px = cx - s.x0, py = cy - s.y0;
                // t projects the pixel centre onto the segment and is clamped to its ends, so the
                // distance is to the segment's nearest point.
                const float t = std::clamp ((px * s.dx + py * s.dy) * s.inverse, 0.0f, 1.0f);
                const float ex = px - t * s.dx, ey = py - t * s.dy;
                // Taking the least distance blends each pixel once however many segments reach it,
                // so joints do not darken.
                nearest = std::min (nearest, ex * ex + ey * ey);
            }
            if (nearest >= reachSquared)
                continue;
            const float cover = std::min (1.0f, reach - std::sqrt (nearest));
            // Rounded to 0..255; 255 blends the colour at full and 0 leaves the pixel as it is.
            const int level = (int) (cover * 255.0f + 0.5f);
            auto* const pixel = reinterpret_cast<juce::PixelARGB*> (base + (std::ptrdiff_t) y * target.lineStride());
            if (level >= 255)
                pixel->blend (colour);
            else if (level > 0)
                pixel->blend (colour, (uint32_t) level);
        }
    }
}
}  // namespace Wembrix::UI
