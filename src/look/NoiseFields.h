// The background's procedural texture: a process-wide value-noise lattice, fractal value noise
// over it, and the recipe that turns them into three colour fields (red, green, blue) at the
// editor's logical resolution. Pure computation on plain arrays; safe on any thread.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

namespace Wembrix::UI
{
// The lattice table holds the points -32..319 on both axes, row-major.
constexpr int noiseLatticeOrigin = 32;
constexpr int noiseLatticeSize = 352;

// fract(sin(127.1 x + 311.7 y) x 43758.547) evaluated in the fixed precision the table was made with.
float latticeValue (int x, int y);
// The process-wide table (made once, thread-safe, never changed).
const float* noiseLatticeTable();
// The table's entry where it holds (x, y), else the formula.
float noiseLattice (const float* table, int x, int y);
// Fractal value noise of octaves octaves (0 for none); with four octaves in 0..0.9375.
float valueNoise (const float* table, float x, float y, int octaves);

// How a long pass may run: how many threads it may use, and a flag that ends it early.
struct RenderControl
{
    RenderControl (const std::atomic<bool>* cancelFlag = nullptr, int threads = 8) noexcept
        : cancel (cancelFlag), maxThreads (threads)
    {
    }

    const std::atomic<bool>* cancel = nullptr;
    int maxThreads = 8;
    // When set, told on the rendering thread each time a render finishes one of its passes (with
    // the pass's number from 1), so that whoever started it can follow its progress.
    std::function<void (int pass)> passDone;

    bool cancelled() const { return cancel != nullptr && cancel->load (std::memory_order_relaxed); }
    void finished (int pass) const
    {
        if (passDone)
            passDone (pass);
    }
};

// Sets red, green and blue to width x height values (row-major) of the texture; contentHeight is
// the height of the main area (the warm glow rises from its bottom edge). Rows of a cancelled
// pass are left at 0.
void makeNoiseFields (int width, int height, int contentHeight, std::vector<float>& red, std::vector<float>& green,
                      std::vector<float>& blue, const RenderControl& control = {});
}  // namespace Wembrix::UI
