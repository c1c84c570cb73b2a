// The pinned renders' summaries, digests, path key and reference text.
#include "PinnedReference.h"

#include "engine/RealFft.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

namespace Wembrix::Renders
{
namespace
{
constexpr const char* header = "hushwarden pinned renders 2";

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
//
// The frequency bands' levels are held to the same tolerance. With FFTW's estimated plans the
// whole pinned set moved 67 of its 20,290 band levels, none by more than 0.14 of the tolerance
// (0.007 dB on a level of -74 dB, where the allowance counts); the Windows build under wine moved 6
// of them, by 0.07 of the tolerance at most. A tenth of a dB planted on the gain of one EQ
// band type that the whole-band levels do not see (PROP Q, ASYM, BAX HIGH: at most half the
// tolerance there) moved a band level by 3.2 to 4.4 times the tolerance.
constexpr double relativeTolerance = 0.00115;
constexpr double absoluteTolerance = 1e-6;

// The frequency bands' edges, and the band windows: two octaves a band, so that a change confined
// to part of the spectrum (one band type of the EQ) stands out of its band; half a second a window,
// which keeps the reference small.
constexpr std::array<double, bandCount - 1> bandEdges { 150.0, 600.0, 2400.0, 9600.0 };
constexpr int windowsPerBandWindow = 4;

std::string bandLabel (int band)
{
    if (band == 0)
        return fmt ("<%d", (int) bandEdges[0]);
    if (band == bandCount - 1)
        return fmt (">%d", (int) bandEdges[(size_t) band - 1]);
    return fmt ("%d-%d", (int) bandEdges[(size_t) band - 1], (int) bandEdges[(size_t) band]);
}

std::string bandsLine()
{
    std::string line = "bands";
    for (int b = 0; b < bandCount; ++b)
        line += fmt (" %s", bandLabel (b).c_str());
    return line + fmt (" Hz, windows of %d", windowsPerBandWindow);
}

// A band filter: fourth-order Butterworth high- and low-passes at the band's edges (the bottom band
// has no high-pass, the top one no low-pass), in double precision, so that any machine splits the
// same samples the same way to far below a step of the summary.
class BandSplitter
{
public:
    explicit BandSplitter (double rate)
    {
        // The two sections' Qs of a fourth-order Butterworth.
        constexpr double qs[] = { 0.54119610014619701, 1.3065629648763766 };
        for (int b = 0; b < bandCount; ++b)
        {
            auto& band = bands[(size_t) b];
            for (double q : qs)
            {
                if (b > 0)
                    band.sections[(size_t) band.count++] = section (bandEdges[(size_t) b - 1], q, rate, true);
                if (b < bandCount - 1)
                    band.sections[(size_t) band.count++] = section (bandEdges[(size_t) b], q, rate, false);
            }
        }
    }

    // The sample's part in each band.
    void split (double x, std::array<double, bandCount>& parts) noexcept
    {
        for (size_t b = 0; b < (size_t) bandCount; ++b)
        {
            double v = x;
            for (int i = 0; i < bands[b].count; ++i)
                v = bands[b].sections[(size_t) i].run (v);
            parts[b] = v;
        }
    }

private:
    // A biquad in transposed direct form II.
    struct Section
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0, s1 = 0.0, s2 = 0.0;

        double run (double x) noexcept
        {
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };

    struct Band
    {
        std::array<Section, 4> sections;
        int count = 0;
    };

    // The bilinear transform's second-order high- or low-pass at f with quality q.
    static Section section (double f, double q, double rate, bool highPass)
    {
        const double w = 2.0 * std::numbers::pi * std::min (f, 0.45 * rate) / rate;
        const double c = std::cos (w), alpha = std::sin (w) / (2.0 * q), a0 = 1.0 + alpha;
        Section s;
        const double edge = highPass ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
        s.b0 = edge / a0;
        s.b1 = (highPass ? -2.0 : 2.0) * edge / a0;
        s.b2 = edge / a0;
        s.a1 = -2.0 * c / a0;
        s.a2 = (1.0 - alpha) / a0;
        return s;
    }

