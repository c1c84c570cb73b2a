// Regression inputs for the JSON gate that are too large to keep as files: the fuzz corpus gets
// them at build time, the tests build them in memory. Each once crashed or stalled a reader.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace HostileJson
{
struct Input
{
    std::string name;
    std::string bytes;
};

inline std::string repeated (std::string_view s, size_t n)
{
    std::string out;
    out.reserve (s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// One object with n different keys, "k0" to "k<n-1>".
inline std::string manyKeys (size_t n)
{
    std::string out = "{";
    for (size_t i = 0; i < n; ++i)
        out += (i == 0 ? "\"k" : ",\"k") + std::to_string (i) + "\":0";
    return out + "}";
}

inline std::vector<Input> generatedInputs()
{
    constexpr size_t levels = 50000;
    return {
        // A double quote inside a single-quoted string hid the nesting that follows from a
        // depth count that knew only double quotes; 50,000 levels overflow the parser's stack.
        { "regress-single-quote-depth.json",
          R"({"x": ['"', )" + repeated ("[", levels) + repeated ("]", levels) + "]}" },
        { "regress-nesting-50000.json", repeated ("[", levels) + repeated ("]", levels) },
        // Under the size cap, but each key is inserted with a linear search: over a minute.
        { "regress-keys-335000.json", manyKeys (335000) },
        { "regress-string-4mib.json", R"({"preset": ")" + std::string (4u << 20, 'x') + "\"}" },
    };
}
}  // namespace HostileJson
