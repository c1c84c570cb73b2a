// The cut readout and the state line of the NEEDLE picture.
#include "picture/CutReadout.h"

#include "look/SkinText.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
// Measurements at least this many milliseconds older than the newest are dropped from the ring.
constexpr double keepMs = 100.0;
constexpr TweenProfile lightProfile { 160, 130, 2, 2 };
constexpr TweenProfile flipProfile { 140, 140, 2, 2 };
const juce::String deltaWords { "delta // only what it takes" };

// Eases 0 to 1 with zero slope at both ends; smoothstep (0.5) is 0.5.
float smoothstep (float x) { return x * x * (3.0f - 2.0f * x); }

// Above the scale, the text is "> 16k" whatever hz holds; 1250 gives "1.25k", 440.4 gives "440
// hz".
juce::String placeText (float hz, bool above)
{
    if (above)
        return "> 16k";
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 2) + "k";
    return juce::String (std::lround (hz)) + " hz";
}
}  // namespace

// Several paints at one time keep a single entry holding the last measurement, so the ring does
// not fill with duplicates.
void ReadoutRing::add (const ReadoutEntry& entry)
{
    if (count > 0)
    {
        auto& newest = entries[(size_t) ((first + count - 1) % 64)];
        if (newest.time == entry.time)
        {
            newest = entry;
            return;
        }
    }
    // When full, the oldest is dropped first, so the append slot never reaches the oldest live
    // entry.
    if (count == 64)
    {
        first = (first + 1) % 64;
        --count;
    }
    entries[(size_t) ((first + count) % 64)] = entry;
    ++count;
    // The count > 1 test always keeps the new entry; e.g. entries at 0 and 50 ms plus a new one at
    // 120 ms drop 0 (0 <= 20) and keep 50 and 120.
    while (count > 1 && at (0).time <= entry.time - keepMs)
    {
        first = (first + 1) % 64;
        --count;
    }
}

// The >= lets later entries win ties; an empty ring returns the default entry with time -1.
ReadoutEntry deepestRecentCut (const ReadoutRing& ring)
{
    ReadoutEntry kept;
    for (int k = 0; k < ring.count; ++k)
        if (k == 0 || ring.at (k).cut >= kept.cut)
            kept = ring.at (k);
    return kept;
}

juce::String readoutText (float cut, float hz, bool above, bool shown, bool frozen)
{
    auto text = "cut " + juce::String (cut, 1) + " db";
    if (shown)
        text << " // " << placeText (hz, above);
    return frozen ? "frozen // " + text : text;
}

// The delta words stand in for the state only while not bypassed; "A / B" becomes "a // b".
juce::String stateLineText (const juce::String& stateText, bool deltaOn, bool bypassed)
{
    if (deltaOn && ! bypassed)
        return deltaWords;
    return stateText.toLowerCase().replace (" / ", " // ");
}

