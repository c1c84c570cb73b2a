// A fixed set of renders through the real processor, for checking that a change to the engine
// keeps its output bit for bit (or within a stated tolerance), and the reference of its pinned
// part, which the test PinnedRenders.* holds every build to. Every case renders a few seconds of
// the same material under one setting (rate, block size, resolution, law, stereo mode, sharpness,
// mode, work-band targets, key and duck, research switches, a rack of unit kinds from a state
// document) with changes made between blocks as a host or an editor would make them (stereo
// changes, AMOUNT and MIX to zero and back, band drags, sharpness moves).
//
//   hushwarden_render_set list                      the cases, one per line
//   hushwarden_render_set render DIR [FROM [TO]]    renders cases FROM..TO-1 into DIR
//   hushwarden_render_set compare DIR_A DIR_B       compares two render folders
//   hushwarden_render_set pinned                    the pinned cases, one per line
//   hushwarden_render_set pin FILE [--jobs N]       renders the pinned cases (in N processes) and
//                                                   writes their reference to FILE, after listing
//                                                   how far each case moved from what FILE held
//
// Each case of `render` writes DIR/NNN.f32 (the output, channel by channel) and a line "NNN name
// hash displayHash" to DIR/NNN.txt; displayHash folds the display spectra in after every block
// that advanced the picture counter, so the feed the editor reads is checked as well. compare
// prints, per differing case, the largest sample difference and the largest error level over
// 1024-sample windows of each channel, 20 log10 (1 + rms (difference) / rms (reference)) in dB,
// over the windows louder than -120 dBFS and over those louder than -60 dBFS.
#include "BenchHome.h"
#include "PinnedReference.h"
#include "RenderCases.h"
#include "RenderRun.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Wembrix::Renders;

int renderToFolder (const Case& c, const std::string& dir, int index, bool display)
{
    const auto r = renderCase (c, display);
    if (! r.rendered)
    {
        std::fprintf (stderr, "%s: %s\n", c.name.c_str(), r.problem.c_str());
        return 1;
    }
    const int n = r.samples;
    const std::string stem = fmt ("%s/%03d", dir.c_str(), index);
    std::ofstream (stem + ".f32", std::ios::binary)
        .write (reinterpret_cast<const char*> (r.output.data()), (std::streamsize) (sizeof (float) * r.output.size()));
    // How much the engine changed the input, for a look at whether a case does anything.
    double in = 0.0, changed = 0.0;
    bool finite = true;
    for (int ch = 0; ch < r.channels; ++ch)
        for (int i = r.latency; i < n; ++i)
        {
            const double x = r.input[(size_t) (ch * n + i - r.latency)], y = r.output[(size_t) (ch * n + i)];
            finite = finite && std::isfinite (y);
            in += x * x;
            changed += (y - x) * (y - x);
        }
    std::ofstream (stem + ".log") << fmt ("%03d %s finite %d removed %.2f dB\n", index, c.name.c_str(), finite ? 1 : 0,
                                          10.0 * std::log10 (changed / std::max (in, 1e-30) + 1e-30));
    std::ofstream text (stem + ".txt");
    text << fmt ("%03d %s %016llx ", index, c.name.c_str(), (unsigned long long) r.digest)
         << (display ? fmt ("%016llx", (unsigned long long) r.displayDigest) : std::string ("-")) << "\n";
    return 0;
}

std::vector<float> readFloats (const std::string& path)
{
    std::ifstream in (path, std::ios::binary | std::ios::ate);
    if (! in)
        return {};
    const auto bytes = (size_t) in.tellg();
    std::vector<float> v (bytes / sizeof (float));
    in.seekg (0);
    in.read (reinterpret_cast<char*> (v.data()), (std::streamsize) (v.size() * sizeof (float)));
    return v;
}

std::string readText (const std::string& path)
{
    std::ifstream in (path);
    std::string line;
    std::getline (in, line);
    return line;
}

int channelsOf (const std::vector<Case>& cases, int index) { return cases[(size_t) index].mono ? 1 : 2; }

