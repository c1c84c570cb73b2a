// The services' HTTPS requests: limits on time and size, streaming to a sink, cancellation, and
// refusal of anything but HTTPS.
#include "services/ServiceHttp.h"
#include "services/ServiceTestSupport.h"

#include <atomic>
#include <thread>

using namespace Wembrix::Standalone;
using Wembrix::Testing::Route;
using Wembrix::Testing::textRoute;

namespace
{
class ServiceHttp : public Wembrix::Testing::ServiceTest
{
protected:
    StreamCanceller canceller;

    HttpRequest get (const juce::String& path, int limitMs = 20000, juce::int64 cap = 65536) const
    {
        HttpRequest request;
        request.address = server.baseAddress() + path;
        request.overallLimitMs = limitMs;
        request.byteCap = cap;
        return request;
    }

    static double now() { return juce::Time::getMillisecondCounterHiRes(); }
};
}  // namespace

TEST_F (ServiceHttp, TricklingServerIsCutAtTheOverallLimit)
{
    Route slow;
    slow.body = Wembrix::Testing::packageBytes (40000);
    slow.trickleBytes = 400;
    slow.trickleIntervalMs = 100;  // 4 kB/s: above libcurl's own low-speed floor, ten seconds in all
    server.setRoute ("/slow", slow);
    const auto start = now();
    const auto result = httpFetch (get ("/slow", 1000), canceller);
    const auto elapsed = now() - start;
    EXPECT_TRUE (result.timedOut);
    // Cut long before the server's ten seconds were up (counted in bytes, as a loaded machine slows
    // the clock of neither side), and not before the limit.
    EXPECT_LT (result.bodySize, 40000 / 2);
    EXPECT_GT (elapsed, 900.0);
}

TEST_F (ServiceHttp, SilentServerIsCutSoon)
{
    // The answer would come after 15 s and would be ok: a request that ends without it was cut by
    // its own limits first.
    server.setRoute ("/silent", textRoute (200, "{}", 15000));
    auto request = get ("/silent", 1000);
    request.connectTimeoutMs = 1000;
    const auto result = httpFetch (request, canceller);
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.status, 0);
}

TEST_F (ServiceHttp, BodyCapAndSink)
{
    Route big;
    big.body = Wembrix::Testing::packageBytes (5000);
    server.setRoute ("/big", big);
    auto capped = httpFetch (get ("/big", 20000, 4096), canceller);
    EXPECT_TRUE (capped.ok);
    EXPECT_TRUE (capped.tooLarge);
    EXPECT_LE (capped.body.getSize(), 4096u);

    juce::MemoryOutputStream sink;
    const auto streamed = httpFetch (get ("/big", 20000, 8192), canceller, &sink);
    EXPECT_TRUE (streamed.ok);
    EXPECT_EQ (streamed.status, 200);
    EXPECT_EQ (streamed.bodySize, 5000);
    EXPECT_EQ (streamed.body.getSize(), 0u) << "a sink gets the body instead of memory";
    EXPECT_EQ (sink.getMemoryBlock(), big.body);

    juce::MemoryOutputStream untouched;
    server.setRoute ("/gone", textRoute (410, "gone for good"));
    const auto refused = httpFetch (get ("/gone"), canceller, &untouched);
    EXPECT_EQ (refused.status, 410);
    EXPECT_EQ (untouched.getDataSize(), 0u);
}

TEST_F (ServiceHttp, PostSendsBodyAndHeader)
{
    server.setRoute ("/post", textRoute (201, "{\"ok\":true}"));
    auto request = get ("/post");
    request.extraHeaders = "Content-Type: application/json";
    const juce::String body = "{\"a\":1}";
    request.postData = juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8());
    const auto result = httpFetch (request, canceller);
    EXPECT_EQ (result.status, 201);
    EXPECT_EQ (result.body.toString(), "{\"ok\":true}");
    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].body, body);
    EXPECT_EQ (requests[0].headers["Content-Type"], "application/json");
}

TEST_F (ServiceHttp, OnlyHttpsIsEverRequested)
{
    server.setRoute ("/x", textRoute (200, "{}"));
    for (const auto& address : { server.baseAddress().replace ("https://", "http://") + "/x", juce::String ("/x"),
                                 juce::String ("ftp://127.0.0.1/x"), juce::String() })
    {
        HttpRequest request;
        request.address = address;
        EXPECT_FALSE (httpFetch (request, canceller).ok) << address;
    }
    EXPECT_EQ (server.requests().size(), 0u);
}

TEST_F (ServiceHttp, CancelEndsABlockedRequestAndRefusesLaterOnes)
{
    // The server never answers, and the request's own limits are five minutes: only the cancel can
    // end the request.
    server.setRoute ("/hang", Wembrix::Testing::heldRoute());
    auto request = get ("/hang", 300000);
    request.connectTimeoutMs = 300000;
    HttpResult result;
    std::atomic<bool> returned { false };
    std::thread worker (
        [&]
        {
            result = httpFetch (request, canceller);
            returned = true;
        });
    // The request is blocked once the server holds it.
    const bool held = Wembrix::Testing::dispatchUntil ([&] { return server.countOf ("GET", "/hang") == 1; });
    const bool blockedUntilCancelled = ! returned.load();
    canceller.cancel();
    const bool ended = Wembrix::Testing::dispatchUntil ([&] { return returned.load(); });
    if (! ended)
        server.stop();  // a cancel that did nothing: the dropped connection frees the thread
    worker.join();
    ASSERT_TRUE (held);
    EXPECT_TRUE (blockedUntilCancelled);
    ASSERT_TRUE (ended) << "the cancel did not end the request";
    EXPECT_FALSE (result.ok);
    EXPECT_FALSE (result.timedOut);
    // It hung up, instead of leaving the connection to the server.
    EXPECT_TRUE (Wembrix::Testing::dispatchUntil ([&] { return server.closedWhileHeld ("/hang") == 1; }));
    EXPECT_FALSE (httpFetch (get ("/hang"), canceller).ok);
    EXPECT_EQ (server.countOf ("GET", "/hang"), 1);
}
