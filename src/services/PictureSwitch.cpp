// The picture switch file.
#include "services/PictureSwitch.h"

#include "look/LookMode.h"
#include "services/WordSwitch.h"

namespace Wembrix::Hushwarden
{
juce::String readPictureSwitch (const juce::File& home, int& pictureMode)
{
    static constexpr WordChoice words[] = { { "needle", UI::pictureModeNeedle }, { "dome", UI::pictureModeDome } };
    return readWordSwitch (
        home, { "picture", "drawing mode", "picture switch", words }, [&pictureMode] (int mode) { pictureMode = mode; },
        [&pictureMode] {
            return juce::String ("drawing mode: ") + (pictureMode == UI::pictureModeDome ? "DOME" : "NEEDLE (default)");
        });
}

juce::String readPictureSwitch (const juce::File& home) { return readPictureSwitch (home, UI::pictureMode); }
}  // namespace Wembrix::Hushwarden
