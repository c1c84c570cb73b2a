// A window for an editor that draws nothing and records every area JUCE asks it to repaint: what
// a host would be asked to paint. For the repaint-region tests and the frame bench.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Wembrix::Testing
{
// A window peer that draws nothing and records the areas it is asked to repaint.
struct RecordingPeer final : juce::ComponentPeer
{
    explicit RecordingPeer (juce::Component& c) : juce::ComponentPeer (c, 0) {}

    void repaint (const juce::Rectangle<int>& area) override { asked.add (area); }
    juce::RectangleList<int> asked;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& b, bool) override { bounds = b; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    juce::Rectangle<int> bounds;
};

// Holds the editor; on the desktop, its peer is a RecordingPeer.
struct RecordingWindow final : juce::Component
{
    juce::ComponentPeer* createNewPeer (int, void*) override { return peer = new RecordingPeer (*this); }
    RecordingPeer* peer = nullptr;
};

}  // namespace Wembrix::Testing
