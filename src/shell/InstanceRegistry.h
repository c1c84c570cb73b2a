// The process-wide list of the processors that host the EQ kind: each publishes there its bands
// with their combined response, a 96-band spectrum of its signal and its loudness, and leaves two
// callbacks through which another party may change its bands; a mailbox holds band requests
// addressed to an instance. One lock guards all of it; the audio thread never touches it.
#pragma once

#include "units/CorvaneEqBand.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace Wembrix::Standalone
{
class InstanceRegistry
{
public:
    static constexpr int pointCount = 96;

    struct Entry
    {
        int id = 0;
        juce::String name;
        DSP::CorvaneEQ::BandSet bands {};
        int phaseMode = 0;
        double sampleRate = 48000.0;
        bool valid = false;
        float loudness = -100.0f;
        std::array<float, pointCount> response {};  // dB, floor -60
        int responseVersion = 0;
        std::array<float, pointCount> spectrum {};  // dB, floor -120
        int spectrumVersion = 0;
    };

    // A band addressed to an instance: frequency in Hz, Q and gain in dB.
    struct BandRequest
    {
        double hz = 1000.0, q = 0.70710677, gainDb = 0.0;
    };

    using BandChanged = std::function<void (int band, const DSP::CorvaneEQ::Band&)>;
    using BandGesture = std::function<void (int band, bool begin)>;

    // The frequency of response and spectrum point i: 30 Hz to 16 kHz, logarithmic.
    static double pointFrequency (int i) noexcept;

    // A new entry with the next id (ids start at 1 and are never reused) and the name "EQ " + id.
    static int registerInstance();
    // Stores an instance's callbacks, replacing those it gave before.
    static void add (int id, BandChanged bandChanged, BandGesture bandGesture);
    // Removes the entry and the callbacks; once it returns, no callback of the instance runs.
    static void remove (int id);
    static void rename (int id, const juce::String& name);
    // Stores a band set; recomputes the response only when the set, mode or rate changed.
    static void storeBands (int id, const DSP::CorvaneEQ::BandSet& bands, int phaseMode, double sampleRate,
                            float loudness);
    static void storeSpectrum (int id, const std::array<float, pointCount>& spectrum);

    // Posts a band request to an instance, and takes an instance's pending requests.
    static void post (int id, const BandRequest& request);
    static std::vector<BandRequest> takeMessages (int id);

    // Runs an instance's callback under the lock; false when the instance has none (any more).
    static bool callBandChanged (int id, int band, const DSP::CorvaneEQ::Band& value);
    static bool callBandGesture (int id, int band, bool begin);

    // Readers: a copy of an entry, the number of entries, and the version counter that moves
    // whenever an entry is added, removed, renamed or gets a new band set.
    static std::optional<Entry> entry (int id);
    static int size();
    static int64_t version() noexcept;
};
}  // namespace Wembrix::Standalone
