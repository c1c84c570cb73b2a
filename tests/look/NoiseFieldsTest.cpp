// The background texture: the lattice table against its formula at the table's edges, value noise
// across those edges, parallelFor's chunks and its failed thread start, and fields that do not
// depend on the number of threads (with a golden hash).
#include "look/NoiseFields.h"
#include "look/ParallelFor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>

using namespace Wembrix::UI;

namespace
{
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }

// Value noise of one octave with every corner from the formula.
float referenceNoise (float x, float y)
{
    const float fx0 = std::floor (x), fy0 = std::floor (y);
    const int ix = (int) fx0, iy = (int) fy0;
    const float fx = x - fx0, fy = y - fy0;
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = latticeValue (ix, iy) + (latticeValue (ix + 1, iy) - latticeValue (ix, iy)) * sx;
    const float b = latticeValue (ix, iy + 1) + (latticeValue (ix + 1, iy + 1) - latticeValue (ix, iy + 1)) * sx;
    return (a + (b - a) * sy) * 0.5f;
}

// A thread source that records which chunks ran on which thread.
struct ChunkLog
{
    struct Chunk
    {
        int first, end;
        bool onCaller;
    };
    std::mutex lock;
    std::vector<Chunk> chunks;
    std::thread::id caller = std::this_thread::get_id();

    std::function<void (int, int)> job()
    {
        return [this] (int first, int end)
        {
            std::lock_guard<std::mutex> guard (lock);
            chunks.push_back ({ first, end, std::this_thread::get_id() == caller });
        };
    }
};

ThreadSource threadsWith (unsigned hardware, int failingStart = -1, int* starts = nullptr)
{
    ThreadSource source;
    source.hardwareThreads = hardware;
    auto counter = std::make_shared<int> (0);
    source.start = [failingStart, counter, starts] (std::thread& thread, std::function<void()> body)
    {
        const int i = ++*counter;  // threads count from 1, chunk i on thread i
        if (starts != nullptr)
            *starts = i;
        if (i == failingStart)
            return false;
        thread = std::thread (std::move (body));
        return true;
    };
    return source;
}

uint64_t fnv1a (const std::vector<float>& values, uint64_t h = 14695981039346656037ull)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (values.data());
    for (size_t i = 0; i < values.size() * sizeof (float); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}
}  // namespace

TEST (NoiseLattice, TableEqualsFormulaAtItsEdgesAndBeyond)
{
    const float* table = noiseLatticeTable();
    ASSERT_EQ (table, noiseLatticeTable());
    for (const int x : { -33, -32, -31, 0, 1, 318, 319, 320 })
        for (const int y : { -33, -32, 0, 319, 320 })
            EXPECT_TRUE (sameBits (noiseLattice (table, x, y), latticeValue (x, y))) << x << ", " << y;
    // The table's corners sit at its first and last entries.
    EXPECT_TRUE (sameBits (table[0], latticeValue (-32, -32)));
    EXPECT_TRUE (sameBits (table[noiseLatticeSize * noiseLatticeSize - 1], latticeValue (319, 319)));
    EXPECT_TRUE (sameBits (table[noiseLatticeSize - 1], latticeValue (319, -32)));
    for (int x = -40; x < 330; x += 7)
    {
        const float v = latticeValue (x, 3 * x - 5);
        EXPECT_GE (v, 0.0f);
        EXPECT_LT (v, 1.0f);
    }
}

TEST (NoiseLattice, ValueNoiseAgreesWithTheFormulaAcrossTheTableEdge)
{
    const float* table = noiseLatticeTable();
    // Cells with their lower corner at -33, -32, 318 and 319: inside, outside and straddling.
    for (const float x : { -32.75f, -31.5f, 0.25f, 317.5f, 318.25f, 319.5f, 400.5f })
        for (const float y : { -32.6f, -31.2f, 318.8f, 319.1f, 12.3f })
            EXPECT_TRUE (sameBits (valueNoise (table, x, y, 1), referenceNoise (x, y))) << x << ", " << y;
    EXPECT_EQ (valueNoise (table, 3.3f, 4.4f, 0), 0.0f);
    EXPECT_EQ (valueNoise (table, 3.3f, 4.4f, -2), 0.0f);
    for (float x = -5.0f; x < 40.0f; x += 0.73f)
    {
        const float v = valueNoise (table, x, x * 0.37f, 4);
        EXPECT_GE (v, 0.0f);
        EXPECT_LE (v, 0.9375f);
    }
}

