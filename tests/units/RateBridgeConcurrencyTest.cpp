// Several plug-in instances prepare their BOOMRIG engines at once: the rate bridges' shared table
// cache and the shapers' process-wide sinc tables are built and shared without a race.
#include "units/BoomrigShapers.h"
#include "units/RateBridge.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Wembrix::DSP;

// Four threads each build a bridge for every one of the three rates, starting at a different rate,
// so first use of a rate's tables can happen on any thread at once; afterwards every thread must
// hold the same tables and the same output for a given rate.
TEST (RateBridgeConcurrency, InstancesPreparingAtOnceShareOneTableSetPerRate)
{
    constexpr int threads = 4, rateCount = 3;
    const double rates[rateCount] = { 32000.0, 22050.0, 8000.0 };
    struct Result
    {
        const RateBridge::Tables* tables = nullptr;
        std::vector<float> out;
    };
    std::vector<Result> results (threads * rateCount);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back (
            [&, t]
            {
                const std::vector<float> in (256, 0.5f);
                for (int k = 0; k < rateCount; ++k)
                {
                    const int r = (t + k) % rateCount;  // each instance in its own order
                    const auto f = bridgeFactorsFor (rates[r]);
                    RateBridge bridge;
                    bridge.configure (f.up, f.down, 192, 256);
                    std::vector<float> engine[2] = { std::vector<float> ((size_t) bridge.maxEngineBlock),
                                                     std::vector<float> ((size_t) bridge.maxEngineBlock) };
                    // Results are stored by rate index r, not loop step k, so entry t * rateCount
                    // + r lines up with thread 0's entry r: thread 1 at step k = 2 works on r = 0
                    // and writes entry 3.
                    auto& result = results[(size_t) (t * rateCount + r)];
                    result.out.assign (256, 0.0f);
                    const int m = bridge.toEngine (in.data(), in.data(), 256, engine[0].data(), engine[1].data(), true);
                    bridge.fromEngine (engine[0].data(), engine[1].data(), m, result.out.data(), nullptr, 256, false);
                    // Only the address is kept; the comparison below needs nothing else from it.
                    result.tables = bridge.tables.get();
                }
                // The output of this call is not checked; it only makes all four threads reach the
                // shapers' tables at the same time.
                float up[8];
                OversamplerChannel channel;
                applyFirTable (channel, 1.0f, up);
            });
    for (auto& w : workers)
        w.join();
    for (int t = 1; t < threads; ++t)
        for (int r = 0; r < rateCount; ++r)
        {
            // Thread 0's three entries are the reference for the other threads.
            EXPECT_EQ (results[(size_t) (t * rateCount + r)].tables, results[(size_t) r].tables) << t << " " << r;
            EXPECT_EQ (results[(size_t) (t * rateCount + r)].out, results[(size_t) r].out) << t << " " << r;
        }
}
