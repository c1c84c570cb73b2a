// A private interface of the plug-in's audio processor component through which our own
// command-line host learns whether the plug-in took a state it was handed: JUCE's VST3 wrapper
// answers every setState with success. Other hosts never ask for it.
#pragma once

#include <pluginterfaces/base/funknown.h>

namespace Wembrix::Plugin
{
inline constexpr Steinberg::TUID stateVerdictIid = INLINE_UID (0x74213de5, 0x5ab045d0, 0xb9ec540e, 0x1b219630);

class IStateVerdict : public Steinberg::FUnknown
{
public:
    // *loads receives how many state texts the processor has been handed so far; reason receives
    // why the last one was refused, as zero-terminated UTF-8 cut to capacity bytes, empty when it
    // was applied.
    virtual Steinberg::tresult PLUGIN_API lastStateVerdict (Steinberg::int32* loads, Steinberg::char8* reason,
                                                            Steinberg::int32 capacity) = 0;
};
}  // namespace Wembrix::Plugin
