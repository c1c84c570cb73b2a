// The plug-in's output pinned: the pinned cases of the render set (bench/renders) rendered through
// the processor and held to bench/renders/pinned-renders.txt, by a summary within a stated
// tolerance on every machine and, where the machine runs the code paths that made the reference
// (its key), by the exact digests of the output and the display feed.
//
// When a change moves the output on purpose, regenerate the reference and say in the commit why
// the output changed and by how much (the command lists how far each case moved):
//
//     scripts/build hushwarden_render_set && build/bench/hushwarden_render_set pin bench/renders/pinned-renders.txt
#include "PinnedReference.h"
#include "RenderCases.h"
#include "RenderRun.h"

#include "engine/EngineMath.h"
#include "engine/RealFft.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
using namespace Wembrix::Renders;

// The pinned cases render in parts, each a test of its own, so that CTest spreads them over the cores.
constexpr int parts = 8;

const Reference& reference()
{
    static const Reference loaded = []
    {
        Reference r;
        std::string error;
        const auto text = juce::File (HUSH_TEST_SOURCE_DIR)
                              .getChildFile ("../bench/renders/pinned-renders.txt")
                              .loadFileAsString()
                              .toStdString();
        EXPECT_TRUE (readReference (text, r, error)) << error;
        return r;
    }();
    return loaded;
}

const std::vector<Case>& cases()
{
    static const auto pinned = pinnedCases();
    return pinned;
}

// Renders the cases at the given indices and holds each to its reference entry: the summary
// always, the digests when `exact`. Returns the differences, one line per case.
std::string differences (const std::vector<size_t>& indices, bool exact)
{
    std::string text;
    for (size_t i : indices)
    {
        const auto& c = cases()[i];
        const auto r = renderCase (c, true);
        if (! r.rendered)
        {
            text += c.name + ": " + r.problem + "\n";
            continue;
        }
        if (const auto d = entryDifference (reference().entries[i], pinnedEntry (c.name, r, c.rate), exact);
            ! d.empty())
            text += d + "\n";
    }
    return text;
}

std::vector<size_t> everyNth (size_t first, size_t step)
{
    std::vector<size_t> indices;
    for (size_t i = first; i < cases().size(); i += step)
        indices.push_back (i);
    return indices;
}

// The case's state with the first EQ band of the given shape moved by `db` in gain.
std::string withGainMoved (const std::string& state, const std::string& shape, float db)
{
    const auto band = state.find ("\"shape\":\"" + shape + "\"");
    const auto at = band == std::string::npos ? band : state.find ("\"db\":", band);
    if (at == std::string::npos)
        return state;
    const auto start = at + 5, end = state.find_first_of (",}", start);
    return state.substr (0, start) + fmt ("%g", std::stof (state.substr (start, end - start)) + db)
        + state.substr (end);
}

const char* const regenerate = "If the output moved on purpose, regenerate the reference (see the top of "
                               "tests/shell/PinnedRendersTest.cpp) and say why and by how much in the commit.";
}  // namespace

TEST (PinnedRenders, TheReferenceListsThePinnedCasesInOrder)
{
    ASSERT_EQ (reference().entries.size(), cases().size()) << regenerate;
    for (size_t i = 0; i < cases().size(); ++i)
        EXPECT_EQ (reference().entries[i].name, cases()[i].name) << regenerate;
}

class PinnedRenderPart : public testing::TestWithParam<int>
{
};

TEST_P (PinnedRenderPart, MatchesTheReference)
{
    ASSERT_EQ (reference().entries.size(), cases().size()) << regenerate;
    const bool exact = reference().key == pathKey();
    if (! exact)
        std::printf ("This machine's code paths are not the reference's: summaries compared, digests not.\n"
                     "  here:      %s\n  reference: %s\n",
                     pathKey().c_str(), reference().key.c_str());
    const auto found = differences (everyNth ((size_t) GetParam(), parts), exact);
    EXPECT_TRUE (found.empty()) << found << regenerate;
}

INSTANTIATE_TEST_SUITE_P (Parts, PinnedRenderPart, testing::Range (0, parts));

#if HUSH_WIDE_VARIANT
// The AVX2 passes round as the baseline code does: turned off, a machine that has them renders the
// reference's digests still.
TEST (PinnedRenders, TheBaselinePassesGiveTheSameDigests)
{
    if (! Wembrix::DSP::wideCpuFlag)
        GTEST_SKIP() << "this machine runs the baseline passes in every part already";
    ASSERT_EQ (reference().entries.size(), cases().size()) << regenerate;
    const bool exact = reference().key == pathKey();
    Wembrix::DSP::wideCodeAllowed = false;
    const auto found = differences (everyNth (3, 9), exact);
    Wembrix::DSP::wideCodeAllowed = true;
    EXPECT_TRUE (found.empty()) << found;
}
#endif

// A machine whose FFTW cannot run the recorded plans renders with estimated ones, rounded
// otherwise: its renders stay within the summary's tolerance.
TEST (PinnedRenders, WithoutTheRecordedPlansTheSummariesHoldWithinTheTolerance)
{
    if (! Wembrix::DSP::RealFft::fftwAvailable())
        GTEST_SKIP() << "this build transforms without FFTW";
    ASSERT_EQ (reference().entries.size(), cases().size()) << regenerate;
    Wembrix::DSP::RealFft::recordedPlansAllowed = false;
    std::vector<size_t> engineCases;
    for (size_t i : everyNth (5, 7))
        if (! cases()[i].name.starts_with ("unit_"))
            engineCases.push_back (i);
    const auto found = differences (engineCases, false);
    Wembrix::DSP::RealFft::recordedPlansAllowed = true;
    EXPECT_TRUE (found.empty()) << found;
}

// A tenth of a dB on the gain of one EQ band, a change confined to its part of the spectrum, fails
// the summary compare, which is all a machine of other code paths has. Each moves a whole-band
// level by 0.003 dB at most, within the tolerance: the highest shelf (BAX HIGH at 14 kHz on the
// side) moves the top band by 0.05 dB, the ASYM bell at 114 Hz the bottom band by 0.04 dB.
TEST (PinnedRenders, TheSummarySeesATenthOfADecibelOnOneEqBandType)
{
    const auto original =
        std::find_if (cases().begin(), cases().end(), [] (const Case& c) { return c.name == "unit_eq_types_0"; });
    ASSERT_NE (original, cases().end());
    const auto before = renderCase (*original, false);
    ASSERT_TRUE (before.rendered) << before.problem;
    for (const char* shape : { "BAX HIGH", "ASYM" })
    {
        auto moved = *original;
        moved.state = withGainMoved (original->state, shape, 0.1f);
        ASSERT_NE (moved.state, original->state) << shape;
        const auto after = renderCase (moved, false);
        ASSERT_TRUE (after.rendered) << after.problem;
        EXPECT_NE (summaryDifference (summarise (before, original->rate), summarise (after, moved.rate)), "") << shape;
    }
}