    std::array<Band, bandCount> bands;
};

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

// Levels channel by channel: `windows` of them from values[first + channel * stride].
std::string joined (const std::vector<int>& values, int channels, int windows, int first = 0, int stride = 0)
{
    std::string text;
    for (int ch = 0; ch < channels; ++ch)
    {
        if (ch > 0)
            text += " |";
        for (int w = 0; w < windows; ++w)
        {
            text += ' ';
            text += std::to_string (values[(size_t) (first + ch * (stride > 0 ? stride : windows) + w)]);
        }
    }
    return text;
}

// A line of levels that starts with the given word (and label): false when it is not one or when
// its count of levels differs from channels * windows.
bool parseLevels (const std::string& line, const std::string& word, int channels, int windows, std::vector<int>& values)
{
    if (! line.starts_with (word + " ") && line != word)
        return false;
    std::istringstream in (line.substr (word.size()));
    values.clear();
    for (std::string item; in >> item;)
        if (item != "|")
            values.push_back (std::atoi (item.c_str()));
    return (int) values.size() == channels * windows;
}

bool parseBandLevels (std::istream& in, const char* word, int channels, int windows, std::vector<int>& values)
{
    values.assign ((size_t) (channels * bandCount * windows), 0);
    std::string line;
    std::vector<int> band;
    for (int b = 0; b < bandCount; ++b)
    {
        if (! std::getline (in, line)
            || ! parseLevels (line, fmt ("%s %s", word, bandLabel (b).c_str()), channels, windows, band))
            return false;
        for (int ch = 0; ch < channels; ++ch)
            for (int w = 0; w < windows; ++w)
                values[(size_t) ((ch * bandCount + b) * windows + w)] = band[(size_t) (ch * windows + w)];
    }
    return true;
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

    s.bandWindows = s.windows / windowsPerBandWindow;
    const int bandLength = length * windowsPerBandWindow;
    s.bandOutput.assign ((size_t) (s.channels * bandCount * s.bandWindows), floorLevel);
    s.bandChange = s.bandOutput;
    // A stereo render's bands are of its mid and side: a change to one of them (an EQ band or the
    // engine's work on one target) shows there undiluted by the other. At the top of the material,
    // whose hiss is the same in both channels, the mid is far louder than the side.
    const bool midSide = r.channels == 2;
    for (int ch = 0; ch < r.channels; ++ch)
    {
        const auto sample = [&] (const std::vector<float>& v, int i)
        {
            if (! midSide)
                return (double) v[(size_t) i];
            const double left = v[(size_t) i], right = v[(size_t) r.samples + (size_t) i];
            return ch == 0 ? 0.5 * (left + right) : 0.5 * (left - right);
        };
        BandSplitter outputBands (rate), changeBands (rate);
        std::array<double, bandCount> out {}, change {};
        for (int w = 0; w < s.bandWindows; ++w)
        {
            std::array<double, bandCount> outSum {}, changeSum {};
            for (int i = w * bandLength; i < (w + 1) * bandLength; ++i)
            {
                const double y = sample (r.output, i), dry = i >= r.latency ? sample (r.input, i - r.latency) : 0.0;
                outputBands.split (y, out);
                changeBands.split (y - dry, change);
                for (size_t b = 0; b < (size_t) bandCount; ++b)
                {
                    outSum[b] += out[b] * out[b];
                    changeSum[b] += change[b] * change[b];
                }
            }
            for (int b = 0; b < bandCount; ++b)
            {
                const auto at = (size_t) ((ch * bandCount + b) * s.bandWindows + w);
                s.bandOutput[at] = levelOf (outSum[(size_t) b] / bandLength);
                s.bandChange[at] = levelOf (changeSum[(size_t) b] / bandLength);
            }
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
    std::string text = std::string (header) + "\nkey " + reference.key + "\n" + bandsLine() + "\n";
    for (const auto& e : reference.entries)
    {
        const auto& s = e.summary;
        text += "case " + e.name + " " + std::to_string (s.latency) + " " + std::to_string (s.channels) + " "
            + std::to_string (s.windows) + " " + hex (e.digest) + " " + hex (e.displayDigest) + "\n";
        text += "out" + joined (s.output, s.channels, s.windows) + "\n";
        text += "change" + joined (s.change, s.channels, s.windows) + "\n";
        const auto bandLines = [&text, &s] (const char* word, const std::vector<int>& values)
        {
            for (int b = 0; b < bandCount; ++b)
                text += fmt (
                    "%s %s%s\n", word, bandLabel (b).c_str(),
                    joined (values, s.channels, s.bandWindows, b * s.bandWindows, bandCount * s.bandWindows).c_str());
        };
        bandLines ("bandout", s.bandOutput);
        bandLines ("bandchange", s.bandChange);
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
    if (! std::getline (in, line) || line != bandsLine())
    {
        error = "the third line is not \"" + bandsLine() + "\": the reference was made with other bands";
        return false;
    }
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
        s.bandWindows = s.windows / windowsPerBandWindow;
        std::string out, change;
        if (! std::getline (in, out) || ! parseLevels (out, "out", s.channels, s.windows, s.output)
            || ! std::getline (in, change) || ! parseLevels (change, "change", s.channels, s.windows, s.change)
            || ! parseBandLevels (in, "bandout", s.channels, s.bandWindows, s.bandOutput)
            || ! parseBandLevels (in, "bandchange", s.channels, s.bandWindows, s.bandChange))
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
    // Counts the levels outside the tolerance and names the first three, as describe words them.
    const auto compare = [&] (const std::vector<int>& expect, const std::vector<int>& got, const auto& describe)
    {
        for (size_t i = 0; i < expect.size(); ++i)
        {
            if (withinTolerance (expect[i], got[i]))
                continue;
            ++outside;
            if (shown++ >= 3)
                continue;
            if (! text.empty())
                text += "; ";
            text += describe ((int) i, got[i] / stepsPerDb, expect[i] / stepsPerDb);
        }
    };
    for (auto values : { &Summary::output, &Summary::change })
        compare (expected.*values, actual.*values,
                 [&] (int i, double a, double e)
                 {
                     char part[160];
                     std::snprintf (part, sizeof part, "%s level of channel %d, window %d: %.3f dB, expected %.3f dB",
                                    values == &Summary::output ? "output" : "changed", i / expected.windows,
                                    i % expected.windows, a, e);
                     return std::string (part);
                 });
    for (auto values : { &Summary::bandOutput, &Summary::bandChange })
        compare (expected.*values, actual.*values,
                 [&] (int i, double a, double e)
                 {
                     const int w = i % expected.bandWindows, band = i / expected.bandWindows;
                     const int channel = band / bandCount;
                     const double seconds = windowsPerBandWindow * windowSeconds;
                     char part[200];
                     std::snprintf (part, sizeof part,
                                    "%s level of the %s in %s Hz, %.1f to %.1f s: %.3f dB, expected %.3f dB",
                                    values == &Summary::bandOutput ? "output" : "changed",
                                    expected.channels == 2 ? (channel == 0 ? "mid" : "side") : "channel",
                                    bandLabel (band % bandCount).c_str(), w * seconds, (w + 1) * seconds, a, e);
                     return std::string (part);
                 });
    if (outside > shown)
        text += "; " + std::to_string (outside) + " windows outside the tolerance";
    return text;
}

Moves largestMoves (const Summary& expected, const Summary& actual)
{
    const auto largest = [] (const std::vector<int>& a, const std::vector<int>& b)
    {
        double move = 0.0;
        for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
            if (std::max (a[i], b[i]) > -120 * stepsPerDb)
                move = std::max (move, std::abs (a[i] - b[i]) / stepsPerDb);
        return move;
    };
    return { largest (expected.output, actual.output), largest (expected.change, actual.change),
             largest (expected.bandOutput, actual.bandOutput), largest (expected.bandChange, actual.bandChange) };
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
