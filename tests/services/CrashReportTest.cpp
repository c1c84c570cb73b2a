// Crash reports: consent, the two summaries, and the upload of new reports with the sent list.
#include "services/ServiceHttp.h"
#include "services/ServiceTestSupport.h"
#include "services/UnitTelemetry.h"
#include "support/SpecialFiles.h"

using namespace Wembrix::Standalone;
using Wembrix::Testing::textRoute;

namespace
{
const juce::String module = "HUSHWARDEN.so";

// Builds a text crash report. Its crashed thread has one frame in the module and one in the C
// library. frameSeed is appended to the module frame's address, so reports made with different
// seeds differ in their bytes and digests. With seed 7 that frame reads "0x000000010a7 resonance +
// 12", as checked further down.
juce::String crashText (const juce::String& process, int frameSeed)
{
    juce::String text;
    text << "Process:               " << process << " [4242]\n"
         << "Code Type:             X86-64 (Native)\n"
         << "OS Version:            macOS 14.4 (23E214)\n"
         << "Exception Type:        EXC_BAD_ACCESS (SIGSEGV)\n\n"
         << "Thread 3 Crashed:\n"
         << "0   " << module << "         0x000000010a" << frameSeed << " resonance + 12\n"
         << "1   libsystem_c.dylib        0x00007ff80a1 memcpy + 4\n";
    return text;
}

// Puts a one-line JSON header carrying app_name and os_version before the body. The tests expect
// the summariser to split header and body at the first line feed, so a body with no header line is
// invalid.
juce::String ipsText (const juce::String& body)
{
    return "{\"app_name\":\"Host\",\"os_version\":\"macOS 14.4 (23E214)\"}\n" + body;
}

// Image 0 is the module and image 1 is libc. Generated frames alternate between image 0 and image
// 1 with offsets 1000+i, and frame 1 also carries a symbol. Thread 0 is not triggered, thread 1 is
// the first triggered thread and holds the generated frames, and thread 2 is triggered too. A
// summary taken from thread 2 would show a single frame at offset 9 instead. For frames=2 the
// frames are module +1000 and libc with symbol "process".
juce::String ipsBody (int frames)
{
    juce::String f;
    for (int i = 0; i < frames; ++i)
        f << (i > 0 ? "," : "") << "{\"imageIndex\":" << (i % 2) << ",\"imageOffset\":" << (1000 + i)
          << (i == 1 ? ",\"symbol\":\"process\"" : "") << "}";
    return "{\"procName\":\"Host\",\"cpuType\":\"ARM-64\",\"osVersion\":{\"train\":\"macOS 14\"},"
           "\"exception\":{\"type\":\"EXC_CRASH\",\"signal\":\"SIGABRT\"},"
           "\"usedImages\":[{\"name\":\""
        + module
        + "\"},{\"name\":\"libc\"}],"
          "\"threads\":[{\"frames\":[{\"imageIndex\":1,\"imageOffset\":1}]},{\"triggered\":true,\"frames\":["
        + f + "]},{\"triggered\":true,\"frames\":[{\"imageIndex\":0,\"imageOffset\":9}]}]}";
}

// Fixture for the crash report tests. Each test starts from an empty report folder, so the counts
// of sent reports and posts below are exact.
class CrashReports : public Wembrix::Testing::ServiceTest
{
protected:
    juce::File reports;

    void SetUp() override
    {
        ServiceTest::SetUp();
        reports = crashReportFolder();
        // Delete, then recreate, so no report written by an earlier test is picked up.
        reports.deleteRecursively();
        reports.createDirectory();
    }

