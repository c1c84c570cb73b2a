// A lock-free hand-over of the newest of a producer's buffers to one consumer: the buffers are
// indexed, and one atomic word holds the index in between the two sides with a flag that it is
// new. Each side only ever touches the buffers whose indices it holds.
#pragma once

#include <atomic>

namespace Wembrix::DSP
{
class IndexExchange
{
public:
    explicit IndexExchange (int initialMiddle) noexcept : word (initialMiddle) {}

    // Producer: hands over the buffer it has just filled and gets back the one it may fill next.
    int publish (int filled) noexcept
    {
        return word.exchange (filled | freshFlag, std::memory_order_acq_rel) & indexMask;
    }

    // Consumer: whether a buffer was handed over since the last take.
    bool hasNew() const noexcept { return (word.load (std::memory_order_relaxed) & freshFlag) != 0; }

    // Consumer: when a buffer was handed over since the last take, gives `spare` in exchange and
    // puts the new buffer's index there.
    bool take (int& spare) noexcept
    {
        if ((word.load (std::memory_order_relaxed) & freshFlag) == 0)
            return false;
        spare = word.exchange (spare, std::memory_order_acq_rel) & indexMask;
        return true;
    }

private:
    static constexpr int freshFlag = 8, indexMask = 7;
    std::atomic<int> word;
};
}  // namespace Wembrix::DSP
