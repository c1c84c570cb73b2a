// HTTPS requests with limits and cancellation.
#include "services/ServiceHttp.h"

#include "services/ServiceSettings.h"
#include "services/VersionRules.h"

namespace Wembrix::Standalone
{
void StreamCanceller::cancel()
{
    // The flag is set under the same lock as attach, so a racing request either sees the flag and
    // refuses, or is already attached and gets cancelled here.
    const juce::ScopedLock sl (lock);
    cancelled = true;
    if (current != nullptr)
        current->cancel();
}

// Returns false once cancelled, so a request begun after cancel() never connects.
bool StreamCanceller::attach (juce::WebInputStream& stream)
{
    const juce::ScopedLock sl (lock);
    if (cancelled)
        return false;
    current = &stream;
    return true;
}

void StreamCanceller::detach()
{
    // Cleared under the lock, so cancel() never reaches a stream after its request has returned
    // and destroyed it.
    const juce::ScopedLock sl (lock);
    current = nullptr;
}

// The Deadline's way to end the stream; it leaves cancelled unset, so later requests on this
// canceller still run.
void StreamCanceller::cancelCurrentStream()
{
    const juce::ScopedLock sl (lock);
    if (current != nullptr)
        current->cancel();
}

// Records the stream as the one a canceller ends, for as long as the request runs.
class StreamAttachment
{
public:
    // Detaches only if the attach succeeded; in httpFetch it is declared after the stream, so it
    // is destroyed before the stream.
    StreamAttachment (StreamCanceller& c, juce::WebInputStream& stream) : canceller (c), attached (c.attach (stream)) {}
    ~StreamAttachment()
    {
        if (attached)
            canceller.detach();
    }

    StreamCanceller& canceller;
    const bool attached;
};

// A read blocks until its bytes arrive, so a server that trickles data would hold it far past the
// limit; this watch ends the stream when the whole request has run too long.
class Deadline : private juce::Thread
{
public:
    Deadline (StreamCanceller& c, int limitMs)
        : juce::Thread ("wembrix-deadline"), canceller (c), end (juce::Time::getMillisecondCounterHiRes() + limitMs)
    {
        startThread (juce::Thread::Priority::background);
    }

    // notify() wakes the wait at once, so the join does not wait out the remaining limit.
    ~Deadline() override
    {
        signalThreadShouldExit();
        notify();
        stopThread (10000);
    }

    bool hasPassed() const noexcept { return passed.load(); }

    // Moves the end of the allowed time; the body's limit counts from when it starts to arrive.
    void endIn (double ms)
    {
        end = juce::Time::getMillisecondCounterHiRes() + ms;
        notify();
    }

private:
    // Re-reads end after every wake, so endIn can move it; for example, 2.4 ms left waits 3 ms. An
    // exit request returns quietly, and only a real expiry marks passed and cancels the stream.
    void run() override
    {
        for (;;)
        {
            if (threadShouldExit())
                return;
            const auto left = end.load() - juce::Time::getMillisecondCounterHiRes();
            if (left <= 0)
                break;
            wait ((int) std::ceil (left));
        }
        passed = true;
        canceller.cancelCurrentStream();
    }

    StreamCanceller& canceller;
    std::atomic<double> end;
    std::atomic<bool> passed { false };
};

HttpResult httpFetch (const HttpRequest& request, StreamCanceller& canceller, juce::OutputStream* sink)
{
    HttpResult result;
    // Refused before any network access; the default result has every flag false.
    if (! isHttpsUrl (request.address) || canceller.isCancelled())
        return result;

    juce::URL url (request.address);
    if (request.postData)
        url = url.withPOSTData (*request.postData);
    juce::WebInputStream stream (url, false);
    // With no redirects, the request never leaves the address that passed the HTTPS check.
    stream.withConnectionTimeout (request.connectTimeoutMs).withNumRedirectsToFollow (0);
    if (request.extraHeaders.isNotEmpty())
        stream.withExtraHeaders (request.extraHeaders);

    // From here on, a cancel() from another thread reaches this stream; after a cancel, the
    // request is refused.
    const StreamAttachment attachment (canceller, stream);
    if (! attachment.attached)
        return result;
    // Covers connect and body, for example 8000 + 20000 = 28000 ms. Declared after the attachment,
    // so its thread is joined before the stream is detached.
    Deadline deadline (canceller, request.connectTimeoutMs + request.overallLimitMs);

    if (! stream.connect (nullptr) || stream.isError() || canceller.isCancelled())
    {
        // Only an expiry of the deadline sets timedOut; any other failure leaves every flag false.
        result.timedOut = deadline.hasPassed();
        return result;
    }
    result.ok = true;
    result.status = stream.getStatusCode();
    // With a sink, an error status returns ok with no body; without one, the error body is still
    // read into memory.
    if (sink != nullptr && ! isSuccessStatus (result.status))
        return result;

    // Restarts the limit now, so the body gets its full overallLimitMs however long connecting
    // took.
    deadline.endIn (request.overallLimitMs);
    constexpr int chunk = 16384;
    juce::HeapBlock<char> buffer (chunk);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    bool complete = false;
    for (;;)
    {
        if (stream.isExhausted())
        {
            complete = true;
            break;
        }
        if (canceller.isCancelled())
        {
            result.ok = false;
            break;
        }
        // Checks both the deadline thread's flag and this loop's own clock from the first read.
        if (deadline.hasPassed() || juce::Time::getMillisecondCounterHiRes() - start > request.overallLimitMs)
        {
            result.timedOut = true;
            break;
        }
        const int n = stream.read (buffer, chunk);
        if (n <= 0)
        {
            complete = true;
            break;
        }
        // Checked before storing, so the body never passes the cap. For example, with a 65536 cap
        // and 60000 bytes held, a 16384-byte chunk sets tooLarge and keeps the 60000.
        if (result.bodySize + n > request.byteCap)
        {
            result.tooLarge = true;
            break;
        }
        if (sink != nullptr)
        {
            if (! sink->write (buffer, (size_t) n))
            {
                result.sinkFailed = true;
                break;
            }
        }
        else
        {
            result.body.append (buffer, (size_t) n);
        }
        // Sink bytes are counted too, so the cap holds for both destinations.
        result.bodySize += n;
    }

    // A 0-byte read or an exhausted stream may come from a cancel, an expiry or an error, so these
    // checks decide whether the body really arrived whole.
    if (complete)
    {
        // A stream cut short by the deadline, a cancel or a broken connection did not arrive whole.
        if (canceller.isCancelled())
            result.ok = false;
        else if (deadline.hasPassed())
            result.timedOut = true;
        else if (stream.isError())
            result.ok = false;
    }
    return result;
}

HttpResult postJsonToService (const juce::String& path, const juce::String& json, StreamCanceller& canceller)
{
    HttpRequest request;
    // An empty base address leaves only the path, which fails the HTTPS check, so nothing is sent.
    request.address = serviceBaseAddress() + path;
    request.connectTimeoutMs = 8000;
    request.overallLimitMs = 20000;
    request.byteCap = maxAnswerBytes;
    request.extraHeaders = "Content-Type: application/json\r\n";
    request.postData = juce::MemoryBlock (json.toRawUTF8(), json.getNumBytesAsUTF8());
    return httpFetch (request, canceller);
}
}  // namespace Wembrix::Standalone
