// A private interface of the plug-in's audio processor component through which our own
// command-line host draws the editor off screen. The host asks the component for it by its id,
// as for any VST3 interface; other hosts never do.
#pragma once

#include <pluginterfaces/base/funknown.h>

namespace Wembrix::Plugin
{
inline constexpr Steinberg::TUID editorSnapshotIid = INLINE_UID (0x6c1d2a57, 0x3b8e4f0c, 0x9a7d5e21, 0x84c3b6f9);

class IEditorSnapshot : public Steinberg::FUnknown
{
public:
    // Opens the editor off screen at requestedWidth pixels (0: the size the plug-in has stored),
    // lets it tick and paint for frames frames of a 60 Hz display, and copies the last picture
    // (ARGB premultiplied, rows from the top) into pixels when capacity (pixels) is enough. *width
    // and *height receive the picture's size in any case. kResultOk when the picture was copied.
    virtual Steinberg::tresult PLUGIN_API drawEditor (Steinberg::int32 requestedWidth, Steinberg::int32 frames,
                                                      Steinberg::uint32* pixels, Steinberg::int32 capacity,
                                                      Steinberg::int32* width, Steinberg::int32* height) = 0;
};
}  // namespace Wembrix::Plugin