int compare (const std::string& a, const std::string& b, const std::vector<Case>& cases)
{
    const int count = (int) cases.size();
    int differing = 0, missing = 0;
    double worstDb = 0.0, worstLoudDb = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const auto stemA = fmt ("%s/%03d", a.c_str(), i), stemB = fmt ("%s/%03d", b.c_str(), i);
        const auto textA = readText (stemA + ".txt"), textB = readText (stemB + ".txt");
        if (textA.empty() || textB.empty())
        {
            ++missing;
            continue;
        }
        // The display digest counts only where both folders have one.
        const auto cut = [] (const std::string& t) { return t.substr (0, t.rfind (' ')); };
        const bool displaysAgree = textA.back() == '-' || textB.back() == '-'
            || textA.substr (textA.rfind (' ')) == textB.substr (textB.rfind (' '));
        if (cut (textA) == cut (textB) && displaysAgree)
            continue;
        ++differing;
        const auto x = readFloats (stemA + ".f32"), y = readFloats (stemB + ".f32");
        double largest = 0.0, levelDb = 0.0, loudLevelDb = 0.0;
        if (x.size() == y.size())
        {
            for (size_t j = 0; j < x.size(); ++j)
                largest = std::max (largest, (double) std::abs (x[j] - y[j]));
            // Windows within each channel; windows quieter than -120 dBFS are left out, where a
            // difference in the last bits would read as a large part of the signal.
            const int channels = channelsOf (cases, i);
            const size_t length = x.size() / (size_t) channels;
            for (int ch = 0; ch < channels; ++ch)
                for (size_t w = 0; w + 1024 <= length; w += 1024)
                {
                    double ref = 0.0, err = 0.0;
                    for (size_t j = ch * length + w; j < ch * length + w + 1024; ++j)
                    {
                        ref += (double) x[j] * x[j];
                        err += ((double) x[j] - y[j]) * ((double) x[j] - y[j]);
                    }
                    if (err > 0.0 && ref >= 1e-12 * 1024.0)
                        levelDb = std::max (levelDb, 20.0 * std::log10 (1.0 + std::sqrt (err / ref)));
                    if (err > 0.0 && ref >= 1e-6 * 1024.0)
                        loudLevelDb = std::max (loudLevelDb, 20.0 * std::log10 (1.0 + std::sqrt (err / ref)));
                }
        }
        worstDb = std::max (worstDb, levelDb);
        worstLoudDb = std::max (worstLoudDb, loudLevelDb);
        std::printf ("%s\n%s\n  largest sample difference %.3g, error level %.3g dB (%.3g dB above -60 dBFS)\n",
                     textA.c_str(), textB.c_str(), largest, levelDb, loudLevelDb);
    }
    std::printf ("%d of %d cases differ (%d missing); worst error level %.3g dB, %.3g dB above -60 dBFS\n", differing,
                 count, missing, worstDb, worstLoudDb);
    return differing == 0 && missing == 0 ? 0 : 1;
}

std::string readWhole (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return std::string (std::istreambuf_iterator<char> (in), {});
}

// Renders every jobs-th pinned case from `first` and writes their reference text to `out`.
int pinPart (int first, int jobs, const std::string& out)
{
    const auto cases = pinnedCases();
    Reference part;
    part.key = pathKey();
    for (size_t i = (size_t) first; i < cases.size(); i += (size_t) jobs)
    {
        const auto r = renderCase (cases[i], true);
        if (! r.rendered)
        {
            std::fprintf (stderr, "%s: %s\n", cases[i].name.c_str(), r.problem.c_str());
            return 1;
        }
        part.entries.push_back (pinnedEntry (cases[i].name, r, cases[i].rate));
    }
    std::ofstream (out, std::ios::binary) << writeReference (part);
    return 0;
}

