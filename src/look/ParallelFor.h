// Splits a pass over rows (or items) into contiguous chunks run on a few threads at once, the
// calling thread taking part; used by the background art's texture, pixel and plate passes.
#pragma once

#include <functional>
#include <thread>

namespace Wembrix::UI
{
// Starts body on thread; false when no thread could be started (thread stays empty).
using ThreadStart = std::function<bool (std::thread& thread, std::function<void()> body)>;

// Starts a std::thread; a refused start (std::system_error) gives false.
ThreadStart standardThreadStart();

// How parallelFor finds its threads: the hardware thread count and the way to start one.
struct ThreadSource
{
    unsigned hardwareThreads = std::thread::hardware_concurrency();
    ThreadStart start = standardThreadStart();
};

// Runs job over [0, count) in min(maxThreads, hardware threads) chunks, chunk i being
// [count * i / k, count * (i + 1) / k); passes of fewer than 64 items, or a single thread, run on
// the caller. Chunks whose thread cannot be started run on the caller, then chunk 0 runs there.
// Returns when every chunk is done.
void parallelFor (int count, const std::function<void (int first, int end)>& job, int maxThreads,
                  const ThreadSource& threads = {});
}  // namespace Wembrix::UI