    // Written with no Unicode header and with "\n" line ends. The file's bytes are then what the
    // digest check hashes after loading the file back.
    juce::File addReport (const juce::String& name, const juce::String& text)
    {
        const auto file = reports.getChildFile (name);
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    // One upload pass with a canceller that is never triggered. The tests expect the result to
    // count only reports the server acknowledged during this pass.
    int run()
    {
        StreamCanceller canceller;
        return sendCrashReports ("hushwarden", module, "1.0.3", canceller);
    }

    // The sent list holds one digest per line. Empty strings are removed because the file ends in
    // CRLF, which would otherwise leave a trailing empty line.
    static juce::StringArray sentLines()
    {
        auto lines = juce::StringArray::fromLines (telemetryFolder().getChildFile ("sent.txt").loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }
};
}  // namespace

TEST_F (CrashReports, ConsentIsTheTextOneAlone)
{
    const auto consent = telemetryFolder().getChildFile ("consent.txt");
    // With no consent file, consent reads as not given.
    EXPECT_FALSE (telemetryConsentGiven());
    struct Case
    {
        const char* text;
        bool given;
    };
    // Only the text "1" counts, after surrounding whitespace is trimmed. "11", "yes" and an empty
    // file all read as no consent, so the check is an exact match rather than a prefix or a truthy
    // word.
    for (const auto& c : { Case { "1", true }, Case { "1\r\n", true }, Case { " 1 ", true }, Case { "yes", false },
                           Case { "0", false }, Case { "11", false }, Case { "", false } })
    {
        telemetryFolder().createDirectory();
        // A null line feed writes the text unchanged, so "1\r\n" keeps its carriage return.
        consent.replaceWithText (c.text, false, false, nullptr);
        EXPECT_EQ (telemetryConsentGiven(), c.given) << c.text;
    }
    // With the folder gone, writeTelemetryConsent must create it before writing.
    telemetryFolder().deleteRecursively();
    writeTelemetryConsent (true);
    // The file holds the bare digit with no line end, and "0" when consent is withdrawn.
    EXPECT_EQ (consent.loadFileAsString(), "1");
    writeTelemetryConsent (false);
    EXPECT_EQ (consent.loadFileAsString(), "0");
}

// A consent file, sent list or report that is not a regular file (a FIFO nobody writes to, a link to
// /dev/zero, a folder) reads as unreadable: no consent, nothing listed, the report skipped.
TEST_F (CrashReports, TelemetryFilesThatAreNotRegularFilesAreNotRead)
{
    using namespace Wembrix::Testing;
    // The server acknowledges every post, so any failure to send comes from reading the special
    // files.
    server.setRoute ("/crash/hushwarden", textRoute (200, "{\"ok\":true}"));
    addReport ("a.crash", crashText ("Host", 1));
    const auto consent = telemetryFolder().getChildFile ("consent.txt");
    const auto sent = telemetryFolder().getChildFile ("sent.txt");
    const auto report = reports.getChildFile ("b.crash");
    // Counts the posts expected so far. No digest can be recorded, so a.crash is posted again on
    // every pass.
    int posts = 0;
    for (const auto kind : specialFiles)
    {
        for (const auto& file : { consent, sent, report })
            makeSpecialFile (file, kind);
        // Both start at the opposite of the expected result, so an assignment that never happens
        // shows up as a failure.
        bool given = true;
        int sentNow = -1;
        // Each reading call runs inside returnsUnaided over the three special files. The assertion
        // stops the loop for this kind if the helper reports false.
        ASSERT_TRUE (returnsUnaided ({ consent, sent, report },
                                     [&]
                                     {
                                         given = telemetryConsentGiven();
                                         sentNow = run();
                                     }))
            << nameOf (kind);
        EXPECT_FALSE (given) << nameOf (kind);
        // The one real report goes out; as the list cannot take its digest, it goes again next time.
        EXPECT_EQ (sentNow, 1) << nameOf (kind);
        EXPECT_EQ (server.countOf ("POST", "/crash/hushwarden"), ++posts) << nameOf (kind);
    }
}

TEST_F (CrashReports, TextSummaryFrameLines)
{
    struct Case
    {
        const char* line;
        bool frame;
    };
    // A frame line matches only when the module name stands as a whole word, followed by
    // whitespace and a "0x" address. A tab separator or a line starting with the name still
    // matches. An extra letter on either side, a "+0x" offset or a missing address does not.
    const Case cases[] = {
        { "0   HUSHWARDEN.so   0x0000000100 f + 1", true },
        { "HUSHWARDEN.so 0x12 at the start", true },
        { "3 HUSHWARDEN.so\t\t0x12", true },
        { "0   HUSHWARDEN.sox  0x0000000100 f + 1", false },
        { "0   xHUSHWARDEN.so  0x0000000100", false },
        { "0   HUSHWARDEN.so   +0x100", false },
        { "0   HUSHWARDEN.so", false },
    };
    for (const auto& c : cases)
    {
        // A Process line is prepended, so only the frame line decides validity.
        const auto summary = summariseCrashText (juce::String ("Process: h\n") + c.line + "\n", module);
        EXPECT_EQ (summary.valid, c.frame) << c.line;
    }

    const auto summary = summariseCrashText (crashText ("Live Host", 7), module);
    EXPECT_TRUE (summary.valid);
    EXPECT_EQ (summary.host, "Live Host");
    EXPECT_EQ (summary.arch, "X86-64 (Native)");
    EXPECT_EQ (summary.os, "macOS 14.4 (23E214)");
    EXPECT_EQ (summary.exception, "EXC_BAD_ACCESS (SIGSEGV)");
    // Only the module's frame is kept; the libsystem frame is dropped. The kept line stays as
    // written, with its line feed.
    EXPECT_EQ (summary.frames, "0   HUSHWARDEN.so         0x000000010a7 resonance + 12\n");
    // A report with no frame naming the module is invalid.
    EXPECT_FALSE (summariseCrashText ("nothing of ours", module).valid);

    // Forty matching frame lines go in, and the frames field is capped at 25 lines.
    juce::String many = "Process: h\n";
    for (int i = 0; i < 40; ++i)
        many << i << " HUSHWARDEN.so 0x" << i << "\n";
    EXPECT_EQ (juce::StringArray::fromLines (summariseCrashText (many, module).frames.trimEnd()).size(), 25);
}

TEST_F (CrashReports, JsonSummaryUsesTheFirstTriggeredThread)
{
    // Thirty frames are generated in the triggered thread, so the 25-line cap applies here too.
    const auto summary = summariseIpsReport (ipsText (ipsBody (30)), module);
    EXPECT_TRUE (summary.valid);
    EXPECT_EQ (summary.os, "macOS 14.4 (23E214)");
    EXPECT_EQ (summary.host, "Host");
    EXPECT_EQ (summary.arch, "ARM-64");
    EXPECT_EQ (summary.exception, "EXC_CRASH (SIGABRT)");
    const auto lines = juce::StringArray::fromLines (summary.frames.trimEnd());
    ASSERT_EQ (lines.size(), 25);
    // JSON frame lines read "index  image  +offset". When a frame has a symbol, the symbol takes
    // the offset's place, as in the next line.
    EXPECT_EQ (lines[0], "0  HUSHWARDEN.so  +1000");
    EXPECT_EQ (lines[1], "1  libc  process");

    // The header's system name is optional; an image index out of range names no image.
    const auto noHeader =
        summariseIpsReport ("{}\n" + ipsBody (1).replace ("\"imageIndex\":0", "\"imageIndex\":7"), module);
    EXPECT_EQ (noHeader.os, "macOS 14");
    EXPECT_FALSE (noHeader.valid);
    // Without a header line before it, even a well-formed body gives no valid summary.
    EXPECT_FALSE (summariseIpsReport (ipsBody (3), module).valid) << "no line feed";

    // A second part that is not JSON is read as a text report.
    const auto fallback = summariseIpsReport ("{\"os_version\":\"x\"}\n" + crashText ("Text Host", 3), module);
    EXPECT_TRUE (fallback.valid);
    EXPECT_EQ (fallback.host, "Text Host");
}

TEST_F (CrashReports, AtMostThreeNewReportsPerRunEachOnce)
{
    server.setRoute ("/crash/hushwarden", textRoute (200, "{\"ok\":true}"));
    // Four text reports with distinct seeds, so four distinct digests.
    for (int i = 0; i < 4; ++i)
        addReport ("r" + juce::String (i) + ".crash", crashText ("Host", i));
    addReport ("r.ips", ipsText (ipsBody (2)));
    // Names another plug-in, so it is never sent.
    addReport ("other.crash", "Process: h\n0 OtherPlugin.so 0x1\n");
    // Over 4 MiB of padding. The totals below count only five sent reports, so this one is skipped
    // like the malformed and old ones.
    addReport ("big.crash", crashText ("Host", 99) + juce::String::repeatedString ("x", 4 * 1024 * 1024));
    const auto malformed = crashText ("Host", 97).toStdString() + "\xff\xfe";  // not UTF-8: skipped
    reports.getChildFile ("bad.crash").replaceWithData (malformed.data(), malformed.size());
    // Fifteen days old. It is skipped by age, since the totals leave no room for it.
    addReport ("old.crash", crashText ("Host", 98))
        .setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (15));

