// The window mode of the command-line host.
#include "HostWindow.h"

#include "RealtimePlayer.h"
#include "platform/LocalFileWrite.h"

#include <atomic>
#include <csignal>
#include <iostream>

namespace Wembrix::Tools
{
namespace
{
std::atomic<bool> quitSignalled { false };

extern "C" void onQuitSignal (int) { quitSignalled.store (true); }

// The plug-in's editor as the window's content; the close button ends the message loop.
class HostWindow final : public juce::DocumentWindow
{
public:
    HostWindow (const juce::String& title, juce::AudioProcessorEditor* editor)
        : DocumentWindow (title, juce::Colours::black, DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (editor, true);
        setResizable (true, false);
        setTopLeftPosition (0, 0);
        setVisible (true);
    }

    void closeButtonPressed() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }
};

// Ends the message loop once a quit signal has come in (a signal handler may only set the flag).
class SignalWatch final : private juce::Timer
{
public:
    SignalWatch()
    {
        std::signal (SIGINT, onQuitSignal);
        std::signal (SIGTERM, onQuitSignal);
        startTimer (50);
    }

private:
    void timerCallback() override
    {
        if (quitSignalled.load())
            juce::MessageManager::getInstance()->stopDispatchLoop();
    }
};
}  // namespace

int runWindow (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, const RenderOptions& options,
               const WindowOptions& windowOptions)
{
    RealtimePlayer player (plugin, input, options, windowOptions.loop);
    const auto error = player.start (windowOptions.record);
    if (error.isNotEmpty())
    {
        std::cerr << "hushwarden-host: " << error << "\n";
        return 2;
    }

    auto* editor = plugin.createEditorIfNeeded();
    if (editor == nullptr)
    {
        player.stop();
        std::cerr << "hushwarden-host: the plug-in has no editor\n";
        return 2;
    }
    {
        SignalWatch signals;
        HostWindow window (plugin.getName() + " - hushwarden-host", editor);
        std::cout << "window: " << editor->getWidth() << " x " << editor->getHeight() << "\n" << std::flush;
        juce::MessageManager::getInstance()->runDispatchLoop();
    }
    // The editor is gone (it hands its last edits to the processor as it closes); then the audio
    // stops and the state is taken. A failed recording does not cost the session's state.
    const auto recordingError = player.stop();
    std::cout << "played: " << player.blocksPlayed() << " blocks, " << player.lateBlocks() << " late\n";
    int status = 0;
    if (recordingError.isNotEmpty())
    {
        std::cerr << "hushwarden-host: " << recordingError << "\n";
        status = 2;
    }
    else if (windowOptions.record != juce::File())
        std::cout << "wrote " << windowOptions.record.getFullPathName() << "\n";
    if (windowOptions.saveState != juce::File())
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        juce::String problem;
        if (! Platform::replaceFileWith (windowOptions.saveState, state.getData(), state.getSize(), problem))
        {
            std::cerr << "hushwarden-host: cannot write state file " << windowOptions.saveState.getFullPathName()
                      << ": " << problem << "\n";
            return 2;
        }
        std::cout << "wrote " << windowOptions.saveState.getFullPathName() << "\n";
    }
    return status;
}

}  // namespace Wembrix::Tools
