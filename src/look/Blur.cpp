// Running-sum box averages: constant cost per sample whatever the radius.
#include "look/Blur.h"

#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Wembrix::UI
{
namespace
{
// One line of n samples, stride apart, averaged with radius r into out.
void boxLine (const float* in, float* out, int n, std::ptrdiff_t stride, int r, bool clampEdges)
{
    // Reads sample i of the line, stride floats apart, so the same code walks a row (stride 1) or
    // a column (stride width).
    const auto at = [&] (int i) { return in[i * stride]; };
    if (r <= 0)
    {
        // A radius of 0 or less is a plain copy, so a negative radius never reaches the divisor 2r
        // + 1.
        for (int k = 0; k < n; ++k)
            out[k * stride] = at (k);
        return;
    }
    const auto divisor = (double) (2 * r + 1);
    // The window sum is kept in double so that the long run of additions and subtractions does not
    // drift.
    double sum = 0.0;
    if (clampEdges)
    {
        const auto clamped = [&] (int i) { return at (std::clamp (i, 0, n - 1)); };
        // Primes the window [-r, r] for k = 0 with indices clamped: with r = 1 and samples a, b, c
        // it holds a + a + b, so out[0] = (2a + b) / 3.
        for (int i = -r; i <= r; ++i)
            sum += clamped (i);
        for (int k = 0; k < n; ++k)
        {
            // Writes before sliding, so out[k] is the mean of [k - r, k + r]; then sample k + r +
            // 1 enters and k - r leaves, ready for k + 1.
            out[k * stride] = (float) (sum / divisor);
            sum += clamped (k + r + 1);
            sum -= clamped (k - r);
        }
        return;
    }
    // Zero edges: nothing enters from beyond either end and the divisor stays, so values fade.
    for (int i = 0; i <= std::min (r, n - 1); ++i)
        sum += at (i);
    // A constant 1 with r = 1 comes out as 2/3 at both ends and 1 inside.
    for (int k = 0; k < n; ++k)
    {
        out[k * stride] = (float) (sum / divisor);
        if (k + r + 1 < n)
            sum += at (k + r + 1);
        if (k - r >= 0)
            sum -= at (k - r);
    }
}

// The columns [x0, x1) (at most columnBlock) of a row-major image, each averaged exactly as
// boxLine averages one column, but walked row by row so that memory is read in order.
constexpr int columnBlock = 64;

// All n columns share one walk over the rows, with one running total per column, so n must not
// exceed columnBlock; gaussianBlur keeps this by stepping x in blocks of columnBlock.
void boxColumns (const float* in, float* out, int width, int height, int x0, int x1, int r, bool clampEdges)
{
    const int n = x1 - x0;
    const auto row = [&] (int y) { return in + (std::ptrdiff_t) y * width + x0; };
    if (r <= 0)
    {
        for (int k = 0; k < height; ++k)
            std::copy (row (k), row (k) + n, out + (std::ptrdiff_t) k * width + x0);
        return;
    }
    const auto divisor = (double) (2 * r + 1);
    double sum[columnBlock] = {};
    const auto add = [&] (int y, double sign)
    {
        const float* line = row (y);
        for (int c = 0; c < n; ++c)
            sum[c] += sign * line[c];
    };
    const auto emit = [&] (int k)
    {
        float* line = out + (std::ptrdiff_t) k * width + x0;
        for (int c = 0; c < n; ++c)
            line[c] = (float) (sum[c] / divisor);
    };
    if (clampEdges)
    {
        const auto clamped = [&] (int y) { return std::clamp (y, 0, height - 1); };
        for (int i = -r; i <= r; ++i)
            add (clamped (i), 1.0);
        for (int k = 0; k < height; ++k)
        {
            // Same order as boxLine: emit row k, then add row k + r + 1 and subtract row k - r.
            emit (k);
            add (clamped (k + r + 1), 1.0);
            add (clamped (k - r), -1.0);
        }
        return;
    }
    for (int i = 0; i <= std::min (r, height - 1); ++i)
        add (i, 1.0);
    for (int k = 0; k < height; ++k)
    {
        emit (k);
        if (k + r + 1 < height)
            add (k + r + 1, 1.0);
        if (k - r >= 0)
            add (k - r, -1.0);
    }
}
}  // namespace

std::array<int, 3> gaussianBoxRadii (float sigma)
{
    // d is 12 sigma squared; ideal is the width of three equal boxes with that variance, taken
    // down to the nearest odd width at or below it.
    const float d = 12.0f * sigma * sigma;
    const float ideal = std::sqrt (d / 3.0f + 1.0f);
    int wl = (int) std::floor (ideal);
    if (wl % 2 == 0)
        --wl;
    // m is how many of the three boxes keep width wl, the rest taking wl + 2. For sigma = 2.5: d =
    // 75, ideal = sqrt 26 ≈ 5.1, wl = 5, m = 69 / 24 ≈ 2.9, which rounds to 3, so all three boxes
    // are 5 wide.
    const float m = (d - 3.0f * (float) (wl * wl) - 12.0f * (float) wl - 9.0f) / (-4.0f * (float) wl - 4.0f);
    const int boxesOfWl = DSP::nearestEven (m);
    std::array<int, 3> radii {};
    for (int k = 0; k < 3; ++k)
        radii[(size_t) k] = ((k < boxesOfWl ? wl : wl + 2) - 1) / 2;
    return radii;
}

void gaussianBlur (float* data, float* temp, int width, int height, float sigma, bool clampEdges)
{
    // The negated test also turns away a NaN sigma; null buffers or an empty size leave data
    // untouched.
    if (! (sigma > 0.0f) || width < 1 || height < 1 || data == nullptr || temp == nullptr)
        return;
    // Each radius runs rows from data into temp, then columns from temp back into data, so data
    // holds the result after every box.
    for (const int r : gaussianBoxRadii (sigma))
    {
        for (int y = 0; y < height; ++y)
            boxLine (data + (std::ptrdiff_t) y * width, temp + (std::ptrdiff_t) y * width, width, 1, r, clampEdges);
        for (int x = 0; x < width; x += columnBlock)
            boxColumns (temp, data, width, height, x, std::min (width, x + columnBlock), r, clampEdges);
    }
}

void boxBlurPass (std::vector<float>& image, int width, int height, float sigma, bool horizontal)
{
    // A vector holding fewer than width x height samples is left untouched.
    if (width < 1 || height < 1 || image.size() < (size_t) width * (size_t) height)
        return;
    // r is at least 1, so even a sigma of 0 or below still blurs.
    const int r = std::max (1, DSP::nearestEven (sigma));
    std::vector<float> temp (image.size(), 0.0f);
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    // step walks along a line and lineStep from one line to the next: (1, width) for rows, (width,
    // 1) for columns.
    const std::ptrdiff_t step = horizontal ? 1 : width;
    const std::ptrdiff_t lineStep = horizontal ? width : 1;
    for (int pass = 0; pass < 3; ++pass)
    {
        for (int line = 0; line < lines; ++line)
        {
            const float* in = image.data() + line * lineStep;
            float* out = temp.data() + line * lineStep;
            bool anyPositive = false;
            // A line with no positive sample is written as all zeros instead of averaged, which
            // also skips the work on empty lines.
            for (int i = 0; i < length && ! anyPositive; ++i)
                anyPositive = in[i * step] > 0.0f;
            if (anyPositive)
                boxLine (in, out, length, step, r, true);
            else
                for (int i = 0; i < length; ++i)
                    out[i * step] = 0.0f;
        }
        // The swap makes image the pass's output and temp the scratch for the next pass.
        image.swap (temp);
    }
}
}  // namespace Wembrix::UI
