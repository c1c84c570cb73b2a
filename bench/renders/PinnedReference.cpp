// The pinned renders' summaries, digests, path key and reference text.
#include "PinnedReference.h"

#include "engine/RealFft.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <sstream>

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

namespace Wembrix::Renders
{
namespace
{
constexpr const char* header = "hushwarden pinned renders 1";

// A summary's window: short enough that a change to a few hops shows in its level, long enough
// that the reference stays small.
constexpr double windowSeconds = 0.125;

// A level's steps per dB, and the floor: levels below -160 dB read as -160 dB.
constexpr double stepsPerDb = 1000.0;
constexpr int floorLevel = (int) (-160 * stepsPerDb);

// The tolerance of the summary compare, between two levels of one window as root-mean-square
// values a and b: |a - b| <= relativeTolerance * max (a, b) + absoluteTolerance.
//
// Another machine runs the same code with other roundings: the Windows build's maths library,
// FFTW's estimated plans where the recorded ones do not apply, other vector codelets. Such
// roundings move a sample by about 1e-7, and the engine's decisions, taken on levels, do not turn
// on them: rendering the whole pinned set with FFTW's estimated plans instead of the recorded ones,
// or with JUCE's FFT instead of FFTW, moved one window of one case by 0.001 dB (a step of the
// summary) and left every other level as it was (PinnedRenders.WithoutTheRecordedPlans... checks a
// part of the set so on every run). So 0.01 dB (0.115 %), ten such steps, with an
// allowance of -120 dBFS for windows near silence, where the rounding of louder samples nearby is
// a large part of what is left. A planted change of one constant moves what the processor changed
// by more: a confidence threshold of the peak tracks from 0.5 to 0.55 moved a window by 0.031 dB,
// the other faults planted while this was made by 0.3 dB and more.
constexpr double relativeTolerance = 0.00115;
constexpr double absoluteTolerance = 1e-6;

int levelOf (double meanSquare)
{
    if (! (meanSquare > 0.0))
        return floorLevel;
    return std::max (floorLevel, (int) std::lround (10.0 * stepsPerDb * std::log10 (meanSquare)));
}

double rmsOf (int level) { return level <= floorLevel ? 0.0 : std::pow (10.0, level / (20.0 * stepsPerDb)); }

bool withinTolerance (int a, int b)
{
    const double x = rmsOf (a), y = rmsOf (b);
    return std::abs (x - y) <= relativeTolerance * std::max (x, y) + absoluteTolerance;
}

std::string hex (uint64_t v)
{
    char text[24];
    std::snprintf (text, sizeof text, "%016" PRIx64, v);
    return text;
}

std::string joined (const std::vector<int>& values, int channels, int windows)
{
    std::string text;
    for (int ch = 0; ch < channels; ++ch)
    {
        if (ch > 0)
            text += " |";
        for (int w = 0; w < windows; ++w)
            text += " " + std::to_string (values[(size_t) (ch * windows + w)]);
    }
    return text;
}

bool parseLevels (const std::string& line, const char* word, int channels, int windows, std::vector<int>& values)
{
    std::istringstream in (line);
    std::string first;
    in >> first;
    if (first != word)
        return false;
    values.clear();
    for (std::string item; in >> item;)
        if (item != "|")
            values.push_back (std::atoi (item.c_str()));
    return (int) values.size() == channels * windows;
}

std::string libmVariant()
{
#if defined(__GLIBC__) && defined(__x86_64__)
    // glibc picks its exp, log, pow, sin and cos at load time: FMA versions where the processor
    // has FMA and AVX2, FMA4 ones on the processors that had those, else SSE2 ones. They may round
    // differently.
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2"))
        return "fma";
    if (__builtin_cpu_supports ("fma4"))
        return "fma4";
    return "sse2";
#else
    return "fixed";
#endif
}
}  // namespace

Summary summarise (const Rendered& r, double rate)
{
    Summary s;
    s.latency = r.latency;
    s.channels = r.channels;
    const int length = std::max (1, (int) std::lround (rate * windowSeconds));
    s.windows = r.samples / length;
    for (int ch = 0; ch < r.channels; ++ch)
    {
        const float* y = r.output.data() + (size_t) ch * (size_t) r.samples;
        const float* x = r.input.data() + (size_t) ch * (size_t) r.samples;
        for (int w = 0; w < s.windows; ++w)
        {
            double out = 0.0, change = 0.0;
            for (int i = w * length; i < (w + 1) * length; ++i)
            {
                const double dry = i >= r.latency ? x[i - r.latency] : 0.0;
                out += (double) y[i] * y[i];
                change += (y[i] - dry) * (y[i] - dry);
            }
            s.output.push_back (levelOf (out / length));
            s.change.push_back (levelOf (change / length));
        }
    }
    return s;
}

PinnedEntry pinnedEntry (const std::string& name, const Rendered& r, double rate)
{
    return { name, summarise (r, rate), r.digest, r.displayDigest };
}

std::string pathKey()
{
#if defined(_WIN32)
    std::string key = "windows";
#elif defined(__linux__)
    std::string key = "linux";
#else
    std::string key = "other";
#endif
#if defined(__x86_64__) || defined(_M_X64)
    key += " x86_64";
#elif defined(__aarch64__)
    key += " arm64";
#endif
    std::string compiler = __VERSION__;
    std::replace (compiler.begin(), compiler.end(), ' ', '_');
    key += " " + compiler;
#if defined(__GLIBC__)
    key += std::string (" glibc-") + gnu_get_libc_version();
#endif
    key += " libm-" + libmVariant();

    // The sizes the processor transforms at, with the plans it asks for.
    std::string plans;
    for (int order = 9; order <= 15; ++order)
    {
        if (order == 10)
            continue;
        DSP::RealFft fft;
        fft.prepare (order, DSP::RealFft::Backend::automatic,
                     order == 9 ? DSP::RealFft::Plans::estimated : DSP::RealFft::Plans::recorded);
        plans += fft.describe() + "\n";
    }
    key += (plans.starts_with ("juce") ? " juce-fft-" : " fftw-plans-") + hex (fnv (plans.data(), plans.size()));
    return key;
}

std::string writeReference (const Reference& reference)
{
    std::string text = std::string (header) + "\nkey " + reference.key + "\n";
    for (const auto& e : reference.entries)
    {
        const auto& s = e.summary;
        text += "case " + e.name + " " + std::to_string (s.latency) + " " + std::to_string (s.channels) + " "
            + std::to_string (s.windows) + " " + hex (e.digest) + " " + hex (e.displayDigest) + "\n";
        text += "out" + joined (s.output, s.channels, s.windows) + "\n";
        text += "change" + joined (s.change, s.channels, s.windows) + "\n";
    }
    return text;
}

bool readReference (const std::string& text, Reference& reference, std::string& error)
{
    std::istringstream in (text);
    std::string line;
    if (! std::getline (in, line) || line != header)
    {
        error = "the first line is not \"" + std::string (header) + "\"";
        return false;
    }
    if (! std::getline (in, line) || ! line.starts_with ("key "))
    {
        error = "the second line is not the key";
        return false;
    }
    reference.key = line.substr (4);
    reference.entries.clear();
    while (std::getline (in, line))
    {
        if (line.empty())
            continue;
        PinnedEntry e;
        char name[256] = {};
        uint64_t digest = 0, display = 0;
        auto& s = e.summary;
        if (std::sscanf (line.c_str(), "case %255s %d %d %d %" SCNx64 " %" SCNx64, name, &s.latency, &s.channels,
                         &s.windows, &digest, &display)
            != 6)
        {
            error = "not a case line: " + line;
            return false;
        }
        e.name = name;
        e.digest = digest;
        e.displayDigest = display;
        std::string out, change;
        if (! std::getline (in, out) || ! parseLevels (out, "out", s.channels, s.windows, s.output)
            || ! std::getline (in, change) || ! parseLevels (change, "change", s.channels, s.windows, s.change))
        {
            error = "the levels of " + e.name + " are not complete";
            return false;
        }
        reference.entries.push_back (std::move (e));
    }
    return true;
}

std::string summaryDifference (const Summary& expected, const Summary& actual)
{
    if (expected.latency != actual.latency || expected.channels != actual.channels
        || expected.windows != actual.windows)
        return "latency, channels or windows " + std::to_string (actual.latency) + " "
            + std::to_string (actual.channels) + " " + std::to_string (actual.windows) + ", expected "
            + std::to_string (expected.latency) + " " + std::to_string (expected.channels) + " "
            + std::to_string (expected.windows);
    std::string text;
    int shown = 0, outside = 0;
    for (auto values : { &Summary::output, &Summary::change })
        for (size_t i = 0; i < (expected.*values).size(); ++i)
        {
            const int e = (expected.*values)[i], a = (actual.*values)[i];
            if (withinTolerance (e, a))
                continue;
            ++outside;
            if (shown++ < 3)
            {
                char part[160];
                std::snprintf (part, sizeof part, "%s%s level of channel %d, window %d: %.3f dB, expected %.3f dB",
                               text.empty() ? "" : "; ", values == &Summary::output ? "output" : "changed",
                               (int) i / expected.windows, (int) i % expected.windows, a / stepsPerDb, e / stepsPerDb);
                text += part;
            }
        }
    if (outside > shown)
        text += "; " + std::to_string (outside) + " windows outside the tolerance";
    return text;
}

std::pair<double, double> largestMoves (const Summary& expected, const Summary& actual)
{
    const auto largest = [] (const std::vector<int>& a, const std::vector<int>& b)
    {
        double move = 0.0;
        for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
            if (std::max (a[i], b[i]) > -120 * stepsPerDb)
                move = std::max (move, std::abs (a[i] - b[i]) / stepsPerDb);
        return move;
    };
    return { largest (expected.output, actual.output), largest (expected.change, actual.change) };
}

std::string entryDifference (const PinnedEntry& expected, const PinnedEntry& actual, bool exact)
{
    std::string text;
    if (expected.name != actual.name)
        return "case " + actual.name + " where the reference has " + expected.name;
    const auto levels = summaryDifference (expected.summary, actual.summary);
    if (! levels.empty())
        text += " summary: " + levels + ".";
    if (exact && expected.digest != actual.digest)
        text += " output digest " + hex (actual.digest) + ", expected " + hex (expected.digest) + ".";
    if (exact && expected.displayDigest != actual.displayDigest)
        text += " display digest " + hex (actual.displayDigest) + ", expected " + hex (expected.displayDigest) + ".";
    return text.empty() ? text : actual.name + ":" + text;
}
}  // namespace Wembrix::Renders
