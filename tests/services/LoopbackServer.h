// A real HTTPS server on 127.0.0.1 for the service tests: a Python process started and killed by
// the test, with a certificate from a test CA that this process trusts (see TestCaTrust.h). It
// answers each path as the test sets it and records every request, and every client that left a
// held request.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace Wembrix::Testing
{
struct Route
{
    int status = 200;
    juce::MemoryBlock body;
    int delayMs = 0;  // before the status line
    int trickleBytes = 0;  // above 0: the body in pieces of this size...
    int trickleIntervalMs = 0;  // ...with this pause after each
    juce::String location;  // a Location header when not empty
    bool held = false;  // no answer at all: the server waits until the client closes the connection
};

inline Route textRoute (int status, const juce::String& text, int delayMs = 0)
{
    Route r;
    r.status = status;
    r.body = juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    r.delayMs = delayMs;
    return r;
}

inline Route heldRoute()
{
    Route r;
    r.held = true;
    return r;
}

struct RecordedRequest
{
    juce::String method, path, body;
    juce::StringPairArray headers;
    juce::StringArray headerNames;  // in the order they were sent
};

class LoopbackServer
{
public:
    enum class Certificate
    {
        trusted,  // from the test CA, for IP 127.0.0.1
        unknownAuthority,  // from a CA nobody trusts
        otherName  // from the test CA, but for another host name
    };

    explicit LoopbackServer (Certificate certificate = Certificate::trusted);
    ~LoopbackServer();

    bool isRunning() const { return port > 0; }
    juce::String baseAddress() const { return "https://127.0.0.1:" + juce::String (port); }

    void setRoute (const juce::String& path, const Route& route);
    std::vector<RecordedRequest> requests() const;
    int countOf (const juce::String& method, const juce::String& path) const;
    // The clients that closed their connection while the server held their request to path.
    int closedWhileHeld (const juce::String& path) const;
    // Ends the server now: every connection it holds is dropped.
    void stop();

private:
    juce::File folder, routesFile, logFile, closedFile;
    juce::var routes;
    std::unique_ptr<juce::ChildProcess> process;
    int port = 0;
};

// The test CA's certificate; made once per process, and trusted by it from the first call.
juce::File testCaCertificate();
}  // namespace Wembrix::Testing
