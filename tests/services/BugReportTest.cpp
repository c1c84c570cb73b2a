// The bug report: its body and clipboard text, the upload's answers, and the form's states from
// the send to the answer on the message thread.
#include "services/BugReportForm.h"
#include "services/ServiceHttp.h"
#include "services/ServiceTasks.h"
#include "services/ServiceTestSupport.h"
#include "shell/HushwardenProcessor.h"
#include "shell/WorkBandAccess.h"

using namespace Wembrix;
using namespace Wembrix::Standalone;
using Testing::textRoute;

namespace
{
// The expected clipboard string in ClipboardText is spelled out from these values, so changing one
// means changing that string too; unit is left unset, yet the body and the processor report both
// carry "hushwarden".
BugReport sampleReport()
{
    BugReport r;
    r.version = "1.0.3";
    r.host = "Test Host";
    r.os = "Linux";
    r.cpu = "Some CPU";
    r.sampleRate = 48000.0;
    r.bands = 2;
    return r;
}

// The fixture's server answers the form's uploads, and clipboard collects every string the form
// hands to its copy callback, in order.
class BugReports : public Testing::ServiceTest
{
protected:
    juce::StringArray clipboard;

    std::unique_ptr<BugReportForm> makeForm()
    {
        // The form sends through postBugReport and copies through a lambda that captures this, so
        // the fixture must outlive each form it makes.
        return std::make_unique<BugReportForm> (postBugReport, [this] (const juce::String& t) { clipboard.add (t); });
    }

    // Sends the text and waits for the answer to reach the form.
    void sendAndWait (BugReportForm& form, const juce::String& text)
    {
        // sendBug switches the form into its sending state before it returns; dispatchUntil then
        // runs the message loop until sending clears, and fails if it never does.
        form.text = text;
        form.sendBug (sampleReport());
        EXPECT_TRUE (form.sending);
        EXPECT_EQ (form.statusText, "sending.");
        EXPECT_EQ (form.sendCaption, "sending");
        EXPECT_TRUE (Testing::dispatchUntil ([&] { return ! form.sending; }));
    }
};
}  // namespace

TEST_F (BugReports, BodyIsOneLineInTheKeyOrderWithTheTextCut)
{
    // 5000 characters of text, of which only the first 4000 may reach the body.
    const auto text = juce::String::repeatedString ("abcde", 1000);
    const auto json = bugReportJson (sampleReport(), text);
    EXPECT_FALSE (json.containsAnyOf ("\r\n"));
    const auto parsed = juce::JSON::parse (json);
    ASSERT_TRUE (parsed.isObject());
    juce::StringArray keys;
    // The parsed object keeps the body's key order, so the joined names check the order as well as
    // the set.
    for (const auto& p : parsed.getDynamicObject()->getProperties())
        keys.add (p.name.toString());
    EXPECT_EQ (keys.joinIntoString (","), "unit,version,host,os,cpu,sampleRate,bands,text");
    EXPECT_EQ (parsed["unit"].toString(), "hushwarden");
    EXPECT_EQ ((double) parsed["sampleRate"], 48000.0);
    EXPECT_EQ ((int) parsed["bands"], 2);
    EXPECT_EQ (parsed["text"].toString(), text.substring (0, 4000));
}

TEST_F (BugReports, ClipboardText)
{
    auto report = sampleReport();
    EXPECT_EQ (bugReportText (report, "it clicks"),
               "WEMBRIX HUSHWARDEN BUG REPORT\nversion: 1.0.3\nhost: Test Host\n"
               "os: Linux\ncpu: Some CPU\nsample rate: 48000\nbands: 2\n\n"
               "it clicks\n");
    // A whole rate prints as 48000 with no decimals, while a fractional one such as 88200.5 keeps
    // its fraction.
    report.sampleRate = 88200.5;
    EXPECT_TRUE (bugReportText (report, "x").contains ("\nsample rate: 88200.5\n"));
    // The clipboard text cuts the user's text at 4000 characters too, then ends with a newline.
    const auto longText = bugReportText (report, juce::String::repeatedString ("y", 5000));
    EXPECT_TRUE (longText.endsWith ("\n" + juce::String::repeatedString ("y", 4000) + "\n"));
}

TEST_F (BugReports, ReportOfTheProcessorCountsBandsInUse)
{
    Hushwarden::HushwardenProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 256);
    auto& rack = processor.getRack();
    // Every band is cleared to 0 Hz first, so the count starts at 0; then bands 1 and 4 count and
    // band 5 at -20 Hz does not, giving 2, and band 4's negative weight does not stop it counting.
    for (int band = 0; band < DSP::workBandCount; ++band)
        DSP::setWorkBand (rack, 0, band, 0.0f, 0.0f);
    EXPECT_EQ (bugReportFor (processor).bands, 0);
    DSP::setWorkBand (rack, 0, 1, 1000.0f, 1.0f);
    DSP::setWorkBand (rack, 0, 4, 250.0f, -0.5f);
    DSP::setWorkBand (rack, 0, 5, -20.0f, 1.0f);
    const auto report = bugReportFor (processor);
    EXPECT_EQ (report.bands, 2);
    EXPECT_EQ (report.sampleRate, 44100.0);
    EXPECT_EQ (report.unit, "hushwarden");
    EXPECT_EQ (report.version, "1.0.3");
    EXPECT_EQ (report.os, juce::SystemStats::getOperatingSystemName());
}

