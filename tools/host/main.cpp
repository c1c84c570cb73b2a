// hushwarden-host: loads a .vst3 bundle the way a DAW does and prints its description, renders
// audio through it, draws its editor off screen into a PNG, or shows it in a window while audio
// plays through it in real time.
#include "HostWindow.h"
#include "NoDisplay.h"
#include "PluginHost.h"
#include "VirtualDisplay.h"
#include "platform/LocalFileWrite.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace
{
// Printed alone when there are no arguments and after the parse error otherwise; either way the
// host exits with status 2.
constexpr const char* usage = "usage: hushwarden-host --info PLUGIN.vst3\n"
                              "       hushwarden-host PLUGIN.vst3 --out OUT.wav [--in IN.wav] [--rate HZ] [--block N]\n"
                              "                       [--sidechain KEY.wav] [--state FILE] [--save-state FILE]\n"
                              "                       [--param ID=VALUE]... [--seconds S] [--mono]\n"
                              "       hushwarden-host PLUGIN.vst3 --snapshot OUT.png [--width W] [--frames N]\n"
                              "                       [--state FILE] [--in IN.wav] [--param ID=VALUE]...\n"
                              "       hushwarden-host PLUGIN.vst3 --window [--in IN.wav] [--loop] [--out OUT.wav]\n"
                              "                       [--sidechain KEY.wav] [--state FILE] [--save-state FILE]\n"
                              "                       [--param ID=VALUE]...\n"
                              "Without --in a built-in demo signal is rendered (at --rate, default 48000 Hz); a\n"
                              "snapshot plays --in through the plug-in first when given, and on in a loop while\n"
                              "the editor draws; without --in nothing plays.\n"
                              "A window plays the input (or the demo) in real time, once or with --loop over and\n"
                              "over, writes what came out to --out, and saves the state to --save-state when it is\n"
                              "closed or the host gets SIGINT or SIGTERM.\n"
                              "Exit status: 0 when done; 2 when the host cannot do what it was asked (bad\n"
                              "arguments, a file it cannot read or write, a plug-in it cannot load, a parameter\n"
                              "it cannot find, a state the plug-in refuses), with the reason on standard error.\n";

// Callers end with `return fail (...)`, so every refusal prints one prefixed line on standard
// error and gives the status 2 that the usage text promises.
int fail (const juce::String& message)
{
    std::cerr << "hushwarden-host: " << message << "\n";
    return 2;
}

// The number text spells, when all of it is a number made of the given characters: JUCE's own
// reading takes "abc" or nothing at all as 0 and "1.2.3" as 1.2.
std::optional<double> wholeTextNumber (const juce::String& text, const char* characters)
{
    // The character filter rejects "abc" and the empty text before strtod can read them as 0.
    if (text.isEmpty() || ! text.containsOnly (characters))
        return std::nullopt;
    const auto utf8 = text.toStdString();
    char* end = nullptr;
    const double value = std::strtod (utf8.c_str(), &end);
    // "1.2.3" passes the filter, but strtod stops at the second dot, so the end pointer falls
    // short of the text's end and it is refused; "1e999" reads as infinity and is refused as well.
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

// A plain decimal number from 0 to 1 ("0.25", "1", ".5", "2.5e-1").
bool isNormalisedValue (const juce::String& text)
{
    // The exponent and sign characters let "2.5e-1" read as 0.25 and "+1" as 1; anything outside 0
    // to 1, such as "1.5", fails the range test.
    const auto value = wholeTextNumber (text, "0123456789.eE+-");
    return value && *value >= 0.0 && *value <= 1.0;
}

// The cap on --rate in Hz, checked in parse.
constexpr int maxRate = 10000000;
// Compared in parse against rate times seconds: at the default 48000 Hz this allows about 2796
// seconds of demo signal.
constexpr juce::int64 maxDemoSamples = (juce::int64) 1 << 27;  // 1 GB of stereo 32-bit float

// A rate of 0 means --rate was not given; run then takes the input WAV's own rate, or 48000 Hz.
struct Arguments
{
    bool info = false;
    juce::File plugin, in, out, sidechain, state, saveState, snapshot;
    double rate = 0.0;
    int block = 512;
    int width = 0;  // 0: the editor's stored size
    int frames = 90;
    double seconds = 4.0;
    bool mono = false;
    bool window = false, loop = false;
    juce::StringPairArray parameters;
};

// Options are read left to right, and a repeated option overrides the earlier one. The first bare
// argument is the plug-in. The first problem sets error and returns false.
bool parse (int argc, char** argv, Arguments& a, juce::String& error)
{
    auto cwd = juce::File::getCurrentWorkingDirectory();
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // Takes the next argument as the value and steps i past it, so a value that starts with
        // "-" (as in --out -x.wav) is taken as a value and not as an option.
        auto value = [&] (juce::String& v)
        {
            if (i + 1 >= argc)
            {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        juce::String v;
        if (arg == "--info")
            a.info = true;
        else if (arg == "--mono")
            a.mono = true;
        else if (arg == "--window")
            a.window = true;
        else if (arg == "--loop")
            a.loop = true;
        else if (arg == "--in" || arg == "--out" || arg == "--sidechain" || arg == "--state" || arg == "--save-state"
                 || arg == "--snapshot")
        {
            if (! value (v))
                return false;
            // Relative paths are taken from the working directory at startup.
            auto file = cwd.getChildFile (v);
            (arg == "--in"              ? a.in
                 : arg == "--out"       ? a.out
                 : arg == "--sidechain" ? a.sidechain
                 : arg == "--state"     ? a.state
                 : arg == "--snapshot"  ? a.snapshot
                                        : a.saveState) = file;
        }
        else if (arg == "--width" || arg == "--frames")
        {
            if (! value (v))
                return false;
            const int n = v.getIntValue();
            // The digits-only test refuses "-5" and "1.5", which getIntValue alone would read as
            // -5 and 1.
            if (! v.containsOnly ("0123456789") || v.isEmpty() || n < 1 || n > 100000)
            {
                error = arg + " needs a whole number from 1 to 100000, not \"" + v + "\"";
                return false;
            }
            (arg == "--width" ? a.width : a.frames) = n;
        }
        else if (arg == "--rate" || arg == "--block" || arg == "--seconds")
        {
            if (! value (v))
                return false;
            // No sign or exponent is allowed here, so "1e3" is refused; a text that is no number
            // gives 0 and fails the positive test below, as "0" does.
            const auto number = wholeTextNumber (v, "0123456789.");
            const double n = number.value_or (0.0);
            if (! (n > 0.0))
            {
                error = arg + " needs a positive number, not \"" + v + "\"";
                return false;
            }
            if (arg == "--rate")
            {
                // A WAV file holds its rate in whole Hz: a fraction would be lost from what is written.
                if (! v.containsOnly ("0123456789") || n > (double) maxRate)
                {
                    error =
                        "--rate needs a whole number of Hz from 1 to " + juce::String (maxRate) + ", not \"" + v + "\"";
                    return false;
                }
                a.rate = n;
            }
            else if (arg == "--block")
            {
                // 1 << 20 is 1048576 samples per block.
                if (! v.containsOnly ("0123456789") || n > (double) (1 << 20))
                {
                    error = "--block must be between 1 and 1048576";
                    return false;
                }
                a.block = (int) n;
            }
            else
                a.seconds = n;
        }
        else if (arg == "--param")
        {
            if (! value (v))
                return false;
            // Splits at the first '=': "a=b=0.5" gives the id "a" and the value "b=0.5", which the
            // range test then refuses.
            const auto id = v.upToFirstOccurrenceOf ("=", false, false);
            const auto number = v.fromFirstOccurrenceOf ("=", false, false);
            // Without an '=', upToFirstOccurrenceOf returns the whole text, so the id alone cannot
            // tell that the separator is missing.
            if (! v.containsChar ('=') || id.isEmpty())
            {
                error = "--param needs ID=VALUE";
                return false;
            }
            if (! isNormalisedValue (number))
            {
                error = "--param " + id + " needs a normalised value from 0 to 1, not \"" + number + "\"";
                return false;
            }
            // The same id given twice keeps the last value.
            a.parameters.set (id, number);
        }
        else if (arg.startsWith ("-"))
        {
            error = "unknown option " + arg;
            return false;
        }
        else if (a.plugin == juce::File())
            a.plugin = cwd.getChildFile (arg);
        else
        {
            error = "unexpected argument " + arg;
            return false;
        }
    }
    if (a.plugin == juce::File())
    {
        error = "no plug-in given";
        return false;
    }
    // --info and --window need no output file; every other mode needs --out or --snapshot.
    if (! a.info && ! a.window && a.out == juce::File() && a.snapshot == juce::File())
    {
        error = "no output file given (--out, --snapshot or --window)";
        return false;
    }
    // The demo signal is made in memory, as long as an input file may be.
    if (a.in == juce::File() && (a.rate > 0.0 ? a.rate : 48000.0) * a.seconds > (double) maxDemoSamples)
    {
        error = "--seconds " + juce::String (a.seconds) + " asks for more than " + juce::String (maxDemoSamples)
            + " samples of the demo signal";
        return false;
    }
    return true;
}

// Plays the input through the plug-in when there is one (else only applies the state and the
// parameters), then draws its editor off screen into the snapshot file.
int snapshot (juce::AudioPluginInstance& plugin, const Arguments& args, const juce::AudioBuffer<float>& input,
              const Wembrix::Tools::RenderOptions& options)
{
    juce::String error;
    juce::Image image;
    // image and error are captured by reference, so whichever path runs draw leaves its result in
    // them for the checks below.
    const auto draw = [&] { image = Wembrix::Tools::snapshotEditor (plugin, args.width, args.frames, error); };
    if (input.getNumSamples() > 0)
    {
        // The input plays through once, then on while the editor draws, as in a session that plays.
        const auto failure = Wembrix::Tools::playWhile (plugin, input, options, draw);
        if (failure.isNotEmpty())
            return fail (failure);
    }
    else
    {
        // Without input nothing plays, but the stereo layout, the state and the parameters still apply.
        const juce::AudioBuffer<float> silence (2, 0);
        auto result = Wembrix::Tools::render (plugin, silence, options);
        if (result.error.isNotEmpty())
            return fail (result.error);
        draw();
    }
    if (! image.isValid())
        return fail (error);
    if (! Wembrix::Tools::writePng (args.snapshot, image, error))
        return fail (error);
    std::cout << "editor: " << image.getWidth() << " x " << image.getHeight() << "\n"
              << "wrote " << args.snapshot.getFullPathName() << "\n";
    return 0;
}

// Reads or makes the input, loads the plug-in at the input's rate, and prints the description for
// --info. Otherwise it builds the render options and hands them to one of three modes: snapshot,
// then window, then render to --out.
int run (const Arguments& args)
{
    juce::String error;

    juce::AudioBuffer<float> input;
    // --rate wins over the rate the WAV file reports, because it is written back after readWav has
    // set inputRate.
    double inputRate = args.rate > 0.0 ? args.rate : 48000.0;
    if (args.in != juce::File())
    {
        if (! Wembrix::Tools::readWav (args.in, input, inputRate, error))
            return fail (error);
        if (args.rate > 0.0)
            inputRate = args.rate;
    }
    else if (! args.info && args.snapshot == juce::File())
        input = Wembrix::Tools::demoSignal (inputRate, args.seconds);
    // Keeping the existing data while shrinking to one channel keeps the first channel and drops
    // the others.
    if (args.mono && input.getNumChannels() > 1)
        input.setSize (1, input.getNumSamples(), true);

    // The plug-in is loaded after the input is read so that it is set up at the rate the input
    // settled on.
    auto plugin = Wembrix::Tools::loadVst3 (args.plugin, inputRate, args.block, error);
    if (plugin == nullptr)
        return fail (error);

    if (args.info)
    {
        for (const auto& line : Wembrix::Tools::describePlugin (*plugin))
            std::cout << line << "\n";
        return 0;
    }

    Wembrix::Tools::RenderOptions options;
    options.sampleRate = inputRate;
    options.blockSize = args.block;
    options.parameters = args.parameters;
    // key is declared in this scope because options holds only a pointer to it, and that pointer
    // must stay valid for every mode below.
    juce::AudioBuffer<float> key;
    if (args.sidechain != juce::File())
    {
        double keyRate = 0.0;
        if (! Wembrix::Tools::readWav (args.sidechain, key, keyRate, error))
            return fail (error);
        options.sidechain = &key;
    }
    if (args.state != juce::File())
    {
        juce::MemoryBlock state;
        if (const auto problem = Wembrix::Tools::readStateFile (args.state, state); problem.isNotEmpty())
            return fail (problem);
        options.state = state;
    }

    // Snapshot takes precedence over window, and window over an offline render.
    if (args.snapshot != juce::File())
        return snapshot (*plugin, args, input, options);
    if (args.window)
        return Wembrix::Tools::runWindow (*plugin, input, options, { args.loop, args.out, args.saveState });

    auto result = Wembrix::Tools::render (*plugin, input, options);
    if (result.error.isNotEmpty())
        return fail (result.error);
    // The output is written at the same rate the plug-in ran at.
    if (! Wembrix::Tools::writeWav (args.out, result.output, inputRate, error))
        return fail (error);
    if (args.saveState != juce::File())
    {
        juce::MemoryBlock state;
        // The state is read after the render, so it includes the parameters and any state that
        // were applied to the plug-in.
        plugin->getStateInformation (state);
        juce::String problem;
        if (! Wembrix::Platform::replaceFileWith (args.saveState, state.getData(), state.getSize(), problem))
            return fail ("cannot write state file " + args.saveState.getFullPathName() + ": " + problem);
    }

    const float peak = Wembrix::Tools::peakOf (result.output);
    const float rms = Wembrix::Tools::rmsOf (result.output);
    std::cout << "latency: " << result.latencySamples << " samples\n"
              << "peak: " << juce::Decibels::gainToDecibels (peak, -200.0f) << " dBFS\n"
              << "rms: " << juce::Decibels::gainToDecibels (rms, -200.0f) << " dBFS\n"
              << "wrote " << args.out.getFullPathName() << "\n";
    return 0;
}
}  // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << usage;
        return 2;
    }
#ifdef SIGXFSZ
    // A write past the file size limit then fails with its reason instead of ending the host unheard.
    std::signal (SIGXFSZ, SIG_IGN);
#endif
    Arguments args;
    if (juce::String error; ! parse (argc, argv, args, error))
    {
        std::cerr << "hushwarden-host: " << error << "\n" << usage;
        return 2;
    }
    // Before JUCE connects to the display: only a window needs one.
    if (args.window)
    {
        // This has to run before the JUCE initialiser below, because the display and its atoms
        // must exist before JUCE opens its own connection.
        if (const auto problem = Wembrix::Tools::prepareVirtualDisplay(); ! problem.empty())
        {
            std::cerr << "hushwarden-host: " << problem << "\n";
            return 2;
        }
    }
    else
        Wembrix::Tools::keepOffEveryDisplay();
    // JUCE stays initialised for as long as run works with the plug-in, its editor and any window.
    juce::ScopedJuceInitialiser_GUI juce;
    const int code = run (args);
    // This runs while the initialiser is still in scope, so JUCE's shutdown singletons are deleted
    // before JUCE itself shuts down.
    juce::DeletedAtShutdown::deleteAll();
    return code;
}
