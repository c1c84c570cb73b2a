// Heap storage aligned to 64 bytes, so that transform buffers meet the SIMD alignment that the
// FFT plans were made for and the transform reads them without first copying them.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace Wembrix::DSP
{
template <typename T>
struct AlignedAllocator
{
    using value_type = T;
    static constexpr std::size_t alignment = 64;

    AlignedAllocator() noexcept = default;
    template <typename U>
    AlignedAllocator (const AlignedAllocator<U>&) noexcept
    {
    }

    T* allocate (std::size_t n)
    {
        return static_cast<T*> (::operator new (n * sizeof (T), std::align_val_t { alignment }));
    }
    void deallocate (T* p, std::size_t) noexcept { ::operator delete (p, std::align_val_t { alignment }); }

    template <typename U>
    bool operator== (const AlignedAllocator<U>&) const noexcept
    {
        return true;
    }
};

// A float vector whose data() is 64-byte aligned.
using AlignedFloats = std::vector<float, AlignedAllocator<float>>;
using AlignedDoubles = std::vector<double, AlignedAllocator<double>>;
}  // namespace Wembrix::DSP
