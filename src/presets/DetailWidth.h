// Stand-in for the engine's mapping from a detection width back to the SHARPNESS macro, which
// the older bank versions need. Remove this pair once the engine provides `widthToDetail`.
#pragma once

namespace Wembrix::DSP
{
// Width clamped to 0.01..0.9; 0.01 gives 1, 0.237 gives 0.85, 0.9 gives 0.
float widthToDetail (float width);
} // namespace Wembrix::DSP
