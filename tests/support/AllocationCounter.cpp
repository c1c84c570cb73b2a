// The allocation hooks: glibc's allocator is reached through its __libc_ entry points, and every
// call made on a thread with an open counter scope is counted.
#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HUSH_SANITIZED 1
#else
#define HUSH_SANITIZED 0
#endif

extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
extern "C" void __libc_free (void*);

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

inline void note()
{
    if (counting)
        ++allocations;
}

// The sanitizers own the allocator when present, so the C hooks step aside for them.
void* rawMalloc (std::size_t size)
{
#if HUSH_SANITIZED
    return std::malloc (size);
#else
    return __libc_malloc (size);
#endif
}

void* rawAligned (std::size_t alignment, std::size_t size)
{
#if HUSH_SANITIZED
    return std::aligned_alloc (alignment, ((size + alignment - 1) / alignment) * alignment);
#else
    return __libc_memalign (alignment, size);
#endif
}
}  // namespace

#if ! HUSH_SANITIZED
extern "C"
{
    void* malloc (std::size_t size)
    {
        note();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t n, std::size_t size)
    {
        note();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        note();
        return __libc_realloc (p, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        note();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        note();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** out, std::size_t alignment, std::size_t size)
    {
        note();
        void* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *out = p;
        return 0;
    }

    void free (void* p) { __libc_free (p); }
}
#endif

void* operator new (std::size_t size)
{
    note();
    if (void* p = rawMalloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    note();
    if (void* p = rawAligned ((std::size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace Wembrix::Testing
{
ScopedAllocationCounter::ScopedAllocationCounter() : startCount (allocations), wasActive (counting) { counting = true; }

ScopedAllocationCounter::~ScopedAllocationCounter() { counting = wasActive; }

std::size_t ScopedAllocationCounter::count() const noexcept { return allocations - startCount; }
}  // namespace Wembrix::Testing
