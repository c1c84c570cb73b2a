// Background plates as a table in design units.
#include "look/BackgroundPanels.h"

#include <array>
#include <cstddef>

namespace Wembrix::UI
{
namespace
{
constexpr std::array<BackgroundPanel, 10> designPanels { {
    { 24, 62, 1044, 544, 18, 0.3f, 0 },  // picture
    { 1080, 62, 96, 544, 16, 0, 0 },  // meter column
    { 24, 618, 188, 78, 16, 0, 0 },  // strip panels
    { 224, 618, 596, 78, 18, 0, 0.2f },
    { 832, 618, 344, 78, 16, 0, 0 },
    { 440, 12, 320, 36, 12, 0, 0 },  // preset name field
    { 112, 14, 156, 34, 12, 0, 0 },  // A/B group
    { 1132, 14, 44, 34, 12, 0, 0 },  // settings button
    { 1076, 14, 44, 34, 12, 0, 0 },  // freeze button
    { 24, 708, 1152, 52, 16, 0, 0 },  // extra row
} };
}  // namespace

std::vector<BackgroundPanel> backgroundPanels (int width, bool withExtraRow)
{
    const float d = (float) width / 1200.0f;
    std::vector<BackgroundPanel> panels;
    const std::size_t count = withExtraRow ? 10 : 9;
    panels.reserve (count);
    for (std::size_t i = 0; i < count; ++i)
    {
        auto p = designPanels[i];
        p.x *= d;
        p.y *= d;
        p.width *= d;
        p.height *= d;
        p.radius *= d;
        panels.push_back (p);
    }
    return panels;
}
}  // namespace Wembrix::UI
