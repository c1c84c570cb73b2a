// The picture switch file.
#include "services/PictureSwitch.h"

#include "services/WordSwitch.h"

namespace Wembrix::Hushwarden
{
juce::String readPictureSwitch (const juce::File& home, int& pictureMode)
{
    static constexpr WordChoice words[] = { { "needle", 1 }, { "dome", 0 } };
    return readWordSwitch (
        home, { "picture", "drawing mode", "picture switch", words }, [&pictureMode] (int mode) { pictureMode = mode; },
        [&pictureMode] { return juce::String ("drawing mode: ") + (pictureMode == 0 ? "DOME" : "NEEDLE (default)"); });
}
}  // namespace Wembrix::Hushwarden
