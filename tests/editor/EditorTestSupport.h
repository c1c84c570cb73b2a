// An editor on a clock the test drives: a fake millisecond counter, a showing switch, services that
// count their calls, spy layers that record the painter order, and a frame runner that ticks the
// editor like a display and paints whenever the tick asks for a repaint.
#pragma once

#include "editor/HushwardenEditor.h"
#include "shell/HushwardenProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Wembrix::Testing
{
struct FakeClock
{
    double now = 1000.0;
    Hushwarden::MillisecondSource source()
    {
        return [this] { return now; };
    }
};

// A layer that notes each paint in a shared log and may take time (advancing the fake clock).
template <typename Base>
struct SpyLayer : Base
{
    SpyLayer (std::vector<std::string>& log, std::string name, FakeClock* clock = nullptr, double costMs = 0.0)
        : log (log), name (std::move (name)), clock (clock), costMs (costMs)
    {
    }
    void paint (juce::Graphics&) override
    {
        log.push_back (name);
        if (clock != nullptr)
            clock->now += costMs;
    }
    std::vector<std::string>& log;
    std::string name;
    FakeClock* clock;
    double costMs;
};

struct SpyStrip : SpyLayer<Hushwarden::StripLayer>
{
    using SpyLayer::SpyLayer;
    void syncFromProcessor() override { log.push_back ("strip sync"); }
};

struct SpyOverlay : SpyLayer<Hushwarden::OverlayLayer>
{
    using SpyLayer::SpyLayer;
    bool wantsRepaint (double) override
    {
        ++asked;
        return false;
    }
    void prewarm() override { ++prewarms; }
    int asked = 0, prewarms = 0;
};

// A background that draws nothing, so that no render worker runs beside a test that is not about it.
struct QuietBackground final : Hushwarden::BackgroundLayer
{
    void paint (juce::Graphics&) override {}
};

class EditorRig
{
public:
    explicit EditorRig (bool showing = true, Hushwarden::EditorServices services = {})
    {
        Hushwarden::HushwardenEditor::Environment environment;
        environment.clock = clock.source();
        environment.windowShowing = [this] { return windowShowing; };
        environment.services = std::move (services);
        environment.followDisplay = false;
        windowShowing = showing;
        editor = std::make_unique<Hushwarden::HushwardenEditor> (processor, environment);
        editor->getLayers().background = std::make_unique<QuietBackground>();
    }

    // Replaces every painter with a spy; the background takes costMs of fake time to paint.
    void spyOnLayers (double costMs = 0.0)
    {
        auto& layers = editor->getLayers();
        layers.background = std::make_unique<SpyLayer<Hushwarden::BackgroundLayer>> (log, "background", &clock, costMs);
        layers.header = std::make_unique<SpyLayer<Hushwarden::HeaderLayer>> (log, "header");
        layers.picture = std::make_unique<SpyLayer<Hushwarden::PictureLayer>> (log, "picture");
        layers.meters = std::make_unique<SpyLayer<Hushwarden::MeterLayer>> (log, "meters");
        layers.strip = std::make_unique<SpyStrip> (log, "strip");
        auto spyOverlay = std::make_unique<SpyOverlay> (log, "overlay");
        overlay = spyOverlay.get();
        layers.overlay = std::move (spyOverlay);
        layers.tooltip = std::make_unique<SpyLayer<Hushwarden::TooltipLayer>> (log, "tooltip");
    }

    // One display frame at time t (ms): the vertical blank, and a paint when the tick asked for
    // one. True when it painted.
    bool frame (double t)
    {
        clock.now = t;
        const int before = editor->paintRequestCount();
        editor->onVBlank (t / 1000.0);
        if (editor->paintRequestCount() == before)
            return false;
        paint();
        return true;
    }

    void paint()
    {
        juce::Image image (juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        editor->paint (g);
    }

    // n frames at rate Hz from the current time; returns which of them painted.
    std::vector<bool> run (int n, double hz, bool dirtyEachFrame = false)
    {
        std::vector<bool> painted;
        const double step = 1000.0 / hz;
        double t = clock.now;
        for (int i = 0; i < n; ++i)
        {
            t += step;
            if (dirtyEachFrame)
                editor->markDirty();
            painted.push_back (frame (t));
        }
        return painted;
    }

    FakeClock clock;
    bool windowShowing = true;
    Hushwarden::HushwardenProcessor processor;
    std::unique_ptr<Hushwarden::HushwardenEditor> editor;
    std::vector<std::string> log;
    SpyOverlay* overlay = nullptr;
};

inline int countTrue (const std::vector<bool>& v, size_t from = 0)
{
    int n = 0;
    for (size_t i = from; i < v.size(); ++i)
        n += v[i] ? 1 : 0;
    return n;
}
}  // namespace Wembrix::Testing
