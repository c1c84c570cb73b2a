// The allocation counter sees the allocations it must catch and only those of its own thread.
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Wembrix::Testing::ScopedAllocationCounter;

namespace
{
// Keeps the compiler from eliding an allocation whose result is never used.
void* volatile sink = nullptr;
}  // namespace

TEST (AllocationCounter, CountsNewAndMallocOnItsThreadOnly)
{
    ScopedAllocationCounter counter;
    EXPECT_EQ (counter.count(), 0u);
    sink = new int (3);
    delete static_cast<int*> (sink);
    EXPECT_GE (counter.count(), 1u);
    const auto before = counter.count();
    sink = std::malloc (64);
    std::free (sink);
    EXPECT_GT (counter.count(), before);

    std::size_t inOtherThread = 0;
    std::thread other (
        [&inOtherThread]
        {
            sink = new int (5);
            delete static_cast<int*> (sink);
            ScopedAllocationCounter own;
            inOtherThread = own.count();
        });
    other.join();
    EXPECT_EQ (inOtherThread, 0u);

    ScopedAllocationCounter quiet;
    std::vector<float> none;
    EXPECT_EQ (quiet.count(), 0u);
}
