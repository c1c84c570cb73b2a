// Meter bar placement in the column and its split into two grid-snapped channel columns.
#include "picture/MeterBarGeometry.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using Rect = juce::Rectangle<float>;

TEST (MeterBarGeometry, BarsSitAt26And70UnitsFromTheColumnEdge)
{
    // At design size c is 12, so one unit is one pixel.
    const Rect column { 1080.0f, 62.0f, 96.0f, 544.0f };
    EXPECT_EQ (meterBarRect (column, 12.0f, false), (Rect { 1097.0f, 82.0f, 18.0f, 462.0f }));
    EXPECT_EQ (meterBarRect (column, 12.0f, true), (Rect { 1141.0f, 82.0f, 18.0f, 462.0f }));
    // Twice the size: everything doubles.
    EXPECT_EQ (meterBarRect (column * 2.0f, 24.0f, true), (Rect { 2282.0f, 164.0f, 36.0f, 924.0f }));
    // A column too short for a bar still gets one pixel of height.
    EXPECT_EQ (meterBarRect ({ 0.0f, 0.0f, 96.0f, 50.0f }, 12.0f, false).getHeight(), 1.0f);
}

TEST (MeterBarGeometry, SplitSnapsToWholeCells)
{
    // Both columns keep the bar's top and height; only x and the common width are checked.
    const struct
    {
        const char* name;
        Rect bar;
        float scale, c, firstX, secondX, width;
    } cases[] = {
        // Two physical pixels a cell at scale 2: a one-cell gap of 2 px, equal 4-cell columns.
        { "scale 2", { 10.0f, 5.0f, 9.0f, 100.0f }, 2.0f, 10.0f, 10.0f, 15.0f, 4.0f },
        // At scale 1 a c of 24 widens the gap to two pixels.
        { "wide gap", { 0.0f, 0.0f, 18.0f, 40.0f }, 1.0f, 24.0f, 0.0f, 10.0f, 8.0f },
        // Halves round to even: 2.5 cells -> 2, 5.5 -> 6.
        { "halves to even", { 2.5f, 0.0f, 3.0f, 10.0f }, 1.0f, 10.0f, 2.0f, 4.0f, 1.0f },
        // Too narrow for two: each column stays one cell wide.
        { "narrow", { 3.0f, 0.0f, 1.0f, 10.0f }, 1.0f, 10.0f, 3.0f, 5.0f, 1.0f },
        // Scale 1.5 rounds to 2 px a cell, 4/3 logical px.
        { "fractional scale", { 0.0f, 0.0f, 12.0f, 10.0f }, 1.5f, 10.0f, 0.0f, 20.0f / 3.0f, 16.0f / 3.0f },
    };
    for (const auto& c : cases)
    {
        Rect first, second;
        splitMeterBar (c.bar, c.scale, c.c, first, second);
        EXPECT_EQ (first, c.bar.withX (c.firstX).withWidth (c.width)) << c.name;
        EXPECT_EQ (second, c.bar.withX (c.secondX).withWidth (c.width)) << c.name;
    }
}
