// The two pixel patterns of the NEEDLE meter bars, both aligned to absolute physical pixels so that
// they never shimmer while a level moves: the checker laid over every bar, and the dotted part
// between a peak-hold tick and the bar below it.
#pragma once

#include "picture/MeterImage.h"

namespace Wembrix::UI
{
// The checker of colour on transparent in k x k blocks (k = max(1, round(scale))) covering area
// with a margin; origin receives the image's first physical pixel.
const juce::Image& meterDotPattern (MeterImage& cache, juce::Point<int>& origin, juce::Rectangle<float> area,
                                    float scale, juce::Colour colour);

// The dot image of the peak parts: physical columns x0..x1 and rows y0..y1 (absolute), one k x k
// block in every 2k x 2k lit in ground blended 60 % toward the gradient's colour at its row, the
// rest ground. The gradient runs from its bottom (proportion 0) to its top.
const juce::Image& meterPeakDots (MeterImage& cache, juce::Rectangle<int> pixels, int k, float scale,
                                  const juce::ColourGradient& gradient, juce::Colour ground);
}  // namespace Wembrix::UI
