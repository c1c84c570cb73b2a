// The BOOMRIG engine's calls into the EQ engine.
#include "units/BoomrigEq.h"

namespace Wembrix::DSP::Boomrig
{
void runEq (CorvaneEQ::Engine&, float*, float*, int, const CorvaneEQ::BandSet&, const std::array<float, 6>&) noexcept {}

void clearEq (CorvaneEQ::Engine&) noexcept {}
}  // namespace Wembrix::DSP::Boomrig
