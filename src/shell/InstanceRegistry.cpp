// The EQ instance registry: its process-wide data behind one (re-entrant) lock.
#include "shell/InstanceRegistry.h"

#include "units/EqResponse.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace Wembrix::Standalone
{
namespace
{
// One instance's two callbacks, keyed by id. Either may be empty, and callUnderLock treats an
// empty one as absent.
struct Callbacks
{
    int id;
    InstanceRegistry::BandChanged bandChanged;
    InstanceRegistry::BandGesture bandGesture;
};

// One instance's queued band requests. post appends to an existing record, so each id has at most
// one.
struct Mail
{
    int id;
    std::vector<InstanceRegistry::BandRequest> requests;
};

// Everything is shared process-wide under one lock. version is atomic so that version() can be
// read without the lock.
struct Registry
{
    // Re-entrant: a band-changed callback publishes its bands again while the lock is held.
    juce::CriticalSection lock;
    std::vector<InstanceRegistry::Entry> entries;
    std::vector<Callbacks> callbacks;
    std::vector<Mail> mailbox;
    std::atomic<int64_t> version { 0 };
    // The counter only grows. Ids therefore start at 1 and stay unique even after remove.
    int counter = 0;
};

Registry& registry()
{
    // A function-local static is built on first use, and C++ makes that first construction
    // thread-safe.
    static Registry instance;
    return instance;
}

template <typename List>
auto findId (List& list, int id)
{
    // A linear search that yields the first item with the id, or end().
    return std::find_if (list.begin(), list.end(), [id] (const auto& item) { return item.id == id; });
}

// Bit for bit, so that a NaN or a signed zero counts as a change like any other.
bool sameBits (const DSP::CorvaneEQ::BandSet& a, const DSP::CorvaneEQ::BandSet& b)
{
    // Both sets have the same BandSet type and so the same size; bands are compared pairwise in
    // order.
    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto &x = a[i], &y = b[i];
        const float xs[] = { x.hz,       x.gainDb,    x.q,       x.ratio,    x.thresholdDb,
                             x.attackMs, x.releaseMs, x.rangeDb, x.modDepth, x.modPhase };
        const float ys[] = { y.hz,       y.gainDb,    y.q,       y.ratio,    y.thresholdDb,
                             y.attackMs, y.releaseMs, y.rangeDb, y.modDepth, y.modPhase };
        // Comparing raw bytes treats two identical NaNs as equal and +0 and -0 as different, which
        // a float == would not.
        if (std::memcmp (xs, ys, sizeof xs) != 0)
            return false;
        if (x.type != y.type || x.target != y.target || x.bypass != y.bypass || x.slope != y.slope
            || x.externalSidechain != y.externalSidechain || x.adaptive != y.adaptive || x.modSource != y.modSource
            || x.modTarget != y.modTarget)
            return false;
    }
    return true;
}
}  // namespace

// Point 0 is 30 Hz and point 95 is 30 × 1600/3 = 16000 Hz. Each step multiplies by
// (1600/3)^(1/95).
double InstanceRegistry::pointFrequency (int i) noexcept { return 30.0 * std::pow (1600.0 / 3.0, i / 95.0); }

int InstanceRegistry::registerInstance()
{
    auto& r = registry();
    const juce::ScopedLock hold (r.lock);
    Entry entry;
    entry.id = ++r.counter;
    entry.name = "EQ " + juce::String (entry.id);
    // A new entry's bands all have type 0, and it stays invalid until its first storeBands.
    for (auto& b : entry.bands)
        b.type = 0;
    r.entries.push_back (entry);
    // Moving the version lets readers who poll version() notice the new entry.
    ++r.version;
    return entry.id;
}

void InstanceRegistry::add (int id, BandChanged bandChanged, BandGesture bandGesture)
{
    auto& r = registry();
    const juce::ScopedLock hold (r.lock);
    // add does not check that an entry exists, so callbacks can be stored for any id.
    if (auto it = findId (r.callbacks, id); it != r.callbacks.end())
    {
        it->bandChanged = std::move (bandChanged);
        it->bandGesture = std::move (bandGesture);
    }
    else
        r.callbacks.push_back ({ id, std::move (bandChanged), std::move (bandGesture) });
}

void InstanceRegistry::remove (int id)
{
    auto& r = registry();
    const juce::ScopedLock hold (r.lock);
    if (auto it = findId (r.entries, id); it != r.entries.end())
    {
        // The version moves only when an entry existed. Callbacks and mail are dropped either way,
        // and since this holds the same lock as callUnderLock, any callback already running has
        // finished before remove returns.
        r.entries.erase (it);
        ++r.version;
    }
    if (auto it = findId (r.callbacks, id); it != r.callbacks.end())
        r.callbacks.erase (it);
    if (auto it = findId (r.mailbox, id); it != r.mailbox.end())
        r.mailbox.erase (it);
}

