// The cost of the JSON gate: refusing each hostile text, applying it as a processor state, and
// parsing the largest documents the limits let through (each must stay well under 100 ms).
#include "HostileJson.h"
#include "shell/HushwardenProcessor.h"
#include "shell/OutsideJson.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using HostileJson::repeated;

std::string findInput (const std::string& name)
{
    for (auto& input : HostileJson::generatedInputs())
        if (input.name == name)
            return std::move (input.bytes);
    return {};
}

// As many objects of 255 keys as the value limit allows, their names drawn from 4,096: the
// most keys JUCE must insert for an accepted text.
std::string widestAccepted()
{
    const int objects = Wembrix::Standalone::JsonLimits {}.maxValues / 256 - 1;
    std::string out = "[";
    for (int o = 0; o < objects; ++o)
    {
        out += o == 0 ? "{" : ",{";
        for (int k = 0; k < 255; ++k)
            out += (k == 0 ? "\"n" : ",\"n") + std::to_string ((o * 255 + k) % 4096) + "\":0";
        out += "}";
    }
    return out + "]";
}

// Made when first run, not while the benchmarks are registered: a processor reads the switch files
// and settings of HOME, which is the bench's own only once main has begun.
const std::string& fullRackState()
{
    static const auto state = []
    {
        juce::ScopedJuceInitialiser_GUI juce;
        Wembrix::Hushwarden::HushwardenProcessor processor;
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block.toString().toStdString();
    }();
    return state;
}

void gate (benchmark::State& state, std::string bytes)
{
    bool accepted = false;
    for (auto _ : state)
    {
        auto result = Wembrix::Standalone::parseOutsideJson (bytes.data(), bytes.size());
        accepted = result.accepted();
        benchmark::DoNotOptimize (result.value);
    }
    state.counters["accepted"] = accepted ? 1 : 0;
    state.counters["bytes"] = (double) bytes.size();
}

void juceAlone (benchmark::State& state, std::string bytes)
{
    const auto text = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
    for (auto _ : state)
        benchmark::DoNotOptimize (juce::JSON::parse (text));
}

void applyAsState (benchmark::State& state, std::string bytes)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Wembrix::Hushwarden::HushwardenProcessor processor;
    for (auto _ : state)
        processor.setStateInformation (bytes.data(), (int) bytes.size());
}

void gateOnRackState (benchmark::State& state) { gate (state, fullRackState()); }

void juceAloneOnRackState (benchmark::State& state) { juceAlone (state, fullRackState()); }

constexpr auto ms = benchmark::kMillisecond;
}  // namespace

BENCHMARK_CAPTURE (gate, singleQuoteDepth, findInput ("regress-single-quote-depth.json"))->Unit (ms);
BENCHMARK_CAPTURE (gate, nesting50000, findInput ("regress-nesting-50000.json"))->Unit (ms);
BENCHMARK_CAPTURE (gate, keys335000, findInput ("regress-keys-335000.json"))->Unit (ms);
BENCHMARK_CAPTURE (gate, string4MiB, findInput ("regress-string-4mib.json"))->Unit (ms);
BENCHMARK_CAPTURE (gate, number1e400, std::string (R"({"rack": {"slots": [{"t": 14, "p": [1e400]}]}})"))->Unit (ms);

BENCHMARK_CAPTURE (applyAsState, keys335000, findInput ("regress-keys-335000.json"))->Unit (ms)->Iterations (5);
BENCHMARK_CAPTURE (applyAsState, singleQuoteDepth, findInput ("regress-single-quote-depth.json"))->Unit (ms);

// The largest documents within the limits.
BENCHMARK_CAPTURE (gate, widest, widestAccepted())->Unit (ms);
BENCHMARK_CAPTURE (gate, numbers, "[" + repeated ("0,", (1 << 17) - 2) + "0]")->Unit (ms);
BENCHMARK_CAPTURE (gate, emptyObjects, "[" + repeated ("{},", (1 << 17) - 2) + "{}]")->Unit (ms);
BENCHMARK_CAPTURE (gate, stringUnderCap, "[\"" + std::string ((4u << 20) - 4, 'x') + "\"]")->Unit (ms);

// A real state: the gate's cost on top of JUCE's parser.
BENCHMARK (gateOnRackState)->Name ("gate/processorState")->Unit (benchmark::kMicrosecond);
BENCHMARK (juceAloneOnRackState)->Name ("juceAlone/processorState")->Unit (benchmark::kMicrosecond);
