// The pinned renders' reference: a summary of each case's output that any machine reproduces within
// a stated tolerance, and the exact digests of the one set of code paths that made them.
#pragma once

#include "RenderRun.h"

#include <string>
#include <vector>

namespace Wembrix::Renders
{
// The frequency bands of a summary: below 150 Hz, 150 to 600 Hz, 600 Hz to 2.4 kHz, 2.4 to 9.6 kHz
// and above.
inline constexpr int bandCount = 5;

// Levels in thousandths of a dB: of the output, and of what the processor changed (the output minus
// the input delayed by the reported latency). Over the whole band per channel and window, and in
// each frequency band per band window (four windows) of the mid and the side (of the one channel of
// a mono render): a change confined to one EQ band type or to the top octaves hardly moves the
// first, and shows in the second.
struct Summary
{
    int latency = 0;
    int channels = 0;
    int windows = 0;
    std::vector<int> output, change;  // [channel * windows + window]
    int bandWindows = 0;  // windows / 4
    // [(part * bandCount + band) * bandWindows + window]; the parts are mid and side, or the channel
    std::vector<int> bandOutput, bandChange;
};

Summary summarise (const Rendered& r, double rate);

struct PinnedEntry
{
    std::string name;
    Summary summary;
    uint64_t digest = 0, displayDigest = 0;
};

struct Reference
{
    std::string key;  // the code paths the digests come from; see pathKey
    std::vector<PinnedEntry> entries;
};

PinnedEntry pinnedEntry (const std::string& name, const Rendered& r, double rate);

// What decides the exact bits of a render on this machine: system, processor family, compiler and
// C library, the variant of the maths library's functions the processor selects, and the FFTW
// plans the engine's transform sizes run (the recorded ones or the estimated ones, with the
// machine's vector codelets). The AVX2 passes are not part of it: they give the baseline's bits.
std::string pathKey();

std::string writeReference (const Reference& reference);
// Reads a reference text; false (with the reason) when it is not one.
bool readReference (const std::string& text, Reference& reference, std::string& error);

// How far two summaries of one case lie apart: empty when within the tolerance, else the first
// windows outside it, described.
std::string summaryDifference (const Summary& expected, const Summary& actual);

// The largest move of a window's level between two summaries of one case, in dB, over the windows
// louder than -120 dB in either: of the output and of what the processor changed, over the whole
// band and in the frequency bands.
struct Moves
{
    double output = 0.0, change = 0.0, bandOutput = 0.0, bandChange = 0.0;
};
Moves largestMoves (const Summary& expected, const Summary& actual);

// One line per case that differs from its reference entry (with `exact`, also in its digests).
std::string entryDifference (const PinnedEntry& expected, const PinnedEntry& actual, bool exact);
}  // namespace Wembrix::Renders
