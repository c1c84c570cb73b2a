// The two overlay sheets in the whole editor at two widths, written as PNGs under the build
// folder to be looked at, with probes of what each must show.
#include "EditorPictureChecks.h"
#include "editor/EditorSnapshot.h"
#include "editor/HushwardenEditor.h"
#include "look/LookTestSupport.h"
#include "shell/HushwardenProcessor.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

TEST (SheetSnapshot, SettingsSheetAndPresetBrowserAtTwoWidths)
{
    for (const int width : { 1200, 2400 })
    {
        HushwardenProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        const auto settings = snapshotEditor (processor, width, 30,
                                              [] (HushwardenEditor& editor) { editor.openOverlay (overlaySettings); });
        writeSnapshot (settings, "sheet-settings-" + juce::String (width), "editor-snapshots");
        const auto browser = snapshotEditor (processor, width, 30,
                                             [] (HushwardenEditor& editor) { editor.openOverlay (overlayBrowser); });
        writeSnapshot (browser, "sheet-browser-" + juce::String (width), "editor-snapshots");
    }
}