TEST_F (BugReports, UploadAnswers)
{
    struct Case
    {
        int status;
        const char* answer;
        int id;
    };
    // An id is taken only from a 2xx answer whose id is a positive whole number; zero, negatives,
    // strings, fractions, 1e12, non-JSON, empty bodies and error statuses all give 0.
    const Case cases[] = {
        { 200, "{\"id\":41}", 41 },
        { 201, "{\"id\": 7, \"ok\": true}", 7 },
        { 200, "{\"id\":0}", 0 },
        { 200, "{\"id\":-3}", 0 },
        { 500, "{\"id\":41}", 0 },
        { 200, "{\"id\":\"41\"}", 0 },
        { 200, "{\"id\":41.5}", 0 },
        { 200, "{\"id\":1e12}", 0 },
        { 200, "id=41", 0 },
        { 200, "", 0 },
        { 404, "", 0 },
    };
    for (const auto& c : cases)
    {
        server.setRoute ("/report/hushwarden", textRoute (c.status, c.answer));
        StreamCanceller canceller;
        EXPECT_EQ (postBugReport (sampleReport(), "text", canceller), c.id) << c.status << " " << c.answer;
    }
    // The last request comes from the 404 case; its body must equal bugReportJson byte for byte.
    const auto last = server.requests().back();
    EXPECT_EQ (last.method, "POST");
    EXPECT_EQ (last.headers["Content-Type"], "application/json");
    EXPECT_EQ (last.body, bugReportJson (sampleReport(), "text"));
}

TEST_F (BugReports, AnsweredReportShowsItsNumberAndEmptiesTheBox)
{
    server.setRoute ("/report/hushwarden", textRoute (200, "{\"id\":41}"));
    auto form = makeForm();
    int changes = 0;
    form->onChange = [&] { ++changes; };
    // Surrounding spaces are trimmed before the upload, as the parsed body shows; onChange fires
    // twice, once at the send and once at the answer.
    sendAndWait (*form, "  it clicks at 96 kHz  ");
    EXPECT_EQ (form->statusText, "sent as hushwarden bug #41.");
    EXPECT_EQ (form->sendCaption, "sent #41");
    EXPECT_EQ (form->lastBugId, 41);
    EXPECT_TRUE (form->text.isEmpty());
    EXPECT_TRUE (clipboard.isEmpty());
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (juce::JSON::parse (server.requests()[0].body)["text"].toString(), "it clicks at 96 kHz");
}

TEST_F (BugReports, UnansweredReportGoesToTheClipboard)
{
    // Each of these answers gives id 0, so the form keeps the user's text and copies the whole
    // report text to the clipboard exactly once.
    for (const auto& answer :
         { textRoute (200, "{\"id\":0}"), textRoute (200, "{\"id\":-3}"), textRoute (500, "{\"id\":41}") })
    {
        server.setRoute ("/report/hushwarden", answer);
        auto form = makeForm();
        clipboard.clear();
        sendAndWait (*form, "it clicks");
        EXPECT_EQ (form->statusText, "no answer from the server. the whole report is on your clipboard.");
        EXPECT_EQ (form->sendCaption, "on the clipboard");
        EXPECT_EQ (form->text, "it clicks");
        ASSERT_EQ (clipboard.size(), 1);
        EXPECT_EQ (clipboard[0], bugReportText (sampleReport(), "it clicks"));
    }
}

TEST_F (BugReports, EmptyTextAndSecondSendSendNothing)
{
    server.setRoute ("/report/hushwarden", textRoute (200, "{\"id\":5}", 800));
    auto form = makeForm();
    // Whitespace-only text counts as empty: the form asks for text, sends nothing and never enters
    // the sending state.
    form->text = "  \n ";
    form->sendBug (sampleReport());
    EXPECT_EQ (form->statusText, "write what happened first.");
    EXPECT_FALSE (form->sending);

    // The second sendBug comes while the first is still sending, so it changes neither status nor
    // request: one POST, and the id is the first answer's.
    form->text = "first";
    form->sendBug (sampleReport());
    form->text = "second";
    form->sendBug (sampleReport());
    EXPECT_EQ (form->statusText, "sending.") << "a send under way keeps its status";
    ASSERT_TRUE (Testing::dispatchUntil ([&] { return ! form->sending; }));
    EXPECT_EQ (form->lastBugId, 5);
    EXPECT_EQ (server.countOf ("POST", "/report/hushwarden"), 1);
}

TEST_F (BugReports, ClosingTheEditorBeforeTheAnswerDropsIt)
{
    // A 500 answer would normally put the report on the clipboard, so an empty clipboard after the
    // form is gone shows the answer was dropped.
    server.setRoute ("/report/hushwarden", textRoute (500, "", 500));
    auto form = makeForm();
    form->text = "it clicks";
    form->sendBug (sampleReport());
    form.reset();
    ASSERT_TRUE (Testing::dispatchUntil ([&] { return server.countOf ("POST", "/report/hushwarden") == 1; }));
    // Once the send's thread has ended, what it handed back waits in the message queue: the loop
    // runs it, and it must drop the answer.
    ASSERT_TRUE (Testing::dispatchUntil ([] { return ServiceTasks::runningCount() == 0; }));
    // Two hundred more milliseconds of the message loop let any queued hand-back run before the
    // clipboard is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_TRUE (clipboard.isEmpty());
}
