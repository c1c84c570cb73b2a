// The cost of an editor frame in JUCE's software renderer: the whole editor painted into an image
// at 1200 and 2400 wide, NEEDLE and DOME, while audio plays through the processor in real time on
// a thread of its own and the display ticks at 60 Hz (editorFrame), and what the tick asked the
// window to repaint, painted through the same clip (editorFrameRegion). Reports the mean and the
// 99th percentile of the paint, and how many repaints the frame tick asked for: with audio
// running, and with nothing changing (no audio), where an idle editor should ask for none. Beside
// the paint: the window's clearing of its buffer before each paint, and the editor's frame tick.
#include "BenchSupport.h"
#include "editor/HushwardenEditor.h"
#include "look/LookMode.h"
#include "shell/HushwardenProcessor.h"
#include "support/RecordingPeer.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using namespace Wembrix::Hushwarden;
using Wembrix::Bench::Clock;

// The message thread is the benchmark's thread (JUCE is set up by the binary's main, and so is the
// fresh home that the files the editor writes go to).

// Blocks of 512 through the processor, each when its time has come, on an audio thread.
class RealtimeAudio
{
public:
    explicit RealtimeAudio (HushwardenProcessor& p) : processor (p)
    {
        processor.setPlayConfigDetails (2, 2, rate, block);
        processor.prepareToPlay (rate, block);
        thread = std::thread ([this] { run(); });
    }
    ~RealtimeAudio()
    {
        stop = true;
        thread.join();
        processor.releaseResources();
    }

private:
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;
    HushwardenProcessor& processor;
    std::atomic<bool> stop { false };
    std::thread thread;

    void run()
    {
        const auto material = Wembrix::Bench::material (rate, 4);
        juce::AudioBuffer<float> buffer (4, block);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (block / rate));
        auto due = Clock::now();
        for (int start = 0; ! stop.load(); start = (start + block) % (material.getNumSamples() - block))
        {
            buffer.clear();
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, material, ch, start, block);
            processor.processBlock (buffer, midi);
            due += period;
            std::this_thread::sleep_until (due);
        }
    }
};

// An editor on the real clock, counted as showing, ticked by the benchmark instead of the display.
std::unique_ptr<HushwardenEditor> openEditor (HushwardenProcessor& processor, int width)
{
    processor.uiWidth = width;
    processor.uiHeight = width * 786 / 1200;
    HushwardenEditor::Environment environment;
    environment.windowShowing = [] { return true; };
    environment.followDisplay = false;
    environment.services.readPictureSwitch = nullptr;
    return std::make_unique<HushwardenEditor> (processor, environment);
}

// The 60 Hz display: waits for the next vertical blank and ticks the editor. True when the tick
// asked for a repaint; adds the editor's tick's own time to spent.
bool tick (HushwardenEditor& editor, Clock::time_point& due, double* spent = nullptr)
{
    due += std::chrono::microseconds (16667);
    std::this_thread::sleep_until (due);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    const int requests = editor.paintRequestCount();
    const auto t0 = Clock::now();
    editor.onVBlank (editor.getClock().currentTime() / 1000.0);
    if (spent != nullptr)
        *spent += Wembrix::Bench::secondsSince (t0);
    return editor.paintRequestCount() != requests;
}

// Ticks until the background art is in place and what the opening started has ended (3 s: at
// 0.5 s a late change still asked for a few repaints now and then).
void settle (HushwardenEditor& editor, juce::Image& image, Clock::time_point& due)
{
    for (int i = 0; i < 600 && (i < 180 || ! editor.getLayers().background->settled()); ++i)
    {
        tick (editor, due);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }
}

// A left-button event at a design-unit point of the editor, as the window would deliver it.
juce::MouseEvent mouseAt (HushwardenEditor& editor, juce::Point<float> design, juce::Point<float> downAt, bool down,
                          int clicks)
{
    const float u = (float) editor.getWidth() / 1200.0f;
    const auto now = juce::Time::getCurrentTime();
    const auto mods = down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), design * u, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &editor, &editor, now,
                             downAt * u, now, clicks, down && design != downAt);
}

// Where a dragged band is on frame i: to and fro around 1.5 kHz, up and down a little inside the
// band-amount area of the plot.
juce::Point<float> dragPoint (int i)
{
    const float t = (float) i * 0.05f;
    return { 657.0f + 150.0f * std::sin (t), 450.0f + 60.0f * std::sin (t * 0.7f) };
}

