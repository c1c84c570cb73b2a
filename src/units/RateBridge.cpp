// Rate bridge: Kaiser-windowed sinc tables, the shared table cache, and the two polyphase ways.
#include "units/RateBridge.h"

#include "units/DotProducts.h"

#include <cmath>
#include <mutex>
#include <numeric>

namespace Wembrix::DSP
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// Holds every table set requested so far. Entries are never removed, and each bridge holds its own
// reference.
struct TableCache
{
    std::mutex lock;
    std::vector<std::shared_ptr<const RateBridge::Tables>> entries;
};

// A function-local static, constructed on first call; C++ makes that construction thread-safe.
TableCache& tableCache()
{
    static TableCache cache;
    return cache;
}

// Example: n = 1000 gives 1024, and n of 1 or less gives 1.
int powerOfTwoAtLeast (int n)
{
    int size = 1;
    while (size < n)
        size <<= 1;
    return size;
}

// Writes n samples per channel into doubled rings, so that any window of up to `size` samples is
// contiguous; advances the count of samples written.
void writeRings (std::array<std::vector<float>, 2>& rings, int size, int64_t& written, const float* left,
                 const float* right, int n) noexcept
{
    // Each sample is written at its position and again size samples later. A read of up to size
    // samples starting in the first half therefore never wraps. size must be a power of two for
    // the mask.
    const int64_t mask = size - 1;
    for (int i = 0; i < n; ++i)
    {
        const auto at = (size_t) ((written + i) & mask);
        rings[0][at] = rings[0][at + (size_t) size] = left[i];
        rings[1][at] = rings[1][at + (size_t) size] = right[i];
    }
    written += n;
}
}  // namespace

// Sums the power series ((x/2)^k / k!)^2, getting each term from the last by the factor (x/2/k)^2.
// It stops when a term falls below 1e-17 of the sum, or after 200 terms.
double besselI0 (double x) noexcept
{
    double sum = 1.0, term = 1.0;
    const double half = x / 2.0;
    for (int k = 1; k <= 200; ++k)
    {
        const double ratio = half / k;
        term *= ratio * ratio;
        sum += term;
        if (term < 1e-17 * sum)
            break;
    }
    return sum;
}

BridgeFactors bridgeFactorsFor (double fs) noexcept
{
    // Rejects 48 kHz and above, 1000 Hz and below, and NaN, since every comparison with NaN fails.
    if (! (fs > 1000.0 && fs < 47999.5))
        return {};
    const double whole = std::round (fs);
    // A rate more than 1e-6 away from an integer has no exact ratio to bridge.
    if (std::abs (fs - whole) > 1e-6)
        return {};
    const auto rate = (long long) whole;
    // Example: 44100 has gcd 300 with 48000, giving up 160 and down 147. 1001 Hz has gcd 1, so its
    // up factor is 48000 and it is refused.
    const auto g = std::gcd (rate, 48000LL);
    const auto up = 48000LL / g;
    if (up > 1280)
        return {};
    return { (int) up, (int) (rate / g) };
}

