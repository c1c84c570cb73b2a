// One paint's reading of the loudness meter.
#include "picture/MeterReading.h"

namespace Wembrix::UI
{
MeterReading readMeter (LoudnessMeter& meter, bool mono, bool takePeaks)
{
    MeterReading r;
    r.peakDb = meter.peakDb();
    r.peakDbLeft = meter.peakDbLeft();
    r.peakDbRight = meter.peakDbRight();
    r.rmsDb = meter.rmsDb();
    r.rmsDbLeft = meter.rmsDbLeft();
    // With mono the right RMS is a copy of the left, so both halves read the same.
    r.rmsDbRight = mono ? r.rmsDbLeft : meter.rmsDbRight();
    r.momentary = meter.momentaryLufs;
    r.shortTerm = meter.shortTermLufs;
    r.integrated = meter.integratedLufs;
    r.clipHoldLeft = meter.clipHoldLeft;
    r.clipHoldRight = meter.clipHoldRight;
    r.clipLatched = meter.clipLatched;
    r.maxSinceClear = meter.maxSinceClear;
    if (takePeaks)
    {
        // The exchange resets the meter's running maxima, so the next taking paint sees only peaks
        // that arrived after this one. Relaxed order ties the exchange to none of the other fields
        // read here. Without takePeaks both fields stay 0.
        r.peakSincePaintLeft = meter.maxSincePaintLeft.exchange (0.0f, std::memory_order_relaxed);
        r.peakSincePaintRight = meter.maxSincePaintRight.exchange (0.0f, std::memory_order_relaxed);
    }
    return r;
}

float modeLoudness (const MeterReading& reading)
{
    // Mode 0 and any unknown mode fall to integrated.
    switch (reading.mode)
    {
        case 1: return reading.shortTerm;
        case 2: return reading.momentary;
        default: return reading.integrated;
    }
}
}  // namespace Wembrix::UI