void CutReadout::paint (juce::Graphics& g, const Inputs& in, ReadoutChannels ch)
{
    const float c = in.width / 100.0f;
    const auto& P = in.plot;
    ring.add ({ in.now, in.cutDb, in.hz, (uint8_t) (in.above ? 1 : 0) });
    const auto pick = deepestRecentCut (ring);
    // Hysteresis: a hidden place appears from 0.5 dB and a shown one stays down to 0.4 dB, so 0.45
    // keeps whatever the last paint chose.
    shown = shown ? pick.cut >= 0.4f : pick.cut >= 0.5f;
    const auto text = readoutText (pick.cut, pick.hz, pick.above != 0, shown, in.frozen);

    const float s = 13.0f * c / 12.0f;
    const float y = P.getY() + c + 0.61f * s - 0.6f * c;
    const int n = text.length();
    // Width is 0.6 s per glyph plus 2c/12 per gap plus one c, at least 24 c; at width 1200 (c 12,
    // s 13) ten glyphs give 78 + 18 + 12 = 108, so 288 applies.
    const float w =
        n == 0 ? 24.0f * c : std::max (24.0f * c, (float) n * 0.6f * s + (float) (n - 1) * 2.0f * c / 12.0f + c);
    const juce::Rectangle<float> area (P.getX(), y, w, 1.2f * c);
    // Lit while frozen, or while the place is shown and the state line is empty or shows the delta
    // words.
    const bool visible = in.frozen || (shown && (in.stateText.isEmpty() || in.deltaOn));

    ch.light.retarget (visible ? 1.0f : 0.0f, in.now, true);
    ch.frozenLine.retarget (in.frozen ? 1.0f : 0.0f, in.now, true);
    const float light = ch.light.valueAt (in.now, lightProfile);
    const float frozenLine = ch.frozenLine.valueAt (in.now, flipProfile);
    // The mix is rounded to steps of 1/64, so small light changes reuse the same colour.
    const float mixAmount = std::round (64.0f * std::clamp (light, 0.0f, 1.0f)) / 64.0f;
    const auto colour = colourFromFloats (in.skin.skinInkDim, 1.0f)
                            .interpolatedWith (colourFromFloats (in.skin.skinAmber, 1.0f), mixAmount);

    // 0 to 3 from shown and frozen; a change cross-fades only after the first paint and once an
    // image has been drawn.
    const int layerState = (shown ? 1 : 0) + (in.frozen ? 2 : 0);
    if (lastLayerState != -1 && lastLayerState != layerState && current.image.isValid())
    {
        // The old image moves to previous so the old text fades out from its own render while
        // current renders the new one.
        std::swap (previous, current);
        previousText = currentText;
        previousColour = currentColour;
        previousArea = currentArea;
        // Set to 0, then aimed at 1, so the words channel restarts its cross-fade.
        ch.words.retarget (0.0f, in.now, false);
        ch.words.retarget (1.0f, in.now, true);
    }
    lastLayerState = layerState;

    float previousOpacity = 0.0f, currentOpacity = 1.0f;
    const float x = ch.words.valueAt (in.now, flipProfile);
    // The fade splits in halves: previous fades out over x 0 to 0.5, current fades in over 0.5 to
    // 1; at x 0.25 previous is at 0.5 and current at 0.
    if (ch.words.initialised && x < 1.0f && previousText.isNotEmpty())
    {
        previousOpacity = 1.0f - smoothstep (std::clamp (2.0f * x, 0.0f, 1.0f));
        currentOpacity = smoothstep (std::clamp (2.0f * x - 1.0f, 0.0f, 1.0f));
    }
    else
        previousText.clear();

    const int editorWidth = (int) std::lround (in.width);
    const auto left = juce::Justification::centredLeft;
    if (previousOpacity > 0.0f)
        drawCachedText (g, previous, editorWidth, previousArea, previousText, 13.0f, 2.0f, previousColour, left,
                        previousOpacity * in.visibility);
    if (currentOpacity > 0.0f)
        drawCachedText (g, current, editorWidth, area, text, 13.0f, 2.0f, colour, left, currentOpacity * in.visibility);
    // Kept so the next state change can fade out exactly what was drawn here.
    currentText = text;
    currentColour = colour;
    currentArea = area;

    if (frozenLine > 0.0f)
    {
        const float t = 2.0f * c / 12.0f;
        const float lineWidth = textWidth ("frozen", s, t);
        g.setColour (colourFromFloats (in.skin.skinAmber, in.visibility));
        // The underline grows from the centre of the word "frozen": at frozenLine 0.5 it covers
        // its middle half.
        g.fillRect (area.getX() + (1.0f - frozenLine) * lineWidth / 2.0f,
                    y + 0.6f * c + 0.443f * s / 2.0f + 4.0f * c / 12.0f, frozenLine * lineWidth, t);
    }

    // Texts drawn at zero opacity are recorded as empty.
    last.text = currentOpacity > 0.0f ? text : juce::String();
    last.previousText = previousOpacity > 0.0f ? previousText : juce::String();
    last.opacity = currentOpacity;
    last.previousOpacity = previousOpacity;
    last.light = light;
    last.frozenLine = frozenLine;
    last.colour = colour;
    last.area = area;
    last.visible = visible;
    paintStateLine (g, in, ch, y);
}