void InstanceRegistry::rename (int id, const juce::String& name)
{
    auto& r = registry();
    const juce::ScopedLock hold (r.lock);
    if (auto it = findId (r.entries, id); it != r.entries.end())
    {
        it->name = name;
        ++r.version;
    }
}

void InstanceRegistry::storeBands (int id, const DSP::CorvaneEQ::BandSet& bands, int phaseMode, double sampleRate,
                                   float loudness)
{
    auto& r = registry();
    const juce::ScopedLock hold (r.lock);
    auto it = findId (r.entries, id);
    if (it == r.entries.end())
        return;
    auto& e = *it;
    // Loudness is stored on every call, even for a known id whose set is unchanged, and it never
    // moves a version.
    e.loudness = loudness;
    // The sample rate is compared bit for bit as well. An entry that is not yet valid always
    // counts as changed, so the first store always computes a response.
    const bool unchanged = e.valid && e.phaseMode == phaseMode
        && std::memcmp (&e.sampleRate, &sampleRate, sizeof (double)) == 0 && sameBits (e.bands, bands);
    e.bands = bands;
    e.sampleRate = sampleRate;
    e.phaseMode = phaseMode;
    e.valid = true;
    // All fields are stored even when nothing changed; only the version bumps and the response
    // computation are skipped.
    if (unchanged)
        return;
    ++e.responseVersion;
    ++r.version;
    const auto filters = DSP::CorvaneEQ::buildBandFilters (bands, phaseMode, sampleRate);
    for (int i = 0; i < pointCount; ++i)
    {
        const double h = std::abs (DSP::CorvaneEQ::eqResponseAt (filters, pointFrequency (i)));
        // The magnitude becomes dB with a floor of -60. For example, h = 0.5 gives about -6.02, h
        // = 0.0005 gives -66 and is raised to -60, and h = 0 gives -60.
        e.response[(size_t) i] = h > 0.0 ? (float) std::max (20.0 * std::log10 (h), -60.0) : -60.0f;
    }
}

void InstanceRegistry::storeSpectrum (int id, const std::array<float, pointCount>& spectrum)
{
    auto& r = registry();
    const juce::ScopedLock hold (r.lock);
    if (auto it = findId (r.entries, id); it != r.entries.end())
    {
        it->spectrum = spectrum;
        // Only spectrumVersion moves, so a reader polling version() does not see spectrum updates.
        ++it->spectrumVersion;
    }
}

void InstanceRegistry::post (int id, const BandRequest& request)
{
    auto& r = registry();
    const juce::ScopedLock hold (r.lock);
    // There is no entry check: requests to an unknown or removed id are queued until someone takes
    // them.
    if (auto it = findId (r.mailbox, id); it != r.mailbox.end())
        it->requests.push_back (request);
    else
        r.mailbox.push_back ({ id, { request } });
}

std::vector<InstanceRegistry::BandRequest> InstanceRegistry::takeMessages (int id)
{
    auto& r = registry();
    const juce::ScopedLock hold (r.lock);
    auto it = findId (r.mailbox, id);
    if (it == r.mailbox.end())
        return {};
    // The requests are moved out and the record erased, so a second call returns empty until the
    // next post.
    auto requests = std::move (it->requests);
    r.mailbox.erase (it);
    return requests;
}

namespace
{
// Runs one of an instance's callbacks under the lock, so that none runs once remove has returned.
template <auto member, typename... Args>
bool callUnderLock (int id, Args&&... args)
{
    auto& r = registry();
    const juce::ScopedLock hold (r.lock);
    auto it = findId (r.callbacks, id);
    // Returns false when the id has no callback record or the chosen callback is empty.
    if (it == r.callbacks.end() || ! ((*it).*member))
        return false;
    // A copy: the callback may replace the record it came from.
    const auto callback = (*it).*member;
    // The callback runs with the lock held. Because the lock is re-entrant, it may call back into
    // the registry on the same thread, while other threads wait until it returns.
    callback (std::forward<Args> (args)...);
    return true;
}
}  // namespace

bool InstanceRegistry::callBandChanged (int id, int band, const DSP::CorvaneEQ::Band& value)
{
    return callUnderLock<&Callbacks::bandChanged> (id, band, value);
}

bool InstanceRegistry::callBandGesture (int id, int band, bool begin)
{
    return callUnderLock<&Callbacks::bandGesture> (id, band, begin);
}

std::optional<InstanceRegistry::Entry> InstanceRegistry::entry (int id)
{
    auto& r = registry();
    const juce::ScopedLock hold (r.lock);
    if (auto it = findId (r.entries, id); it != r.entries.end())
        return *it;
    return std::nullopt;
}

int InstanceRegistry::size()
{
    auto& r = registry();
    const juce::ScopedLock hold (r.lock);
    return (int) r.entries.size();
}

// An atomic read taken without the lock, so it may lag behind or run ahead of the entries by one
// change.
int64_t InstanceRegistry::version() noexcept { return registry().version.load(); }
}  // namespace Wembrix::Standalone
