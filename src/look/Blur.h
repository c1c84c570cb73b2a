// Blurs of float images (row by row, index y * width + x): a Gaussian made of three box passes
// and a three-pass box blur along one axis. Stateless; safe on any thread with its own buffers.
#pragma once

#include <array>
#include <vector>

namespace Wembrix::UI
{
// The radii of the three boxes that approximate a Gaussian of sigma (Kovesi's sizes).
std::array<int, 3> gaussianBoxRadii (float sigma);

// Blurs data in place; temp is the caller's scratch of the same size. clampEdges repeats the edge
// sample beyond the edges, otherwise samples there count as 0. Nothing for sigma <= 0.
void gaussianBlur (float* data, float* temp, int width, int height, float sigma, bool clampEdges);

// Three box passes of radius round(sigma) (at least 1) along rows (horizontal) or columns, with
// clamped edges; lines without a positive sample come out as 0.
void boxBlurPass (std::vector<float>& image, int width, int height, float sigma, bool horizontal);
}  // namespace Wembrix::UI
