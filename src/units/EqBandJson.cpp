// EQ band to JSON and back.
#include "units/EqBandJson.h"

#include "units/JsonValues.h"
#include "units/StateNames.h"

#include <cmath>

namespace Wembrix::DSP
{
// Flags and slope are written only when set, and the modulation keys only when a source is chosen,
// so readEqBand falls back to its defaults for anything left out; "range" is always written, so
// reading it back takes the stored range instead of deriving one from the ratio.
juce::var writeEqBand (const CorvaneEQ::Band& band)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("shape", eqTypeName (band.type));
    o->setProperty ("hz", jsonNumber (band.hz));
    o->setProperty ("db", jsonNumber (band.gainDb));
    o->setProperty ("q", jsonNumber (band.q));
    o->setProperty ("ratio", jsonNumber (band.ratio));
    o->setProperty ("thr", jsonNumber (band.thresholdDb));
    o->setProperty ("att", jsonNumber (band.attackMs));
    o->setProperty ("rel", jsonNumber (band.releaseMs));
    // A target outside 0..4 is written as "-".
    o->setProperty ("tgt", band.target >= 0 && band.target <= 4 ? bandTargetNames[(size_t) band.target] : "-");
    if (band.bypass != 0)
        o->setProperty ("byp", true);
    if (band.slope > 0)
        o->setProperty ("slope", band.slope);
    if (band.externalSidechain != 0)
        o->setProperty ("scx", true);
    if (band.adaptive != 0)
        o->setProperty ("adp", true);
    o->setProperty ("range", jsonNumber (band.rangeDb));
    if (band.modSource != 0)
    {
        o->setProperty ("msrc", nameOrFirst (modSourceNames, band.modSource));
        o->setProperty ("mtgt", nameOrFirst (modTargetNames, band.modTarget));
        o->setProperty ("mdep", jsonNumber (band.modDepth));
        // A zero phase is left out, and reading gives 0 when the key is absent.
        if (band.modPhase != 0.0f)
            o->setProperty ("mph", jsonNumber (band.modPhase));
    }
    return juce::var (o);
}

CorvaneEQ::Band readEqBand (const juce::var& object)
{
    CorvaneEQ::Band band;
    // The loop takes the first of types 0..18 whose name matches; an unknown or missing shape
    // leaves type 0.
    const juce::String shape = object.getProperty ("shape", "OFF").toString();
    band.type = 0;
    for (int t = 0; t <= 18; ++t)
        if (shape == eqTypeName (t))
        {
            band.type = t;
            break;
        }
    // Each field passes its own default as the fallback, so a missing key keeps the default band
    // value.
    band.hz = jsonFiniteFloatProperty (object, "hz", band.hz);
    band.gainDb = jsonFiniteFloatProperty (object, "db", band.gainDb);
    band.q = jsonFiniteFloatProperty (object, "q", band.q);
    band.ratio = jsonFiniteFloatProperty (object, "ratio", band.ratio);
    band.thresholdDb = jsonFiniteFloatProperty (object, "thr", band.thresholdDb);
    band.attackMs = jsonFiniteFloatProperty (object, "att", band.attackMs);
    band.releaseMs = jsonFiniteFloatProperty (object, "rel", band.releaseMs);
    band.bypass = (bool) object.getProperty ("byp", false) ? 1 : 0;
    band.slope = jsonIntProperty (object, "slope", 0);
    band.externalSidechain = (bool) object.getProperty ("scx", false) ? 1 : 0;
    band.adaptive = (bool) object.getProperty ("adp", false) ? 1 : 0;

    const juce::String target = object.getProperty ("tgt", "STEREO").toString();
    band.target = 0;
    // There is no break, so with duplicate names the last match wins; an unknown name leaves
    // target 0.
    for (int t = 0; t < (int) bandTargetNames.size(); ++t)
        if (target == bandTargetNames[(size_t) t])
            band.target = t;

    // Without a stored range, the ratio decides it. A ratio below 1 is taken as an expander: it is
    // inverted and gets a +24 dB range, which applyRange treats as a boost. For example, 0.5
    // becomes ratio 2 with range 24. A ratio above 1 gets a -24 dB cut, and a ratio of exactly 1
    // keeps the default range.
    if (auto* o = object.getDynamicObject(); o != nullptr && o->hasProperty ("range"))
        band.rangeDb = jsonFiniteFloatProperty (object, "range", 0.0f);
    else if (band.ratio < 1.0f)
    {
        band.rangeDb = 24.0f;
        band.ratio = 1.0f / band.ratio;  // 0 gives infinity, which the clamp below turns into 20
    }
    else if (band.ratio > 1.0f)
        band.rangeDb = -24.0f;
    // Ratios below 1 that are left here (when a range was stored) become 1, and large ones are
    // capped, so 30 becomes 20.
    band.ratio = band.ratio >= 1.0f ? std::min (band.ratio, 20.0f) : 1.0f;

    band.modSource = indexIgnoringCase (object.getProperty ("msrc", "OFF").toString(), modSourceNames);
    band.modTarget = indexIgnoringCase (object.getProperty ("mtgt", "GAIN").toString(), modTargetNames);
    band.modDepth = std::clamp (jsonFiniteFloatProperty (object, "mdep", 0.0f), -1.0f, 1.0f);
    band.modPhase = std::clamp (jsonFiniteFloatProperty (object, "mph", 0.0f), 0.0f, 1.0f);
    return band;
}
}  // namespace Wembrix::DSP
