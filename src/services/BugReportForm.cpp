// Report form sending and result.
#include "services/BugReportForm.h"

#include "services/ServiceTasks.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Wembrix::Standalone
{
// Delegates to the injectable constructor with the real upload and a lambda that puts the text on
// the system clipboard.
BugReportForm::BugReportForm()
    : BugReportForm (postBugReport, [] (const juce::String& t) { juce::SystemClipboard::copyTextToClipboard (t); })
{
}

BugReportForm::BugReportForm (Poster p, Clipboard c) : poster (std::move (p)), clipboard (std::move (c)) {}

BugReportForm::~BugReportForm() = default;

void BugReportForm::changed()
{
    if (onChange)
        onChange();
}

void BugReportForm::sendBug (const BugReport& report)
{
    // sending stays true from here until showBugReportResult clears it, so a second press during
    // an upload does nothing.
    if (sending)
        return;
    // Text made only of white space counts as empty: the user gets the prompt and no send starts.
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
    {
        statusText = "write what happened first.";
        changed();
        return;
    }

    sending = true;
    // The sent text is kept apart from text so that the clipboard fallback copies exactly what was
    // sent, even if the box is edited during the upload.
    sentText = trimmed;
    statusText = "sending.";
    sendCaption = "sending";
    changed();

    // The task shares nothing with the form but a weak reference, used back on the message thread.
    const juce::WeakReference<BugReportForm> form (this);
    // The lambda captures the report, the text and a copy of the poster by value, so the
    // background task reads none of the form's members.
    const bool started = ServiceTasks::launch ("wembrix-report",
                                               [form, report, trimmed, post = poster] (TaskContext& task)
                                               {
                                                   auto answered = report;
                                                   answered.id = post (report, trimmed, task.canceller());
                                                   // When the task is asked to stop, no result is
                                                   // handed back to the form.
                                                   if (task.shouldStop())
                                                       return;
                                                   juce::MessageManager::callAsync (
                                                       [form, answered]
                                                       {
                                                           // The weak reference is null once the form is
                                                           // destroyed, so a late answer is dropped instead of
                                                           // reaching a deleted object.
                                                           if (auto* f = form.get())
                                                               f->showBugReportResult (answered);
                                                       });
                                               });
    // If the task could not start, the report still has id 0, so the clipboard branch runs at once
    // on this thread.
    if (! started)
        showBugReportResult (report);
}

void BugReportForm::showBugReportResult (const BugReport& report)
{
    sending = false;
    // Any id of 0 or below takes the fallback: the full report text goes to the clipboard and the
    // user's text is kept.
    if (report.id <= 0)
    {
        clipboard (bugReportText (report, sentText));
        statusText = "no answer from the server. the whole report is on your clipboard.";
        sendCaption = "on the clipboard";
    }
    else
    {
        lastBugId = report.id;
        statusText = "sent as " + report.unit + " bug #" + juce::String (report.id) + ".";
        sendCaption = "sent #" + juce::String (report.id);
        // The box is cleared only after a successful send, so a failed send never loses what the
        // user wrote.
        text.clear();
    }
    changed();
}
}  // namespace Wembrix::Standalone
