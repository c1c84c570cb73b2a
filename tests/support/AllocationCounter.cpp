// The allocation hooks: every call made on a thread with an open counter scope is counted. With
// glibc the C allocator is reached through its __libc_ entry points; on Windows the test program's
// own malloc family forwards to the C runtime DLL's, found by name, so every allocation compiled
// into the program (the plug-in code, JUCE, the C++ library) passes through here.
#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HUSH_SANITIZED 1
#else
#define HUSH_SANITIZED 0
#endif

#if defined(_WIN32)
#include <windows.h>

#include <malloc.h>
#else
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
extern "C" void __libc_free (void*);
#endif

namespace
{
#if defined(_WIN32)
// The compiler's thread_local allocates with malloc on a thread's first touch, which would call
// back in here: the per-thread state lives in two of the system's TLS slots instead.
DWORD slotFor (volatile LONG& slot)
{
    if (slot == (LONG) TLS_OUT_OF_INDEXES)
    {
        const DWORD fresh = ::TlsAlloc();
        if (::InterlockedCompareExchange (&slot, (LONG) fresh, (LONG) TLS_OUT_OF_INDEXES) != (LONG) TLS_OUT_OF_INDEXES)
            ::TlsFree (fresh);
    }
    return (DWORD) slot;
}

volatile LONG countingSlot = (LONG) TLS_OUT_OF_INDEXES;
volatile LONG allocationsSlot = (LONG) TLS_OUT_OF_INDEXES;

struct ThreadValue
{
    volatile LONG& slot;
    std::size_t get() const { return (std::size_t) ::TlsGetValue (slotFor (slot)); }
    void set (std::size_t v) const { ::TlsSetValue (slotFor (slot), (void*) v); }
};

const ThreadValue countingValue { countingSlot };
const ThreadValue allocationsValue { allocationsSlot };

bool isCounting() { return countingValue.get() != 0; }
void setCounting (bool on) { countingValue.set (on ? 1 : 0); }
std::size_t allocationCount() { return allocationsValue.get(); }

inline void note()
{
    const DWORD error = ::GetLastError();  // allocation must not disturb the caller's error code
    if (isCounting())
        allocationsValue.set (allocationsValue.get() + 1);
    ::SetLastError (error);
}

// The C runtime DLL's own functions, looked up on first use. No function-local statics here: their
// guards may allocate, which would call back in before the function is known.
void* crtFunction (void* volatile& cache, const char* name)
{
    if (cache == nullptr)
        cache = reinterpret_cast<void*> (::GetProcAddress (::GetModuleHandleA ("msvcrt.dll"), name));
    return cache;
}

void* volatile crtMallocFunction = nullptr;
void* volatile crtCallocFunction = nullptr;
void* volatile crtReallocFunction = nullptr;
void* volatile crtFreeFunction = nullptr;

void* crtMalloc (std::size_t size)
{
    return reinterpret_cast<void* (__cdecl*) (std::size_t)> (crtFunction (crtMallocFunction, "malloc")) (size);
}

void* rawMalloc (std::size_t size) { return crtMalloc (size); }
void* rawAligned (std::size_t alignment, std::size_t size) { return ::_aligned_malloc (size, alignment); }
void rawAlignedFree (void* p) { ::_aligned_free (p); }
#else
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

bool isCounting() { return counting; }
void setCounting (bool on) { counting = on; }
std::size_t allocationCount() { return allocations; }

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

void rawAlignedFree (void* p) { std::free (p); }
#endif
}  // namespace

#if defined(_WIN32)
extern "C"
{
    void* malloc (std::size_t size)
    {
        note();
        return crtMalloc (size);
    }

    void* calloc (std::size_t n, std::size_t size)
    {
        note();
        using Calloc = void* (__cdecl*) (std::size_t, std::size_t);
        return reinterpret_cast<Calloc> (crtFunction (crtCallocFunction, "calloc")) (n, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        note();
        using Realloc = void* (__cdecl*) (void*, std::size_t);
        return reinterpret_cast<Realloc> (crtFunction (crtReallocFunction, "realloc")) (p, size);
    }

    void free (void* p)
    {
        reinterpret_cast<void (__cdecl*) (void*)> (crtFunction (crtFreeFunction, "free")) (p);
    }
}
#elif ! HUSH_SANITIZED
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
void operator delete (void* p, std::align_val_t) noexcept { rawAlignedFree (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { rawAlignedFree (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { rawAlignedFree (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { rawAlignedFree (p); }

namespace Wembrix::Testing
{
ScopedAllocationCounter::ScopedAllocationCounter() : startCount (allocationCount()), wasActive (isCounting())
{
    setCounting (true);
}

ScopedAllocationCounter::~ScopedAllocationCounter() { setCounting (wasActive); }

std::size_t ScopedAllocationCounter::count() const noexcept { return allocationCount() - startCount; }
}  // namespace Wembrix::Testing
