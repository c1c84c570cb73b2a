// The sending side of the settings sheet's report form: the status the form shows, the send, and
// the answer's hand-back on the message thread. The editor owns one, binds its text box to `text`
// and repaints on `onChange`; the upload and the clipboard are replaceable for tests.
#pragma once

#include "services/BugReport.h"

#include <functional>

namespace Wembrix::Standalone
{
class BugReportForm
{
public:
    using Poster = std::function<int (const BugReport&, const juce::String& text, StreamCanceller&)>;
    using Clipboard = std::function<void (const juce::String&)>;

    BugReportForm();  // posts to the service host, copies to the system clipboard
    BugReportForm (Poster poster, Clipboard clipboard);
    ~BugReportForm();

    juce::String text;  // the report box
    juce::String statusText;  // "sending.", "sent as ... bug #41.", the clipboard sentence
    juce::String sendCaption { "-" };  // "sending", "sent #41", "on the clipboard"
    bool sending = false;
    int32_t lastBugId = 0;
    std::function<void()> onChange;

    // Message thread. Sends the trimmed text with the report on a background task; an empty text
    // asks for one; while a send runs, nothing happens.
    void sendBug (const BugReport& report);

    // Message thread: the answer (the report with its id, 0 when there was none).
    void showBugReportResult (const BugReport& report);

private:
    Poster poster;
    Clipboard clipboard;
    juce::String sentText;  // the text of the send under way

    void changed();

    JUCE_DECLARE_WEAK_REFERENCEABLE (BugReportForm)
    JUCE_DECLARE_NON_COPYABLE (BugReportForm)
};
}  // namespace Wembrix::Standalone
