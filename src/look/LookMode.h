// Which of the editor's two looks is drawn: the process-wide picture drawing mode, set by the
// hidden picture switch, and the test every painter makes at each paint.
#pragma once

namespace Wembrix::UI
{
constexpr int pictureModeDome = 0;
constexpr int pictureModeNeedle = 1;

// Process-wide; written only where an editor reads the picture switch, read on the message thread.
inline int pictureMode = pictureModeNeedle;

// True while the skin16 look (NEEDLE) is active; DOME draws the old look.
inline bool isSkin16() { return pictureMode == pictureModeNeedle; }
}  // namespace Wembrix::UI
