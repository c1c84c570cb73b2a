// The JSON object of one EQ band, as the rack state stores it.
#pragma once

#include "units/CorvaneEqBand.h"

#include <juce_core/juce_core.h>

namespace Wembrix::DSP
{
// A new JSON object for the band; never fails.
juce::var writeEqBand (const CorvaneEQ::Band& band);
// A complete record from whatever the value holds, starting from the defaults; never fails.
CorvaneEQ::Band readEqBand (const juce::var& object);
}  // namespace Wembrix::DSP
