// Chunked parallel loop over std::thread, started per call.
#include "look/ParallelFor.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <vector>

namespace Wembrix::UI
{
ThreadStart standardThreadStart()
{
    return [] (std::thread& thread, std::function<void()> body)
    {
        try
        {
            thread = std::thread (std::move (body));
            return true;
        }
        catch (const std::system_error&)
        {
            return false;
        }
    };
}

void parallelFor (int count, const std::function<void (int, int)>& job, int maxThreads, const ThreadSource& threads)
{
    if (count <= 0)
        return;
    // Capped before the cast, so a large reported count cannot turn negative as an int.
    const int hw = (int) std::min<unsigned> (threads.hardwareThreads, 1024u);
    const int k = std::min (maxThreads, hw);
    if (hw == 0 || k < 2 || count < 64 || ! threads.start)
    {
        job (0, count);
        return;
    }

    // Computed in 64 bits so count * i cannot overflow int; count 100 with k 3 gives [0, 33), [33,
    // 66), [66, 100), and the last bound is always count.
    const auto bound = [count, k] (int i) { return (int) ((int64_t) count * i / k); };
    std::vector<std::thread> started;
    started.reserve ((size_t) k - 1);
    for (int i = 1; i < k; ++i)
    {
        std::thread thread;
        const int first = bound (i), end = bound (i + 1);
        if (! threads.start (thread, [&job, first, end] { job (first, end); }))
        {
            // No more threads: the caller takes this chunk and every later one, in order.
            for (int j = i; j < k; ++j)
                job (bound (j), bound (j + 1));
            break;
        }
        started.push_back (std::move (thread));
    }
    // Chunk 0 runs on the caller only after the other chunks are started, so it overlaps them; the
    // joins must come before returning, because every started lambda holds job by reference.
    job (0, bound (1));
    for (auto& thread : started)
        if (thread.joinable())
            thread.join();
}
}  // namespace Wembrix::UI
