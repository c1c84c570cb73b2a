// Counts heap allocations made by the current thread while a scope is open, to prove that audio
// code allocates nothing. Hooks operator new and malloc for the whole test binary.
#pragma once

#include <cstddef>

namespace Wembrix::Testing
{
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();
    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    // Allocations (new, malloc, calloc, realloc) on this thread since the scope opened.
    std::size_t count() const noexcept;

private:
    std::size_t startCount;
    bool wasActive;
};
}  // namespace Wembrix::Testing