void CutReadout::paintStateLine (juce::Graphics& g, const Inputs& in, ReadoutChannels ch, float y)
{
    const float c = in.width / 100.0f;
    const auto text = stateLineText (in.stateText, in.deltaOn, in.bypassed);
    const auto colour = colourFromFloats (in.deltaOn ? in.skin.skinAmber : in.skin.skinInkMid, 1.0f);
    // On a new text, the old text, colour and image move to previous and the flip channel restarts
    // from 0.
    if (text != stateText)
    {
        const bool animate = stateText.isNotEmpty() || text.isNotEmpty();
        previousStateText = stateText;
        previousStateColour = stateColour;
        std::swap (previousStateImage, stateImage);
        ch.stateFlip.retarget (0.0f, in.now, false);
        ch.stateFlip.retarget (1.0f, in.now, animate);
    }
    stateText = text;
    stateColour = colour;

    float x = ch.stateFlip.valueAt (in.now, flipProfile);
    // While the delta words come or go and the editor's delta display has stepped, the flip
    // follows that display instead of the channel: toward the words x is deltaView, away from them
    // 1 - deltaView.
    if (in.deltaView >= 0.0f && (text == deltaWords || previousStateText == deltaWords))
        x = text == deltaWords ? in.deltaView : 1.0f - in.deltaView;
    if (x >= 1.0f)
        previousStateText.clear();

    const juce::Rectangle<float> area (in.plot.getX(), y, in.plot.getWidth(), 1.2f * c);
    const int editorWidth = (int) std::lround (in.width);
    const auto centred = juce::Justification::centred;
    // Unlike the readout's halves, this is a linear cross-fade: at x 0.3 the old text is at 0.7
    // and the new at 0.3.
    last.previousStateOpacity = previousStateText.isNotEmpty() && x < 1.0f ? 1.0f - x : 0.0f;
    last.stateOpacity = text.isNotEmpty() && x > 0.0f ? x : 0.0f;
    if (last.previousStateOpacity > 0.0f)
        drawCachedText (g, previousStateImage, editorWidth, area, previousStateText, 13.0f, 2.0f, previousStateColour,
                        centred, last.previousStateOpacity * in.visibility);
    if (last.stateOpacity > 0.0f)
        drawCachedText (g, stateImage, editorWidth, area, text, 13.0f, 2.0f, colour, centred,
                        last.stateOpacity * in.visibility);
    last.stateText = text;
    last.previousStateText = last.previousStateOpacity > 0.0f ? previousStateText : juce::String();
    last.stateColour = colour;
}

ReadoutStage::ReadoutStage (std::function<ReadoutChannels()> c, std::function<float()> d)
    : channels (std::move (c)), deltaView (std::move (d))
{
}

void ReadoutStage::paint (juce::Graphics& g, PictureFrame& frame)
{
    // Draws only in the NEEDLE picture, with a look and a channels source.
    if (! frame.needle || frame.look == nullptr || channels == nullptr)
        return;
    const auto& field = frame.field;
    CutReadout::Inputs in;
    in.now = frame.now;
    in.cutDb = field.deepestCutDb;
    in.hz = field.cutHz;
    // The above-range flag is read from the field's cut text holding ">".
    in.above = field.cutText.contains (">");
    in.frozen = frame.frozen;
    in.deltaOn = frame.deltaOn;
    in.bypassed = frame.blocked;
    in.stateText = field.statusText;
    // Without a delta source -1 is passed, which turns off the delta override in paintStateLine.
    in.deltaView = deltaView ? deltaView() : -1.0f;
    in.visibility = frame.mainViewVisibility ? frame.mainViewVisibility() : 1.0f;
    in.width = frame.width;
    in.plot = frame.plot;
    in.skin = frame.look->skin;
    cut.paint (g, in, channels());
}
}  // namespace Wembrix::UI
