// An editor on a fake clock with the sheets' services replaced: the bug report's upload (held
// until the test lets it answer) and clipboard, the save dialog, the web page and file manager
// calls and the update action, each recorded. Plus the overlay layer, the message loop pump and
// a press at design units.
#pragma once

#include "EditorTestSupport.h"
#include "editor/OverlaySheets.h"
#include "services/ServiceHttp.h"

#include <atomic>
#include <memory>

namespace Wembrix::Testing
{
// What the fake services saw; shared, so a late answer can still write here after the editor went.
struct SheetCalls
{
    std::atomic<int> posts { 0 };
    std::atomic<int> answerId { 41 };
    juce::WaitableEvent release { true };  // the upload answers once this is signalled
    juce::StringArray clipboard, pages, revealed;
    int updateRuns = 0;
    std::function<void (const juce::File&)> pendingChooser;  // the save dialog's completion
};

inline Hushwarden::EditorServices sheetServices (const std::shared_ptr<SheetCalls>& calls)
{
    Hushwarden::EditorServices services;
    services.postBugReport =
        [calls] (const Standalone::BugReport&, const juce::String&, Standalone::StreamCanceller& canceller)
    {
        ++calls->posts;
        // Held like a slow server, and given up like a real upload when the services stop.
        for (int i = 0; i < 1000 && ! canceller.isCancelled() && ! calls->release.wait (10); ++i)
        {
        }
        return calls->answerId.load();
    };
    services.clipboard = [calls] (const juce::String& text) { calls->clipboard.add (text); };
    services.openUrl = [calls] (const juce::URL& page) { calls->pages.add (page.toString (false)); };
    services.revealFile = [calls] (const juce::File& file) { calls->revealed.add (file.getFullPathName()); };
    services.requestUpdateRun = [calls] (Hushwarden::HushwardenProcessor&) { ++calls->updateRuns; };
    services.saveChooser = [calls] (const Hushwarden::SaveChooserRequest&, std::function<void (const juce::File&)> done)
    { calls->pendingChooser = std::move (done); };
    return services;
}

// Runs the message loop until condition holds (false after timeoutMs; the default minute is only a
// safety net for a condition that never comes).
template <typename Condition>
bool pumpUntil (Condition condition, int timeoutMs = 60000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

struct SheetCallsHolder
{
    std::shared_ptr<SheetCalls> calls = std::make_shared<SheetCalls>();
};

// The rig at 1200 pixels wide, so that one design unit is one pixel.
class SheetRig : private SheetCallsHolder, public EditorRig
{
public:
    using SheetCallsHolder::calls;

    explicit SheetRig (bool showing = true) : EditorRig (showing, sheetServices (calls))
    {
        editor->setSize (1200, 786);
    }

    Hushwarden::OverlaySheets& sheets()
    {
        return dynamic_cast<Hushwarden::OverlaySheets&> (*editor->getLayers().overlay);
    }

    // A press at (x, y) design units of the 1200-wide editor.
    Hushwarden::SheetPress press (float x, float y, int clicks = 1, bool shift = false)
    {
        const float u = (float) editor->getWidth() / 1200.0f;
        return sheets().press ({ x * u, y * u }, clicks, shift);
    }

    // Opens a sheet and paints frames until it has slid in.
    void openAndSettle (int kind)
    {
        editor->openOverlay (kind);
        run (16, 60.0, true);
    }
};
}  // namespace Wembrix::Testing
