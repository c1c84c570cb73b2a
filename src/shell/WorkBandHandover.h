// The lock-free hand-over of work-band host values from the message thread to the audio thread:
// a sequence counter per band around a published copy (odd while a write is under way), a change
// counter bumped at the end of each editor grip, and the audio thread's own bookkeeping.
#pragma once

#include "engine/Relaxed.h"
#include "engine/WorkBand.h"

#include <atomic>
#include <cstdint>

namespace Wembrix::Standalone
{
// WorkBandParams whose fields are each read and written whole, so a torn record can only be seen
// as a changed sequence counter, never as a data race.
struct SharedWorkBandParams
{
    Relaxed<int32_t> shapeIndex, targetIndex;
    Relaxed<float> hz, amount, width;
    Relaxed<uint8_t> bypass;

    void store (const DSP::WorkBandParams& p)
    {
        shapeIndex = p.shapeIndex;
        targetIndex = p.targetIndex;
        hz = p.hz;
        amount = p.amount;
        width = p.width;
        bypass = p.bypass;
    }

    DSP::WorkBandParams load() const { return { shapeIndex, targetIndex, hz, amount, width, bypass }; }
};

struct WorkBandHandover
{
    // Message thread.
    std::atomic<int32_t> sequence { 0 };
    SharedWorkBandParams published;
    std::atomic<int32_t> changeCount { 0 };
    Relaxed<uint8_t> gripHeld { 0 };

    // Audio thread.
    int32_t seenSequence = 0;
    DSP::WorkBandParams applied {};
    int32_t seenChangeCount = 0;
    int32_t holdSamples = 0;
    bool hostValuesTaken = false;  // the host's values were compared with applied and no host change came since

    void beginWrite()
    {
        sequence.fetch_add (1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
    }

    void endWrite() { sequence.fetch_add (1, std::memory_order_release); }
};

// One editor grip of a band; message thread only.
struct BandGrip
{
    int32_t count = 0;
    bool pending = false;
    int32_t axis = -1;  // -1 undecided, 0 none, 1 frequency, 2 amount, 3 width
    float startHz = 0.0f, startAmount = 0.0f, startWidth = 0.0f;
    uint8_t laneMask = 0;
};

enum class GestureMode : int32_t
{
    BAND = 0,
    LANES = 1
};
enum class HostWriteMode : int32_t
{
    RUN = 0,
    ALL = 1
};

struct HostWriteStats
{
    int32_t count = 0;
    double totalMs = 0.0;
    double maxMs = 0.0;
};
}  // namespace Wembrix::Standalone
