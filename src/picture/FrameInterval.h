// The interval between new rows or frames as the picture and the editor's clocks estimate it.
#pragma once

namespace Wembrix::Hushwarden
{
// Keeps interval as a slowly falling maximum of the gaps between new rows or frames: when
// 0 < previous < now, interval := min(max(0.98 x interval, now - previous), 200), which is returned;
// otherwise nothing changes and 0 is returned.
double trackFrameInterval (double& interval, double previous, double now);
}  // namespace Wembrix::Hushwarden