TEST (ParallelFor, ChunksFollowTheTable)
{
    struct Case
    {
        int count, maxThreads;
        unsigned hardware;
        std::vector<int> ends;  // chunk ends in order of first
        int onCaller;  // chunks run on the caller
    };
    const Case cases[] = {
        { 63, 8, 16, { 63 }, 1 },  // fewer than 64 items
        { 64, 8, 4, { 16, 32, 48, 64 }, 1 },
        { 100, 8, 8, { 12, 25, 37, 50, 62, 75, 87, 100 }, 1 },
        { 100, 8, 0, { 100 }, 1 },  // no thread count known
        { 100, 1, 8, { 100 }, 1 },
        { 1000, 2, 8, { 500, 1000 }, 1 },
    };
    for (const auto& c : cases)
    {
        ChunkLog log;
        parallelFor (c.count, log.job(), c.maxThreads, threadsWith (c.hardware));
        std::sort (log.chunks.begin(), log.chunks.end(), [] (auto& a, auto& b) { return a.first < b.first; });
        ASSERT_EQ (log.chunks.size(), c.ends.size()) << c.count;
        int next = 0, onCaller = 0;
        for (size_t i = 0; i < c.ends.size(); ++i)
        {
            EXPECT_EQ (log.chunks[i].first, next);
            EXPECT_EQ (log.chunks[i].end, c.ends[i]);
            next = log.chunks[i].end;
            onCaller += log.chunks[i].onCaller ? 1 : 0;
        }
        EXPECT_EQ (onCaller, c.onCaller) << c.count;
        EXPECT_TRUE (log.chunks[0].onCaller);  // chunk 0 always runs on the caller
    }
}

TEST (ParallelFor, AFailedStartRunsTheRestOnTheCallerBeforeChunkZero)
{
    ChunkLog log;
    int starts = 0;
    parallelFor (100, log.job(), 8, threadsWith (8, 3, &starts));
    EXPECT_EQ (starts, 3);  // no start after the failed one

    // Threads 1 and 2 ran elsewhere and were joined before the return.
    std::vector<ChunkLog::Chunk> elsewhere, caller;
    for (const auto& c : log.chunks)
        (c.onCaller ? caller : elsewhere).push_back (c);
    ASSERT_EQ (elsewhere.size(), 2u);
    std::sort (elsewhere.begin(), elsewhere.end(), [] (auto& a, auto& b) { return a.first < b.first; });
    EXPECT_EQ (elsewhere[0].first, 12);
    EXPECT_EQ (elsewhere[1].first, 25);

    // On the caller: chunks 3..7 in order, then chunk 0.
    const int expectedFirsts[] = { 37, 50, 62, 75, 87, 0 };
    ASSERT_EQ (caller.size(), 6u);
    for (size_t i = 0; i < caller.size(); ++i)
        EXPECT_EQ (caller[i].first, expectedFirsts[i]);
}

TEST (NoiseFields, SameBytesOnOneAndEightThreadsWithAGoldenHash)
{
    std::vector<float> r1, g1, b1, r8, g8, b8;
    makeNoiseFields (150, 98, 90, r1, g1, b1, { nullptr, 1 });
    makeNoiseFields (150, 98, 90, r8, g8, b8, { nullptr, 8 });
    ASSERT_EQ (r1.size(), 150u * 98u);
    EXPECT_EQ (r1, r8);
    EXPECT_EQ (g1, g8);
    EXPECT_EQ (b1, b8);
    for (const auto* field : { &r1, &g1, &b1 })
        for (const float v : *field)
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f);
    EXPECT_EQ (fnv1a (b1, fnv1a (g1, fnv1a (r1))), 2216967417101469552ull);
}

TEST (NoiseFields, EdgesOfTheMainArea)
{
    std::vector<float> r, g, b;
    // No main area: every row counts as lying below it; still a full texture in range.
    makeNoiseFields (80, 70, 0, r, g, b);
    ASSERT_EQ (r.size(), 80u * 70u);
    for (const float v : g)
        ASSERT_TRUE (v >= 0.0f && v <= 1.0f);

    // Rows below the main area continue the texture: the same field with and without the extra
    // rows agrees on every shared row.
    std::vector<float> rt, gt, bt;
    makeNoiseFields (80, 48, 48, r, g, b);
    makeNoiseFields (80, 70, 48, rt, gt, bt);
    EXPECT_TRUE (std::equal (r.begin(), r.end(), rt.begin()));
    EXPECT_TRUE (std::equal (b.begin(), b.end(), bt.begin()));
}

TEST (NoiseFields, ACancelledPassLeavesItsRowsEmpty)
{
    std::atomic<bool> cancel { true };
    std::vector<float> r, g, b;
    makeNoiseFields (120, 90, 80, r, g, b, { &cancel, 8 });
    ASSERT_EQ (r.size(), 120u * 90u);
    EXPECT_TRUE (std::all_of (r.begin(), r.end(), [] (float v) { return v == 0.0f; }));
}
