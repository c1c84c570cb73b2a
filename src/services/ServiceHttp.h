// HTTPS requests of the services: JUCE's web stream (libcurl, certificates verified), with a
// connection timeout, an overall time limit, a byte cap, no redirects, and a canceller that
// another thread uses to end a blocked read at once.
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>

namespace Wembrix::Standalone
{
// Shared by a worker and whoever stops it: cancel() ends the stream being read and refuses any
// later one.
class StreamCanceller
{
public:
    void cancel();
    bool isCancelled() const noexcept { return cancelled.load(); }

private:
    friend class StreamAttachment;
    friend class Deadline;

    juce::CriticalSection lock;
    juce::WebInputStream* current = nullptr;
    std::atomic<bool> cancelled { false };

    bool attach (juce::WebInputStream& stream);
    void detach();
    void cancelCurrentStream();
};

struct HttpRequest
{
    juce::String address;
    int connectTimeoutMs = 8000;
    int overallLimitMs = 20000;  // for the body; the whole request gets this plus the connection timeout
    juce::int64 byteCap = 65536;
    juce::String extraHeaders;
    std::optional<juce::MemoryBlock> postData;  // present: a POST with this body
};

struct HttpResult
{
    bool ok = false;  // connected, status read, not cancelled and the body arrived whole
    bool timedOut = false;  // the overall time limit passed
    bool tooLarge = false;  // the body would have passed the cap
    bool sinkFailed = false;  // writing to the given sink failed
    int status = 0;
    juce::int64 bodySize = 0;
    juce::MemoryBlock body;  // empty when the body went to a sink
};

// Runs one request on the calling thread. Addresses that are not HTTPS are refused without any
// network access. With a sink the body is written there instead of kept in memory, and a status
// outside 200..299 skips the body.
HttpResult httpFetch (const HttpRequest& request, StreamCanceller& canceller, juce::OutputStream* sink = nullptr);

inline bool isSuccessStatus (int status) { return status >= 200 && status <= 299; }

// The whole answer arrived, within its time and size.
inline bool arrivedWhole (const HttpResult& result) { return result.ok && ! result.timedOut && ! result.tooLarge; }

// Largest answer of the service host that is read; its answers are a few hundred bytes.
constexpr juce::int64 maxAnswerBytes = 65536;

// Posts a JSON text to a path on the service host ("/crash/hushwarden"): 8 s to connect, 20 s for
// the answer, which is capped in size.
HttpResult postJsonToService (const juce::String& path, const juce::String& json, StreamCanceller& canceller);
}  // namespace Wembrix::Standalone
