// The render set's cases: one setting of the processor each (rate, block size, controls, a rack
// state, changes made between blocks), the whole set for comparing a change by hand and the smaller
// pinned set whose summary and digests the repository keeps.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/WorkBand.h"

namespace Wembrix::Hushwarden
{
class HushwardenProcessor;
}

namespace Wembrix::Renders
{
using Wembrix::Hushwarden::HushwardenProcessor;

enum class Key
{
    none,  // no sidechain signal (the bus carries zeros)
    mono,  // the same key on both channels
    stereo,  // a key whose channels differ
    gapped  // a key with a stretch of exact silence in the middle
};

struct Event
{
    double at;  // seconds
    std::function<void (HushwardenProcessor&)> apply;
};

struct Case
{
    std::string name;
    double seconds = 3.0;
    double rate = 48000.0;
    int block = 64;
    bool high = false;
    int law = 2;
    bool mono = false;
    float stereo = 0.0f;  // normalised STEREO: 0 LINK, 0.5 SPLIT, 1 MID-SIDE
    float sharpness = 0.5f;
    float mode = 0.0f;  // 0 SOFT, 1 HARD
    float amount = 0.8f;
    bool freshStartLowCut = false;  // keeps FRESH START's LOW CUT at 600 Hz, which stops low-bin cuts
    std::vector<std::pair<int, DSP::WorkBand>> bands;  // replacing FRESH START's bands by index
    Key key = Key::none;
    float duck = 0.0f;
    int sidechainMode = 0;
    std::vector<std::pair<int, int>> switches;  // (index, on) applied after the law
    std::vector<std::pair<const char*, float>> macros;  // extra host parameters at the start
    std::function<void (HushwardenProcessor&)> setup;
    std::vector<Event> events;
    // A state document loaded as a host loads a session, before anything above; the controls above
    // are then left as the state set them. Renders that load one run offline, as a bounce does.
    std::string state;
};

// printf into a string, for the cases' names and state documents.
std::string fmt (const char* format, ...);

// Every case of the render set, in a fixed order (their index names their files).
std::vector<Case> allCases();

// The cases whose output the repository pins: a selection of allCases() that still covers every
// mode, rate, block size and unit kind, in a few minutes of rendering at most.
std::vector<Case> pinnedCases();
}  // namespace Wembrix::Renders
