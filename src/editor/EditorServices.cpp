// The neighbours' services as this build has them: the factory preset install of the editor's
// preset library, the picture switch, the crash-report consent and the paint statistics.
#include "editor/EditorServices.h"

#include "editor/HushwardenEditor.h"
#include "look/LookMode.h"
#include "services/PaintStatistics.h"
#include "services/PictureSwitch.h"
#include "services/UnitTelemetry.h"
#include "services/UnitUpdate.h"
#include "shell/HushwardenProcessor.h"

#include <memory>

namespace Wembrix::Hushwarden
{
// Compilation fails if the needle and dome modes ever take other numbers.
static_assert (UI::pictureModeNeedle == 1 && UI::pictureModeDome == 0, "the picture switch's modes");

// Passes the look's process-wide UI::pictureMode as the mode the switch sets.
juce::String readPictureSwitch (const juce::File& home) { return readPictureSwitch (home, UI::pictureMode); }

// Fills each service this build has. saveChooser, postBugReport and clipboard stay empty.
EditorServices defaultEditorServices()
{
    EditorServices services;
    services.ensureFactoryBankStamp = [] (HushwardenEditor& editor) { editor.getPresets().ensureFactoryBankStamp(); };
    services.telemetryConsentGiven = [] { return Standalone::telemetryConsentGiven(); };
    // The returned string is discarded.
    services.readPictureSwitch = [] (const juce::File& home) { readPictureSwitch (home); };

    services.openUrl = [] (const juce::URL& address) { address.launchInDefaultBrowser(); };

    // Held by shared_ptr, so both statistics lambdas, and every copy of the services, share one
    // statistics object.
    auto statistics = std::make_shared<PaintStatistics>();
    services.logPaintStats = [statistics] (HushwardenEditor& editor, double paintMs)
    {
        auto& divider = editor.getDivider();
        PaintReport report;
        report.frameIntervalMs = editor.getClock().period;
        report.divider = divider.divider;
        report.engaged = divider.divider > 1;
        report.dragKind = editor.getState().drag.kind;
        report.screenBounds = editor.getScreenBounds();
        report.visibleEditors = HushwardenEditor::visibleEditorCount();
        auto& dragEvents = editor.getState().pointer.dragEvents;
        // The tallies are built from the editor's counters and written back after the call, so
        // whatever logPaintStats leaves in them becomes the editor's counts.
        PaintTallies tallies { dragEvents, divider.within1x5, divider.within2x5 };
        statistics->logPaintStats (editor.getClock().currentTime(), paintMs, report, tallies,
                                   editor.getProcessor().hostWriteStats);
        dragEvents = tallies.dragEvents;
        divider.within1x5 = tallies.legacy1x;
        divider.within2x5 = tallies.legacy2x;
    };
    services.logVisibilityChange = [statistics] (HushwardenEditor& editor, bool shown, int visibleEditors) {
        statistics->logVisibilityChange (editor.getClock().currentTime(), shown, editor.getScreenBounds(),
                                         visibleEditors);
    };
    services.revealFile = [] (const juce::File& file) { file.revealToUser(); };
    services.requestUpdateRun = [] (HushwardenProcessor& processor) { Standalone::requestUpdateRun (processor); };
    return services;
}
}  // namespace Wembrix::Hushwarden