    // Five reports qualify: three go in the first pass, the remaining two in the second, and none
    // in the third. That shows both the per-run cap and that each report is sent once.
    EXPECT_EQ (run(), 3);
    EXPECT_EQ (server.countOf ("POST", "/crash/hushwarden"), 3);
    EXPECT_EQ (run(), 2);
    EXPECT_EQ (server.countOf ("POST", "/crash/hushwarden"), 5);
    EXPECT_EQ (run(), 0);
    EXPECT_EQ (sentLines().size(), 5);
    // Each digest line in the sent list ends in CRLF.
    EXPECT_TRUE (telemetryFolder().getChildFile ("sent.txt").loadFileAsString().endsWith ("\r\n"));

    // The first posted is the JSON report; its body keeps the key order and names its digest.
    const auto first = server.requests()[0];
    EXPECT_EQ (first.headers["Content-Type"], "application/json");
    const auto body = juce::JSON::parse (first.body);
    ASSERT_TRUE (body.isObject());
    juce::StringArray keys;
    for (const auto& p : body.getDynamicObject()->getProperties())
        keys.add (p.name.toString());
    // Key order in the posted object is fixed, with the digest last under "sig".
    EXPECT_EQ (keys.joinIntoString (","), "version,os,host,arch,exception,frames,sig");
    EXPECT_EQ (body["version"].toString(), "1.0.3");
    EXPECT_EQ (body["exception"].toString(), "EXC_CRASH (SIGABRT)");
    const auto text = reports.getChildFile ("r.ips").loadFileAsString();
    // The digest is the SHA-256 hex of the file's UTF-8 bytes.
    EXPECT_EQ (body["sig"].toString(), sha256Hex (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    EXPECT_TRUE (sentLines().contains (body["sig"].toString()));

    // A sent report under another name is not sent again.
    reports.getChildFile ("r0.crash").moveFileTo (reports.getChildFile ("renamed.crash"));
    EXPECT_EQ (run(), 0);
    EXPECT_EQ (server.countOf ("POST", "/crash/hushwarden"), 5);
}

TEST_F (CrashReports, OnlyAQuotedOkTrueAcknowledges)
{
    addReport ("a.crash", crashText ("Host", 1));
    // None of these acknowledge: a bare word, a JSON string, false, the string "true", the number
    // 1, an array holding the object, single quotes, and an unclosed object.
    const juce::String answers[] = { "ok",         "\"ok\"",          "{\"ok\":false}", "{\"ok\":\"true\"}",
                                     "{\"ok\":1}", "[{\"ok\":true}]", "{'ok':true}",    "{\"ok\":true" };
    int posts = 0;
    for (const auto& answer : answers)
    {
        server.setRoute ("/crash/hushwarden", textRoute (200, answer));
        // Each answer still costs one post. The sent list stays empty, so the same report goes out
        // again on the next pass.
        EXPECT_EQ (run(), 0) << answer;
        EXPECT_EQ (server.countOf ("POST", "/crash/hushwarden"), ++posts);
        EXPECT_TRUE (sentLines().isEmpty()) << answer;
    }
    // Whitespace around the object and extra keys next to "ok": true are accepted.
    server.setRoute ("/crash/hushwarden", textRoute (200, " {\"ok\": true, \"id\": 3} "));
    EXPECT_EQ (run(), 1);
    EXPECT_EQ (sentLines().size(), 1);
}

TEST_F (CrashReports, SendingStartsOnlyWithConsent)
{
    server.setRoute ("/crash/hushwarden", textRoute (200, "{\"ok\":true}"));
    // The frame names the running test executable's file name. The post count below shows
    // maybeSend matched it as the module.
    const auto executableModule = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    addReport ("a.crash", "Process: h\n0 " + executableModule + " 0x1 f\n");

    telemetryFolder().createDirectory();
    // "yes" is not consent, so maybeSend starts nothing.
    telemetryFolder().getChildFile ("consent.txt").replaceWithText ("yes");
    UnitTelemetry::maybeSend ("hushwarden", "HUSHWARDEN", "1.0.3");
    EXPECT_FALSE (UnitTelemetry::isSending());

    telemetryFolder().getChildFile ("consent.txt").replaceWithText ("1\r\n", false, false, nullptr);
    UnitTelemetry::maybeSend ("hushwarden", "HUSHWARDEN", "1.0.3");
    // Sending runs in the background. The message loop is pumped until isSending turns false, and
    // the test stops if that never happens.
    ASSERT_TRUE (Wembrix::Testing::dispatchUntil ([] { return ! UnitTelemetry::isSending(); }));
    EXPECT_EQ (server.countOf ("POST", "/crash/hushwarden"), 1);
    EXPECT_EQ (sentLines().size(), 1);
}
