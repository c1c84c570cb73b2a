// The editor's size rules on its 1200-unit design canvas: the opening width from the processor's
// stored size, the height for a width in the tall and short layouts, and the resize limits.
#pragma once

namespace Wembrix::Hushwarden::EditorSize
{
constexpr int designWidth = 1200;
constexpr int tallHeight = 786;  // design units, with the strip's "TIME & LIMITS" row
constexpr int shortHeight = 720;
constexpr int minWidth = 1000;
constexpr int maxWidth = 2800;
constexpr int defaultWidth = 1000;

// The width a new editor opens at: the stored width when it is at least the minimum (and the
// stored height at least 1), else the default. A stored width beyond the maximum opens at the
// maximum, so a corrupt state cannot ask for a gigantic window and images.
int openingWidth (int storedWidth, int storedHeight);

// width / 1200 x (786 or 720) in single precision, rounded to the nearest integer, ties to even.
int heightFor (int width, bool tall);

struct Limits
{
    double aspectRatio;  // width / height
    int minWidth, minHeight, maxWidth, maxHeight;
};

// The fixed ratio and the limits of the tall (786-unit) or short (720-unit) layout.
Limits limitsFor (bool tall);

// The window has its full tall height: the row flag is set and height >= width x 786/1200 - 1.
bool isTall (bool rowFlag, int width, int height);
}  // namespace Wembrix::Hushwarden::EditorSize