// Renders the pinned cases in `jobs` processes of this program (a case may change process-wide
// settings, such as the band law, so cases never share a process at once), lists how far each case
// moved from the reference in `path`, and writes the new reference there.
int pin (const std::string& path, int jobs)
{
    const auto cases = pinnedCases();
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto scratch = juce::File::createTempFile ("pinned");
    scratch.createDirectory();
    std::vector<std::unique_ptr<juce::ChildProcess>> parts;
    for (int k = 0; k < jobs; ++k)
    {
        parts.push_back (std::make_unique<juce::ChildProcess>());
        const auto out = scratch.getChildFile (juce::String (k)).getFullPathName();
        if (! parts.back()->start (juce::StringArray { self, "pin-part", juce::String (k), juce::String (jobs), out },
                                   juce::ChildProcess::wantStdErr))
            return 1;
    }
    std::vector<Reference> rendered ((size_t) jobs);
    int failures = 0;
    for (int k = 0; k < jobs; ++k)
    {
        const auto messages = parts[(size_t) k]->readAllProcessOutput();
        std::string error;
        if (! parts[(size_t) k]->waitForProcessToFinish (-1) || parts[(size_t) k]->getExitCode() != 0
            || ! readReference (readWhole (scratch.getChildFile (juce::String (k)).getFullPathName().toStdString()),
                                rendered[(size_t) k], error))
        {
            std::fprintf (stderr, "part %d failed: %s %s\n", k, error.c_str(), messages.toRawUTF8());
            ++failures;
        }
    }
    scratch.deleteRecursively();
    if (failures > 0)
        return 1;

    Reference reference;
    reference.key = rendered[0].key;
    for (size_t i = 0; i < cases.size(); ++i)
        reference.entries.push_back (rendered[i % (size_t) jobs].entries[i / (size_t) jobs]);

    Reference old;
    std::string error;
    if (readReference (readWhole (path), old, error))
    {
        const bool sameKey = old.key == reference.key;
        int moved = 0;
        for (const auto& e : reference.entries)
        {
            const auto match = std::find_if (old.entries.begin(), old.entries.end(),
                                             [&e] (const PinnedEntry& o) { return o.name == e.name; });
            if (match == old.entries.end())
            {
                std::printf ("%s: new\n", e.name.c_str());
                continue;
            }
            const bool digests = match->digest != e.digest || match->displayDigest != e.displayDigest;
            const auto moves = largestMoves (match->summary, e.summary);
            if ((sameKey && digests) || moves.output > 0.0 || moves.change > 0.0 || moves.bandOutput > 0.0
                || moves.bandChange > 0.0)
            {
                ++moved;
                const auto outside = summaryDifference (match->summary, e.summary);
                std::printf ("%s: largest move of a window's level %.3f dB, of the changed part %.3f dB; in a "
                             "frequency band %.3f dB and %.3f dB%s%s\n",
                             e.name.c_str(), moves.output, moves.change, moves.bandOutput, moves.bandChange,
                             outside.empty() ? "" : "; outside the tolerance: ", outside.c_str());
            }
        }
        std::printf ("%d of %zu cases moved from %s%s\n", moved, reference.entries.size(), path.c_str(),
                     sameKey ? "" : " (by their summaries alone: it was made on other code paths)");
    }
    std::ofstream (path, std::ios::binary) << writeReference (reference);
    std::printf ("wrote %s: %zu cases, key %s\n", path.c_str(), reference.entries.size(), reference.key.c_str());
    return 0;
}
}  // namespace

int main (int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "list" || command == "pinned")
    {
        const auto cases = command == "list" ? allCases() : pinnedCases();
        for (size_t i = 0; i < cases.size(); ++i)
            std::printf ("%03zu %s\n", i, cases[i].name.c_str());
        return 0;
    }
    const auto cases = allCases();
    if (command == "compare" && argc >= 4)
        return compare (argv[2], argv[3], cases);
    const bool known =
        (command == "render" && argc >= 3) || (command == "pin" && argc >= 3) || (command == "pin-part" && argc == 5);
    if (! known)
    {
        std::fprintf (stderr,
                      "usage: %s list | pinned | render DIR [FROM [TO]] [--no-display] | compare DIR_A DIR_B"
                      " | pin FILE [--jobs N]\n",
                      argv[0]);
        return 2;
    }

    // No switch file of the user's may change a case: a home of the process's own in $TMPDIR,
    // removed at exit and on SIGINT or SIGTERM, or nothing runs.
    if (! Wembrix::Bench::enterTemporaryHome ("hushwarden_render_set", "hushwarden-renders-"))
        return 3;

    juce::ScopedJuceInitialiser_GUI juce;
    int failures = 0;
    if (command == "pin")
    {
        int jobs = (int) std::max (1u, std::thread::hardware_concurrency());
        for (int i = 3; i + 1 < argc; ++i)
            if (std::string (argv[i]) == "--jobs")
                jobs = std::max (1, std::atoi (argv[i + 1]));
        failures = pin (argv[2], jobs);
    }
    else if (command == "pin-part")
    {
        failures = pinPart (std::atoi (argv[2]), std::max (1, std::atoi (argv[3])), argv[4]);
    }
    else
    {
        const std::string dir = argv[2];
        juce::File (dir).createDirectory();
        int from = 0, to = (int) cases.size();
        bool display = true;
        for (int i = 3, position = 0; i < argc; ++i)
        {
            const std::string arg = argv[i];
            if (arg == "--no-display")
                display = false;
            else if (position++ == 0)
                from = std::atoi (argv[i]);
            else
                to = std::min (to, std::atoi (argv[i]));
        }
        for (int i = from; i < to; ++i)
            failures += renderToFolder (cases[(size_t) i], dir, i, display);
    }
    juce::DeletedAtShutdown::deleteAll();
    return failures == 0 ? 0 : 1;
}
