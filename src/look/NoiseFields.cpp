// Value noise and the texture recipe. Single precision where the result must repeat bit for bit
// (this folder is compiled without contraction), double where the colour mix asks for it.
#include "look/NoiseFields.h"

#include "look/ParallelFor.h"
#include "look/PixelGrid.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
// The float and double overloads let each stage keep its chosen precision.
float clamp01 (float x) { return std::clamp (x, 0.0f, 1.0f); }
double clamp01 (double x) { return std::clamp (x, 0.0, 1.0); }
// This is the cubic 3a² − 2a³. It gives 0 at 0, 0.5 at 0.5 and 1 at 1, with flat ends.
float smoothstep (float a) { return a * a * (3.0f - 2.0f * a); }
double smoothstep (double a) { return a * a * (3.0 - 2.0 * a); }

// Table coordinates run from −32 to 319 on each axis.
bool insideTable (int x, int y)
{
    return x + noiseLatticeOrigin >= 0 && x + noiseLatticeOrigin < noiseLatticeSize && y + noiseLatticeOrigin >= 0
        && y + noiseLatticeOrigin < noiseLatticeSize;
}

// One texture row: its values of the three fields.
struct RowInputs
{
    int width;
    float e, aspect;
    // These per-column values are computed once in makeNoiseFields and shared by every row by
    // reference. They must outlive the pass.
    const std::vector<float>& columnX;
    const std::vector<float>& columnU;
    const std::vector<float>& profile;
    const std::array<double, 12>& tones;
    const float* table;
};

