// The plates of the background art: where the editor's panels lie at one width, with their
// corner radius, how much each darkens what it shows, and the line band under its top edge.
#pragma once

#include <vector>

namespace Wembrix::UI
{
struct BackgroundPanel
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // logical pixels
    float radius = 0.0f;
    float shade = 0.0f;  // 0..1; 1 - shade is the factor at full coverage
    float line = 0.0f;  // intensity of the line band; 0 for none
};

// The picture panel, the meter column, the three strip panels, the preset name field, the A/B
// group, the settings and freeze buttons and, with the extra row, the extra row; in that order.
std::vector<BackgroundPanel> backgroundPanels (int width, bool withExtraRow);
}  // namespace Wembrix::UI
