// The two overlay sheets in the whole editor at two widths, and the report form and a browser
// search with a delete question at 1200, written as PNGs under the build folder to be looked at.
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
        const auto settings = snapshotEditor (processor, width, 30, {},
                                              [] (HushwardenEditor& editor) { editor.openOverlay (overlaySettings); });
        writeSnapshot (settings, "sheet-settings-" + juce::String (width), "editor-snapshots");
        const auto browser = snapshotEditor (processor, width, 30, {},
                                             [] (HushwardenEditor& editor) { editor.openOverlay (overlayBrowser); });
        writeSnapshot (browser, "sheet-browser-" + juce::String (width), "editor-snapshots");
    }
}

TEST (SheetSnapshot, ReportFormAndABrowserSearchWithADeleteQuestion)
{
    HushwardenProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const auto form = snapshotEditor (processor, 1200, 30, {},
                                      [] (HushwardenEditor& editor)
                                      {
                                          editor.openOverlay (overlaySettings);
                                          editor.openReportForm();
                                          editor.getReportBox().setText ("the picture froze after a preset load");
                                      });
    writeSnapshot (form, "sheet-report-1200", "editor-snapshots");
    // The box is shown once the page is in place: its text is drawn inside the panel.
    int lit = 0;
    for (int y = 128; y < 156; ++y)
        for (int x = 292; x < 800; ++x)
            lit += form.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT (lit, 300);

    const auto search = snapshotEditor (processor, 1200, 30, {},
                                        [] (HushwardenEditor& editor)
                                        {
                                            editor.openOverlay (overlayBrowser);
                                            auto& browser = editor.getBrowser();
                                            browser.browserTyping = true;
                                            browser.setPresetSearch ("piano");
                                            browser.armDelete();
                                        });
    writeSnapshot (search, "sheet-browser-search-1200", "editor-snapshots");
}
