// EQ band to JSON and back.
#include "units/EqBandJson.h"

#include "units/JsonValues.h"

#include <cmath>

namespace Wembrix::DSP
{
namespace
{
const char* const targetNames[] = { "STEREO", "MID", "SIDE", "LEFT", "RIGHT" };

}  // namespace

float readFloatProperty (const juce::var& object, const juce::Identifier& key, float fallback)
{
    auto* o = object.getDynamicObject();
    if (o == nullptr || ! o->hasProperty (key))
        return fallback;
    const double v = (double) o->getProperty (key);
    return std::isfinite (v) && std::abs (v) <= 3.4e38 ? (float) v : fallback;
}

juce::var writeEqBand (const CorvaneEQ::Band& band)
{
    auto* o = new juce::DynamicObject();
    auto number = [] (float v) { return std::isfinite (v) ? (double) v : 0.0; };
    o->setProperty ("shape", eqTypeName (band.type));
    o->setProperty ("hz", number (band.hz));
    o->setProperty ("db", number (band.gainDb));
    o->setProperty ("q", number (band.q));
    o->setProperty ("ratio", number (band.ratio));
    o->setProperty ("thr", number (band.thresholdDb));
    o->setProperty ("att", number (band.attackMs));
    o->setProperty ("rel", number (band.releaseMs));
    o->setProperty ("tgt", band.target >= 0 && band.target <= 4 ? targetNames[band.target] : "-");
    if (band.bypass != 0)
        o->setProperty ("byp", true);
    if (band.slope > 0)
        o->setProperty ("slope", band.slope);
    if (band.externalSidechain != 0)
        o->setProperty ("scx", true);
    if (band.adaptive != 0)
        o->setProperty ("adp", true);
    o->setProperty ("range", number (band.rangeDb));
    if (band.modSource != 0)
    {
        o->setProperty ("msrc",
                        band.modSource == 1       ? "LFO 1"
                            : band.modSource == 2 ? "LFO 2"
                            : band.modSource == 3 ? "ENV"
                                                  : "OFF");
        o->setProperty ("mtgt", band.modTarget == 1 ? "FREQ" : band.modTarget == 2 ? "Q" : "GAIN");
        o->setProperty ("mdep", number (band.modDepth));
        if (band.modPhase != 0.0f)
            o->setProperty ("mph", number (band.modPhase));
    }
    return juce::var (o);
}

CorvaneEQ::Band readEqBand (const juce::var& object)
{
    CorvaneEQ::Band band;
    const juce::String shape = object.getProperty ("shape", "OFF").toString();
    band.type = 0;
    for (int t = 0; t <= 18; ++t)
        if (shape == eqTypeName (t))
        {
            band.type = t;
            break;
        }
    band.hz = readFloatProperty (object, "hz", band.hz);
    band.gainDb = readFloatProperty (object, "db", band.gainDb);
    band.q = readFloatProperty (object, "q", band.q);
    band.ratio = readFloatProperty (object, "ratio", band.ratio);
    band.thresholdDb = readFloatProperty (object, "thr", band.thresholdDb);
    band.attackMs = readFloatProperty (object, "att", band.attackMs);
    band.releaseMs = readFloatProperty (object, "rel", band.releaseMs);
    band.bypass = (bool) object.getProperty ("byp", false) ? 1 : 0;
    band.slope = jsonIntProperty (object, "slope", 0);
    band.externalSidechain = (bool) object.getProperty ("scx", false) ? 1 : 0;
    band.adaptive = (bool) object.getProperty ("adp", false) ? 1 : 0;

    const juce::String target = object.getProperty ("tgt", "STEREO").toString();
    band.target = 0;
    for (int t = 0; t < 5; ++t)
        if (target == targetNames[t])
            band.target = t;

    if (auto* o = object.getDynamicObject(); o != nullptr && o->hasProperty ("range"))
        band.rangeDb = readFloatProperty (object, "range", 0.0f);
    else if (band.ratio < 1.0f)
    {
        band.rangeDb = 24.0f;
        band.ratio = 1.0f / band.ratio;  // 0 gives infinity, which the clamp below turns into 20
    }
    else if (band.ratio > 1.0f)
        band.rangeDb = -24.0f;
    band.ratio = band.ratio >= 1.0f ? std::min (band.ratio, 20.0f) : 1.0f;

    band.modSource =
        indexIgnoringCase (object.getProperty ("msrc", "OFF").toString(), { "OFF", "LFO 1", "LFO 2", "ENV" });
    band.modTarget = indexIgnoringCase (object.getProperty ("mtgt", "GAIN").toString(), { "GAIN", "FREQ", "Q" });
    band.modDepth = std::clamp (readFloatProperty (object, "mdep", 0.0f), -1.0f, 1.0f);
    band.modPhase = std::clamp (readFloatProperty (object, "mph", 0.0f), 0.0f, 1.0f);
    return band;
}
}  // namespace Wembrix::DSP
