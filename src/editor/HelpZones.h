// The walk from a point of the editor to the help of the zone under it: the sheet rows or browser
// links while a sheet is open, else the header, the band card, the strip, the band-limit hint, the
// band handles, the wordmark, the meter column and the picture, in that order; the first zone
// that holds the point decides (some answer with no text and end the walk). A pure function of
// the editor's state; message thread only.
#pragma once

#include "editor/EditorLayers.h"
#include "editor/HelpTexts.h"

namespace Wembrix::Hushwarden
{
// The help of the zone at p (logical pixels); empty text and key when no zone gives help.
HelpHit helpAt (EditorContext& context, juce::Point<float> p);
}  // namespace Wembrix::Hushwarden
