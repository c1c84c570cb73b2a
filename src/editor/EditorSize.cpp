// Size rules of the editor window.
#include "editor/EditorSize.h"

#include <cmath>

namespace Wembrix::Hushwarden::EditorSize
{
namespace
{
// Nearest integer with ties to even (the default floating-point rounding mode).
int roundEven (float value) { return (int) std::nearbyint (value); }

// Height per unit of width: 786/1200 = 0.655 tall, 720/1200 = 0.6 short.
float ratio (bool tall) { return (float) (tall ? tallHeight : shortHeight) * (1.0f / (float) designWidth); }
}  // namespace

// A stored width of 900 opens at 1000, and 3000 opens at 2800.
int openingWidth (int storedWidth, int storedHeight)
{
    if (storedWidth < minWidth || storedHeight < 1)
        return defaultWidth;
    return storedWidth > maxWidth ? maxWidth : storedWidth;
}

int heightFor (int width, bool tall)
{
    // For example, 1000 wide and tall gives 1000/1200 × 786 = 655.
    return roundEven ((float) width / (float) designWidth * (float) (tall ? tallHeight : shortHeight));
}

Limits limitsFor (bool tall)
{
    const float c = ratio (tall);
    // The aspect ratio is 1/c. Tall gives 1000×655 to 2800×1834; short gives 1000×600 to
    // 2800×1680.
    return { 1.0 / (double) c, minWidth, roundEven ((float) minWidth * c), maxWidth, roundEven ((float) maxWidth * c) };
}

bool isTall (bool rowFlag, int width, int height)
{
    // One pixel of slack absorbs rounding: a 1000-wide window counts as tall from a height of 654.
    return rowFlag && (double) height >= (double) width * tallHeight / designWidth - 1.0;
}
}  // namespace Wembrix::Hushwarden::EditorSize