void textureRow (const RowInputs& in, int r, float* red, float* green, float* blue)
{
    // v is the height above the bottom of the content area, in content heights. With e = 100, row
    // 0 gives 0.995, and rows at or below e give v ≤ 0.
    const float v = 1.0f - ((float) r + 0.5f) / in.e;
    // The glow is 1 at the content's bottom edge and falls to about 0.0002 at v = 1. Negative v is
    // clamped, so rows below the content keep full depth.
    const float depth = (float) std::exp ((double) (-8.5f * std::max (v, 0.0f)));
    // The band rises from 0 at v = 0.22 to 1 at v = 0.9.
    const float band = smoothstep (clamp01 ((v - 0.22f) / 0.68f));
    // Rows above v = 0.85 are dimmed, down to 1 − 0.45 x smoothstep(0.6) ≈ 0.71 at v = 1.
    const float top = 1.0f - 0.45f * smoothstep (clamp01 ((v - 0.85f) * 4.0f));
    const float yq = v + 0.1295f;
    const float vv = (v - 0.45f) * (v - 0.45f);

    for (int i = 0; i < in.width; ++i)
    {
        const float x = in.columnX[(size_t) i], u = in.columnU[(size_t) i];
        // There are three noise layers, and each later one has its coordinates warped by the ridge
        // of the one before. The ridge 1 − |2n − 1| peaks at 1 where the noise is 0.5.
        const float noise1 = valueNoise (in.table, x * 1.5f + 0.108f, yq * 1.5f - 0.315f, 4);
        const float ridge1 = 1.0f - std::abs (2.0f * noise1 - 1.0f);
        const float noise2 =
            valueNoise (in.table, x * 3.1f + 0.1728f + 0.35f * ridge1, yq * 3.1f - 0.504f + 0.35f * ridge1, 4);
        const float ridge2 = 1.0f - std::abs (2.0f * noise2 - 1.0f);
        const float noise3 =
            valueNoise (in.table, x * 6.5f + 0.2808f + 0.4f * ridge2, yq * 6.5f - 0.819f + 0.4f * ridge2, 3);
        const float sq = smoothstep (clamp01 ((0.6f * ridge1 + 0.55f * ridge2 - 0.25f) / 0.65f));
        const float detail = 0.35f * smoothstep (clamp01 ((noise3 * 1.14f - 0.5f) / 0.35f)) + 0.75f * sq;
        const float glow = depth * in.profile[(size_t) i];
        const float ox = (u - 0.5f) * in.aspect * 0.9f;
        const float dist = std::sqrt (vv + ox * ox);
        const float vignette = clamp01 ((dist - 1.15f) / -0.95f);
        const float base = glow * detail;
        const float light = (0.65f * ridge1 + 0.35f) * band * top * detail * 0.62f + base;
        const float level = clamp01 ((0.7f * smoothstep (vignette) + 0.3f) * (0.09f * detail + light) * 1.1f);
        // Adding the per-pixel threshold before the floor quantises level to twelfths of 11. With
        // t = 0.3, level 0.5 gives floor(5.8) = 5, so the tone is 5/11.
        const float t = PixelGrid::threshold (i, r);
        const float tone = clamp01 (std::floor (level * 11.0f + t) / 11.0f);
        const float warm = clamp01 (base / (light + 0.02f));
        const float accent = std::floor (clamp01 ((0.65f * sq + 0.35f) * glow * 0.8f) * 7.0f + t);
        // The tone is turned back into a table index. The +0.5 rounds away float error, so 5/11
        // maps to k = 5.
        const int k = std::clamp ((int) (tone * 11.0f + 0.5f), 0, 11);
        const double y = in.tones[(size_t) k];

        const double l = tone, w = warm;
        // mix is how far the lit colour replaces the dark base. It reaches its full 0.45 once the
        // tone is 0.3 or more.
        const double mix = 0.45 * smoothstep (clamp01 (l / 0.3));
        const double s = 0.85 * l + 0.25;
        // This is the dark base scaled by y. Tone 0 still gives (0.022, 0.024, 0.02).
        const double r0 = 0.378 * y + 0.022, g0 = 0.411 * y + 0.024, b0 = 0.325 * y + 0.02;
        // w blends the lit target from (0.36, 0.39, 0.32) to (0.62, 0.45, 0.27), then scales it by
        // s.
        const double rr = r0 + (((1.0 - w) * 0.36 + w * 0.62) * s - r0) * mix;
        const double gg = g0 + (((1.0 - w) * 0.39 + w * 0.45) * s - g0) * mix;
        const double bb = b0 + (((1.0 - w) * 0.32 + w * 0.27) * s - b0) * mix;
        // grey adds a share of the mean of the three channels to each one.
        const double grey = (0.33 * rr + 0.33 * gg + 0.33 * bb) * 1.02 * 0.26;
        const float acc = accent / 7.0f * 0.22f;
        // The accent lifts red most and blue least.
        red[i] = (float) clamp01 (0.74 * rr + grey + 0.55 * (double) acc);
        green[i] = (float) clamp01 (0.74 * gg + grey + 0.3 * (double) acc);
        blue[i] = (float) clamp01 (0.74 * bb + grey + 0.1 * (double) acc);
    }
}
}  // namespace

float latticeValue (int x, int y)
{
    // The sum is formed in float so it rounds the same on every build; only the sine is taken in
    // double.
    const float sum = 127.1f * (float) x + 311.7f * (float) y;
    const float v = (float) std::sin ((double) sum) * 43758.547f;
    // v − floor(v) keeps the result in [0, 1), negative v included.
    return v - std::floor (v);
}

const float* noiseLatticeTable()
{
    // A static local lambda fills the 352 x 352 table once, and its initialisation is thread-safe.
    static const std::vector<float> table = []
    {
        std::vector<float> t ((size_t) noiseLatticeSize * noiseLatticeSize);
        for (int row = 0; row < noiseLatticeSize; ++row)
            for (int col = 0; col < noiseLatticeSize; ++col)
                t[(size_t) (row * noiseLatticeSize + col)] =
                    latticeValue (col - noiseLatticeOrigin, row - noiseLatticeOrigin);
        return t;
    }();
    return table.data();
}

float noiseLattice (const float* table, int x, int y)
{
    if (insideTable (x, y))
        return table[(size_t) ((y + noiseLatticeOrigin) * noiseLatticeSize + x + noiseLatticeOrigin)];
    // Outside the table, the formula the table was filled from gives the same values.
    return latticeValue (x, y);
}

