// The EQ bands' hand-over from the editing threads to the audio thread.
#include "shell/EqBandStore.h"

namespace Wembrix::DSP
{
void EqBandStore::set (int band, const CorvaneEQ::Band& value)
{
    if (band < 0 || band >= CorvaneEQ::bandCount)
        return;
    const std::lock_guard<std::mutex> hold (writers);
    bands[(size_t) band] = value;
    publish (1u << band);
}

EqBandStore& EqBandStore::operator= (const CorvaneEQ::BandSet& value)
{
    const std::lock_guard<std::mutex> hold (writers);
    bands = value;
    publish ((1u << CorvaneEQ::bandCount) - 1u);
    return *this;
}

void EqBandStore::publish (uint32_t touched)
{
    // The copy first, then the bands it touched: an audio thread that sees the bands finds a copy
    // at least this new.
    copies[(size_t) back] = bands;
    back = exchange.publish (back);
    touchedBands.fetch_or (touched, std::memory_order_release);
}

const CorvaneEQ::BandSet& EqBandStore::forAudio() noexcept
{
    const uint32_t touched = touchedBands.exchange (0, std::memory_order_acquire);
    exchange.take (front);
    if (touched != 0)
    {
        const auto& newest = copies[(size_t) front];
        for (int b = 0; b < CorvaneEQ::bandCount; ++b)
            if ((touched >> b) & 1u)
                audio[(size_t) b] = newest[(size_t) b];
    }
    return audio;
}

void EqBandStore::setFromAudio (int band, const CorvaneEQ::Band& value) noexcept
{
    if (band < 0 || band >= CorvaneEQ::bandCount)
        return;
    // What was published before this edit must not land on top of it later.
    forAudio();
    audio[(size_t) band] = value;
}
}  // namespace Wembrix::DSP
