// A value that two threads share where one block of lag is harmless: every read and write is a
// whole, relaxed atomic access, so fields read like plain ones yet never tear or race.
#pragma once

#include <atomic>

namespace Wembrix
{
template <typename T>
class Relaxed
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "shared audio fields must be lock-free");

    constexpr Relaxed() noexcept : value (T {}) {}
    constexpr Relaxed (T v) noexcept : value (v) {}
    Relaxed (const Relaxed& other) noexcept : value (other.load()) {}
    Relaxed& operator= (const Relaxed& other) noexcept
    {
        store (other.load());
        return *this;
    }
    Relaxed& operator= (T v) noexcept
    {
        store (v);
        return *this;
    }

    operator T() const noexcept { return load(); }
    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (T v) noexcept { value.store (v, std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};
}  // namespace Wembrix
