// What the editor asks of its neighbours outside the processor: the factory preset install, the
// hidden picture switch, the crash-report consent, the paint statistics and the system's browser. Each is a call the
// editor makes at a fixed point of its life; defaultEditorServices wires the ones that exist, and
// tests replace them.
#pragma once

#include "presets/PresetBrowser.h"
#include "services/BugReportForm.h"
#include "services/ServiceSettings.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace Wembrix::Hushwarden
{
class HushwardenEditor;
class HushwardenProcessor;

struct EditorServices
{
    // Installs or refreshes the factory preset files when the bank stamp differs. Writes files, so
    // it runs from a frame tick after the first paint, once per editor.
    std::function<void (HushwardenEditor& editor)> ensureFactoryBankStamp;
    // Reads the picture switch file in the home folder and sets the process-wide picture mode;
    // once per editor, at construction.
    std::function<void (const juce::File& home)> readPictureSwitch;
    // The crash-report consent, read once at construction.
    std::function<bool()> telemetryConsentGiven;
    // At the end of every paint, after the editor's paint cost took the duration (ms): the
    // statistics read the editor's clock, divider, paint-request counts and drag state, and reset
    // its count of drag events.
    std::function<void (HushwardenEditor& editor, double paintMs)> logPaintStats;
    // When the editor is shown or hidden, with the visible-editor count after the change.
    std::function<void (HushwardenEditor& editor, bool shown, int visibleEditors)> logVisibilityChange;

    // The sheets' ways out of the editor: a web page in the default browser, a file shown in the
    // file manager, the update service's action, the preset save dialog (empty: JUCE's native
    // one), and the bug report's upload and clipboard (empty: the real ones).
    std::function<void (const juce::URL& page)> openUrl;
    // The maker's web site: the logo's link, and the update row's way out where this build cannot
    // take an update itself.
    juce::String makerWebAddress = Standalone::makerWebAddress();
    std::function<void (const juce::File& file)> revealFile;
    std::function<void (HushwardenProcessor& processor)> requestUpdateRun;
    SaveChooserLauncher saveChooser;
    Standalone::BugReportForm::Poster postBugReport;
    Standalone::BugReportForm::Clipboard clipboard;
};

// The picture switch for the look's process-wide UI::pictureMode: what the editor calls as it is
// constructed.
juce::String readPictureSwitch (const juce::File& home);

// The services of this build, with paint statistics of their own for one editor.
EditorServices defaultEditorServices();
}  // namespace Wembrix::Hushwarden