float valueNoise (const float* table, float x, float y, int octaves)
{
    float sum = 0.0f, amplitude = 0.5f;
    for (int octave = 0; octave < octaves; ++octave)
    {
        const float floorX = std::floor (x), floorY = std::floor (y);
        const int ix = (int) floorX, iy = (int) floorY;
        const float fx = x - floorX, fy = y - floorY;
        const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
        float c00, c10, c01, c11;
        // The fast path needs ix + 1 and iy + 1 inside the table too, hence the −1 on the upper
        // bounds.
        if (ix >= -noiseLatticeOrigin && ix < noiseLatticeSize - noiseLatticeOrigin - 1 && iy >= -noiseLatticeOrigin
            && iy < noiseLatticeSize - noiseLatticeOrigin - 1)
        {
            const float* row =
                table + (size_t) ((iy + noiseLatticeOrigin) * noiseLatticeSize + ix + noiseLatticeOrigin);
            c00 = row[0];
            c10 = row[1];
            c01 = row[noiseLatticeSize];
            c11 = row[noiseLatticeSize + 1];
        }
        else
        {
            c00 = noiseLattice (table, ix, iy);
            c10 = noiseLattice (table, ix + 1, iy);
            c01 = noiseLattice (table, ix, iy + 1);
            c11 = noiseLattice (table, ix + 1, iy + 1);
        }
        const float a = c00 + (c10 - c00) * sx;
        const float b = c01 + (c11 - c01) * sx;
        // Bilinear interpolation of the four corners weighted by the faded fractions. The
        // amplitudes 0.5, 0.25, 0.125, 0.0625 add up to 0.9375 for four octaves.
        sum += (a + (b - a) * sy) * amplitude;
        // Each octave roughly doubles the frequency. The 7.1 shift keeps successive lattices from
        // lining up at the origin.
        x = x * 2.03f + 7.1f;
        y = y * 2.03f + 7.1f;
        amplitude *= 0.5f;
    }
    return sum;
}

void makeNoiseFields (int width, int height, int contentHeight, std::vector<float>& red, std::vector<float>& green,
                      std::vector<float>& blue, const RenderControl& control)
{
    // A zero or negative size still yields 1 x 1 fields.
    const int w = std::max (width, 1), h = std::max (height, 1);
    const auto size = (size_t) w * (size_t) h;
    for (auto* field : { &red, &green, &blue })
        field->assign (size, 0.0f);
    const float* table = noiseLatticeTable();

    // e is the content height clamped to the field height. A content height of 0 or less gives 1.
    const int e = contentHeight > 0 ? std::min (h, contentHeight) : 1;
    const auto aspect = (float) ((double) w / (double) e);

    std::vector<float> columnU ((size_t) w), columnX ((size_t) w), profile ((size_t) w);
    for (int i = 0; i < w; ++i)
    {
        const float u = ((float) i + 0.5f) / (float) w;
        const float x = u * aspect + 0.35f;
        columnU[(size_t) i] = u;
        columnX[(size_t) i] = x;
        // The glow strength of each column is noise at the fixed y = 4.5. Three octaves top out at
        // 0.875, so the range is 0.55 to about 1.0.
        profile[(size_t) i] = valueNoise (table, 3.0f * x + 1.8f, 4.5f, 3) * 0.45f * 1.14f + 0.55f;
    }
    std::array<double, 12> tones {};
    for (int k = 0; k < 12; ++k)
        tones[(size_t) k] = (double) (float) std::pow (k / 11.0, 1.2);

    const RowInputs inputs { w, (float) e, aspect, columnX, columnU, profile, tones, table };
    // Rows are split among at most maxThreads threads. Each row writes only its own slice, so
    // there is no locking, and a cancel is seen before each row.
    parallelFor (
        h,
        [&] (int first, int end)
        {
            for (int r = first; r < end && ! control.cancelled(); ++r)
            {
                const auto offset = (size_t) r * (size_t) w;
                textureRow (inputs, r, red.data() + offset, green.data() + offset, blue.data() + offset);
            }
        },
        control.maxThreads);
}
}  // namespace Wembrix::UI
