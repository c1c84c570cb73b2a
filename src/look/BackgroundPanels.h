// The plates of the editor's layout that its background shows under each panel: the picture, the
// meter column, the three strip panels, the header's fields and buttons and the extra row.
#pragma once

#include <vector>

namespace Wembrix::UI
{
struct BackgroundPanel
{
    float x = 0, y = 0, width = 0, height = 0;  // logical pixels
    float radius = 0;  // corner radius, logical pixels
    float shade = 0;  // 0..1, how much the plate darkens what it shows
    float line = 0;  // intensity of a line band under the top edge; 0 for none
};

// The plates for an editor width (logical pixels), in drawing order; the extra row only when
// withExtraRow. Pure.
std::vector<BackgroundPanel> backgroundPanels (int width, bool withExtraRow);
}  // namespace Wembrix::UI
