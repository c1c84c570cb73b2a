// The frame interval estimate.
#include "picture/FrameInterval.h"

#include <algorithm>

namespace Wembrix::Hushwarden
{
double trackFrameInterval (double& interval, double previous, double now)
{
    if (! (previous > 0.0 && previous < now))
        return 0.0;
    // A longer gap takes over at once, a shorter one only lets the estimate shrink: interval 100
    // with gap 50 gives 98, gap 150 gives 150.
    interval = std::min (std::max (0.98 * interval, now - previous), 200.0);
    return interval;
}
}  // namespace Wembrix::Hushwarden