void RateBridge::Tables::build (const RateBridgeDesign& d, int taps, int half, int phases, int phaseLength,
                                std::vector<float>& table)
{
    // The prototype low-pass is a sinc at d.cutoff of the upsampled rate, Kaiser-windowed with
    // beta and normalised by I0(beta).
    const double norm = besselI0 (d.beta);
    std::vector<double> proto ((size_t) taps);
    for (int i = 0; i < taps; ++i)
    {
        const double delta = i - half;
        // At delta 0 the limit of the sinc term is 2 cutoff.
        const double h = delta != 0.0 ? std::sin (2.0 * pi * d.cutoff * delta) / (pi * delta) : 2.0 * d.cutoff;
        // r runs from -1 to 1 across the taps; the max keeps the square root's argument
        // non-negative at the ends.
        const double r = delta / half;
        proto[(size_t) i] = h * besselI0 (d.beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / norm;
    }
    table.assign ((size_t) phases * (size_t) phaseLength, 0.0f);
    // Phase r takes every phases-th tap starting from r, divided by their sum, so each phase alone
    // passes DC at gain 1.
    for (int r = 0; r < phases; ++r)
    {
        double sum = 0.0;
        for (int i = r; i < taps; i += phases)
            sum += proto[(size_t) i];
        for (int k = 0; k < phaseLength; ++k)
        {
            // The taps are reversed: k = 0 takes the phase's last tap, so a row lines up with
            // history read oldest first. Indexes past the prototype leave the zero padding in
            // place.
            const long long index = r + (long long) phases * (phaseLength - 1 - k);
            if (index < taps)
                table[(size_t) (r * phaseLength + k)] = (float) (proto[(size_t) index] / sum);
        }
    }
}

std::shared_ptr<const RateBridge::Tables> RateBridge::sharedTables (int L, int M, int c)
{
    auto& cache = tableCache();
    // The lock covers both the search and the build, so two first requests for one design build it
    // only once.
    const std::lock_guard<std::mutex> guard (cache.lock);
    const auto design = RateBridgeDesign::design (L, M, c);
    // A design matches on up, down and outHalf, so requests that differ only elsewhere share
    // tables.
    for (const auto& entry : cache.entries)
        if (entry->design.upFactor == design.upFactor && entry->design.downFactor == design.downFactor
            && entry->design.outHalf == design.outHalf)
            return entry;

    auto tables = std::make_shared<Tables>();
    tables->design = design;
    Tables::build (design, design.inTaps, design.inHalf, design.upFactor, design.inPhaseLength, tables->in);
    Tables::build (design, design.outTaps, design.outHalf, design.downFactor, design.outPhaseLength, tables->out);
    cache.entries.push_back (tables);
    return tables;
}

void RateBridge::configure (int L, int M, int c, int hostBlock)
{
    tables = sharedTables (L, M, c);
    const auto& d = tables->design;
    maxHostBlock = std::max (1, hostBlock);
    // e is the most engine samples one host block can yield, ceil(block x up / down). At 44.1 kHz
    // a 512-sample block gives ceil(557.3) = 558, so maxEngineBlock is 560.
    const int e = (int) (((long long) maxHostBlock * d.upFactor + d.downFactor - 1) / d.downFactor);
    maxEngineBlock = e + 2;
    // The host ring keeps one block plus one phase length of history, with 2 to spare, rounded up
    // to a power of two.
    hostHistorySize = powerOfTwoAtLeast (maxHostBlock + 2 + d.inPhaseLength);
    engineHistorySize = powerOfTwoAtLeast (d.outPhaseLength + 4 + e);
    // Each ring is twice its size to hold writeRings' mirrored copy.
    for (auto& ring : hostHistory)
        ring.assign ((size_t) (2 * hostHistorySize), 0.0f);
    for (auto& ring : engineHistory)
        ring.assign ((size_t) (2 * engineHistorySize), 0.0f);
    reset();
}

void RateBridge::release()
{
    tables.reset();
    // Swapping with an empty vector frees the memory, which clear would keep.
    for (auto* rings : { &hostHistory, &engineHistory })
        for (auto& ring : *rings)
            std::vector<float>().swap (ring);
    hostHistorySize = engineHistorySize = 0;
    maxHostBlock = maxEngineBlock = 1;
    reset();
}

void RateBridge::reset() noexcept
{
    for (auto* rings : { &hostHistory, &engineHistory })
        for (auto& ring : *rings)
            std::fill (ring.begin(), ring.end(), 0.0f);
    // With positions at 0 and the history zeroed, output starts from silence.
    hostWritten = inReadPos = engineProduced = engineWritten = outReadPos = 0;
    inPhase = outPhase = 0;
}

int RateBridge::toEngine (const float* inLeft, const float* inRight, int n, float* outLeft, float* outRight,
                          bool stereo) noexcept
{
    if (tables == nullptr)
        return 0;
    const auto& d = tables->design;
    writeRings (hostHistory, hostHistorySize, hostWritten, inLeft, stereo ? inRight : inLeft, n);

    const int64_t mask = hostHistorySize - 1;
    const int length = d.inPhaseLength;
    int k = 0;
    // inPhase steps by down on each output. When it reaches up, reading moves to the next input
    // sample. With down below up, as bridgeFactorsFor gives, this happens at most once per output.
    // At 160/147 that yields 160 outputs per 147 inputs.
    while (inReadPos < hostWritten)
    {
        const float* row = tables->in.data() + (size_t) length * (size_t) inPhase;
        // The window holds length samples ending at inReadPos and is read contiguously from the
        // doubled ring.
        const auto start = (size_t) ((inReadPos - length + 1) & mask);
        outLeft[k] = sumProducts (row, hostHistory[0].data() + start, length);
        outRight[k] = stereo ? sumProducts (row, hostHistory[1].data() + start, length) : outLeft[k];
        ++engineProduced;
        inPhase += d.downFactor;
        if (inPhase >= d.upFactor)
        {
            ++inReadPos;
            inPhase -= d.upFactor;
        }
        ++k;
    }
    return k;
}

void RateBridge::fromEngine (const float* engineLeft, const float* engineRight, int m, float* outLeft, float* outRight,
                             int n, bool stereo) noexcept
{
    if (tables == nullptr)
        return;
    const auto& d = tables->design;
    writeRings (engineHistory, engineHistorySize, engineWritten, engineLeft, stereo ? engineRight : engineLeft, m);

    const int64_t mask = engineHistorySize - 1;
    const int length = d.outPhaseLength;
    // Writes exactly n outputs whatever m is. outPhase steps by up and carries whole engine
    // samples into outReadPos, so at 160/147 each host sample advances 160/147 engine samples.
    for (int k = 0; k < n; ++k)
    {
        const float* row = tables->out.data() + (size_t) length * (size_t) outPhase;
        const auto start = (size_t) ((outReadPos - length + 1) & mask);
        outLeft[k] = sumProducts (row, engineHistory[0].data() + start, length);
        // Only stereo writes the right channel; mono leaves it as it was.
        if (outRight != nullptr && stereo)
            outRight[k] = sumProducts (row, engineHistory[1].data() + start, length);
        outPhase += d.upFactor;
        outReadPos += outPhase / d.downFactor;
        outPhase %= d.downFactor;
    }
}
}  // namespace Wembrix::DSP