// Frames, one per display tick, with audio running. Args: width, picture mode, and whether a band
// is being dragged all the while (a band placed by a double-click, then pressed and moved a little
// every frame). whole: every tick paints the whole editor; else the editor sits in a window that
// records what it is asked to repaint (by the tick and by the input), and each tick paints that,
// through the clip the window would paint with, onto the frame before.
void runFrames (benchmark::State& state, bool whole)
{
    const int width = (int) state.range (0);
    Wembrix::UI::pictureMode = (int) state.range (1);
    const bool dragging = state.range (2) != 0;
    HushwardenProcessor processor;
    RealtimeAudio audio (processor);
    auto editor = openEditor (processor, width);
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
    Wembrix::Testing::RecordingWindow window;
    if (! whole)
    {
        window.setSize (editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.addToDesktop (0);
        window.setVisible (true);
    }
    auto due = Clock::now();
    settle (*editor, image, due);
    const auto start = dragPoint (0);
    if (dragging)
    {
        editor->mouseDoubleClick (mouseAt (*editor, start, start, true, 2));
        editor->mouseDown (mouseAt (*editor, start, start, true, 1));
    }

    std::vector<double> paints;
    double askedSum = 0.0;  // the paints of the ticks that asked for one
    int asked = 0, bandDragFrames = 0, frame = 0;
    double askedPixels = 0.0;
    double clears = 0.0, ticks = 0.0;  // the window's clearing before the paints; the frame ticks
    for (auto _ : state)
    {
        if (dragging)
            editor->mouseDrag (mouseAt (*editor, dragPoint (++frame), start, true, 1));
        bandDragFrames += editor->getState().drag.kind == dragBand ? 1 : 0;
        const bool ticked = tick (*editor, due, &ticks);
        asked += ticked ? 1 : 0;
        juce::RectangleList<int> region (editor->getLocalBounds());
        if (! whole)
        {
            region.swapWith (window.peer->asked);
            window.peer->asked.clear();
        }
        const bool painting = whole || ! region.isEmpty();
        if (painting)
            for (const auto& area : region)
                askedPixels += (double) area.getWidth() * area.getHeight();
        if (painting)
        {
            // What JUCE's Linux window does before each paint into its ARGB buffer; not part of
            // the paint's figure, reported beside it.
            const auto c0 = Clock::now();
            for (const auto& area : region)
                image.clear (area);
            clears += Wembrix::Bench::secondsSince (c0);
        }
        const auto t0 = Clock::now();
        if (painting)
        {
            juce::Graphics g (image);
            g.reduceClipRegion (region);
            editor->paintEntireComponent (g, true);
        }
        const double seconds = Wembrix::Bench::secondsSince (t0);
        if (painting)
            paints.push_back (seconds);  // the asked region's figures are per paint, not per tick
        if (painting && ticked)
            askedSum += seconds;
        state.SetIterationTime (seconds);
    }
    double sum = 0.0;
    for (const double p : paints)
        sum += p;
    state.counters["mean_ms"] = 1e3 * sum / (double) std::max<size_t> (paints.size(), 1);
    state.counters["p99_ms"] = 1e3 * Wembrix::Bench::quantile (paints, 0.99);
    const auto frames = (double) std::max<int64_t> (state.iterations(), 1);
    state.counters["repaints_asked_pct"] = 100.0 * asked / frames;
    // The mean over the ticks that asked for a repaint: a whole paint there is what the window
    // paints without repaint regions, the figure to set the asked region's beside.
    state.counters["asked_mean_ms"] = 1e3 * askedSum / std::max (1, asked);
    state.counters["window_clear_ms"] = 1e3 * clears / (double) std::max<size_t> (paints.size(), 1);
    state.counters["tick_ms"] = 1e3 * ticks / frames;
    state.counters["band_drag_pct"] = 100.0 * bandDragFrames / frames;
    // The share of the editor's pixels a paint covered, over the paints.
    state.counters["painted_area_pct"] =
        100.0 * askedPixels / std::max (1.0, (double) paints.size() * editor->getWidth() * editor->getHeight());
    const auto label = juce::String (state.range (1) == Wembrix::UI::pictureModeDome ? "DOME" : "NEEDLE")
        + (dragging ? ", band dragged" : ", steady") + (whole ? "" : ", asked region")
        + (dragging && bandDragFrames == 0 ? " (no band drag took hold)" : "");
    state.SetLabel (label.toStdString());
    if (dragging)
        editor->mouseUp (mouseAt (*editor, dragPoint (frame), start, false, 1));
    window.removeFromDesktop();
    window.removeAllChildren();
    editor.reset();
    Wembrix::UI::pictureMode = Wembrix::UI::pictureModeNeedle;
}

// The whole editor painted on every tick.
void editorFrame (benchmark::State& state) { runFrames (state, true); }
// What the tick asked the window to repaint, as the window paints it.
void editorFrameRegion (benchmark::State& state) { runFrames (state, false); }

void frameCases (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "width", "mode", "drag" })
        ->ArgsProduct ({ { 1200, 2400 }, { Wembrix::UI::pictureModeNeedle, Wembrix::UI::pictureModeDome }, { 0, 1 } })
        ->Iterations (600)
        ->UseManualTime()
        ->Unit (benchmark::kMillisecond);
}
BENCHMARK (editorFrame)->Apply (frameCases);
BENCHMARK (editorFrameRegion)->Apply (frameCases);

// Nothing changing (no audio, no input): the ticks that asked for a repaint after the editor
// settled. Arg: width.
void idleEditorRepaints (benchmark::State& state)
{
    HushwardenProcessor processor;
    auto editor = openEditor (processor, (int) state.range (0));
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
    auto due = Clock::now();
    settle (*editor, image, due);
    int asked = 0;
    for (auto _ : state)
        if (tick (*editor, due))
        {
            ++asked;
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        }
    state.counters["repaints"] = asked;
}
BENCHMARK (idleEditorRepaints)->Arg (1200)->Iterations (300)->Unit (benchmark::kMillisecond);
}  // namespace
