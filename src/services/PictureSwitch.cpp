// The picture switch file.
#include "services/PictureSwitch.h"

#include "services/WordSwitch.h"

namespace Wembrix::Hushwarden
{
namespace
{
// The look's drawing modes, UI::pictureModeNeedle and UI::pictureModeDome (the editor, which hands
// the mode to the look, checks that they agree).
constexpr int needleMode = 1;
constexpr int domeMode = 0;
}  // namespace

juce::String readPictureSwitch (const juce::File& home, int& pictureMode)
{
    static constexpr WordChoice words[] = { { "needle", needleMode }, { "dome", domeMode } };
    return readWordSwitch (
        home, { "picture", "drawing mode", "picture switch", words }, [&pictureMode] (int mode) { pictureMode = mode; },
        [&pictureMode]
        { return juce::String ("drawing mode: ") + (pictureMode == domeMode ? "DOME" : "NEEDLE (default)"); });
}
}  // namespace Wembrix::Hushwarden
