// A slot's 24 EQ bands and their lock-free way to the audio thread. The editing threads (message
// thread, the host's state thread) change the bands only through this store, which publishes a
// whole copy after each change together with the bands it touched; the audio thread works on its
// own copy and takes the touched bands from the newest published copy at the start of a chunk, so
// it never reads a band while it is written. Band edits that arrive through host parameters on the
// audio thread go straight into the audio thread's copy.
#pragma once

#include "units/CorvaneEqBand.h"
#include "units/SnapshotExchange.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Wembrix::DSP
{
class EqBandStore
{
public:
    EqBandStore() = default;
    EqBandStore (const EqBandStore&) = delete;
    EqBandStore& operator= (const EqBandStore&) = delete;

    // Editing side.
    const CorvaneEQ::Band& operator[] (size_t band) const noexcept { return bands[band]; }
    const CorvaneEQ::BandSet& all() const noexcept { return bands; }
    auto begin() const noexcept { return bands.begin(); }
    auto end() const noexcept { return bands.end(); }
    // Replaces one band (index 0..23) and publishes it.
    void set (int band, const CorvaneEQ::Band& value);
    // Replaces all 24 bands and publishes them.
    EqBandStore& operator= (const CorvaneEQ::BandSet& value);

    // Audio thread: its copy, with what was published since the last call taken in.
    const CorvaneEQ::BandSet& forAudio() noexcept;
    // Audio thread: one band edited through its host parameters.
    void setFromAudio (int band, const CorvaneEQ::Band& value) noexcept;

private:
    void publish (uint32_t touched);

    std::mutex writers;  // one editing thread at a time; never taken on the audio thread
    CorvaneEQ::BandSet bands {};
    std::array<CorvaneEQ::BandSet, 3> copies {};
    IndexExchange exchange { 1 };
    int back = 0;  // editing side
    int front = 2;  // audio side
    std::atomic<uint32_t> touchedBands { 0 };
    CorvaneEQ::BandSet audio {};
};
}  // namespace Wembrix::DSP
