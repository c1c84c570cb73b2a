// The layout's background plates on the 1200-unit design canvas.
#include "look/BackgroundPanels.h"

namespace Wembrix::UI
{
namespace
{
struct PlateRow
{
    float x, y, width, height, radius, shade, line;
};

constexpr PlateRow plates[] = {
    { 24, 62, 1044, 544, 18, 0.3f, 0 },  // picture
    { 1080, 62, 96, 544, 16, 0, 0 },  // meter column
    { 24, 618, 188, 78, 16, 0, 0 },  // strip panels
    { 224, 618, 596, 78, 18, 0, 0.2f }, { 832, 618, 344, 78, 16, 0, 0 },
    { 440, 12, 320, 36, 12, 0, 0 },  // preset name field
    { 112, 14, 156, 34, 12, 0, 0 },  // A/B group
    { 1132, 14, 44, 34, 12, 0, 0 },  // settings button
    { 1076, 14, 44, 34, 12, 0, 0 },  // freeze button
};
constexpr PlateRow extraRow { 24, 708, 1152, 52, 16, 0, 0 };
}  // namespace

std::vector<BackgroundPanel> backgroundPanels (int width, bool withExtraRow)
{
    const float u = (float) width / 1200.0f;
    std::vector<BackgroundPanel> panels;
    panels.reserve (10);
    const auto add = [&] (const PlateRow& p) {
        panels.push_back ({ p.x * u, p.y * u, p.width * u, p.height * u, p.radius * u, p.shade, p.line });
    };
    for (const auto& p : plates)
        add (p);
    if (withExtraRow)
        add (extraRow);
    return panels;
}
}  // namespace Wembrix::UI
