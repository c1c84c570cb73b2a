// VST3 loading, description and offline rendering.
#include "PluginHost.h"

#include "platform/LocalFileRead.h"
#include "plugin/EditorSnapshotInterface.h"
#include "plugin/StateVerdictInterface.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace Wembrix::Tools
{
// Loads a VST3 plug-in through JUCE's hosting, describes it as text lines, hands it a saved state,
// renders audio through it, and reads and writes the WAV and PNG files the host uses. The
// plug-in's VST3 component is reached through JUCE's extensions visitor, and each interface
// queried from it (unit info, state verdict, editor snapshot) is released once read. render and
// playWhile share prepareToRender, which sets the bus layout, then the state, then the parameters,
// and then prepares the plug-in, in that order. BlockFeeder then copies the input and the key into
// one work buffer per block and processes it in place. File writes go through
// Platform::FileReplacement, which has to be finished before a write counts, and peakOf and rmsOf
// measure a result.
juce::File moduleFileOf (const juce::File& bundle)
{
#if JUCE_WINDOWS
    // JUCE 7 loads a Windows module with LoadLibrary, so it takes the DLL inside the bundle.
    if (bundle.isDirectory())
        return bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
#endif
    // Off Windows, and for a bundle that is not a directory, the path given is already the module
    // to scan.
    return bundle;
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate, int blockSize,
                                                     juce::String& error)
{
    // A missing path is caught first so that it gets its own message instead of the vaguer "not
    // loadable" one.
    if (! bundle.exists())
    {
        error = "no such plug-in: " + bundle.getFullPathName();
        return {};
    }
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    // Only the first description found is instantiated, so a module holding several classes always
    // yields its first.
    format.findAllTypesForFile (types, moduleFileOf (bundle).getFullPathName());
    if (types.isEmpty())
    {
        error = "not a loadable VST3 bundle: " + bundle.getFullPathName();
        return {};
    }
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    // The JUCE call can fail without filling in error; this keeps the rule that a null result
    // always comes with a text.
    if (instance == nullptr && error.isEmpty())
        error = "the plug-in could not be created";
    return instance;
}

// Gives the numeric form of a text id: its hash as unsigned, with the top bit cleared, in decimal.
// For example, a hash of -5 is 0xFFFFFFFB as uint32, 0x7FFFFFFB after the mask, so the text is
// "2147483643". findParameter compares hosted ids against this form as well as against the key
// itself.
juce::String vst3ParameterId (const juce::String& textId)
{
    auto hash = (juce::uint32) textId.hashCode();
    hash &= 0x7fffffffu;
    return juce::String (hash);
}

Steinberg::Vst::IComponent* vst3Component (juce::AudioPluginInstance& plugin)
{
    // JUCE calls visitVST3Client only for a VST3 instance, so component stays null for any other
    // format and callers treat null as "not VST3".
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    return visitor.component;
}

juce::StringArray vst3ProgramNames (juce::AudioPluginInstance& plugin)
{
    juce::StringArray names;
    auto* component = vst3Component (plugin);
    Steinberg::Vst::IUnitInfo* units = nullptr;
    // An empty list results when the plug-in is not VST3 or has no unit info; queryInterface adds
    // a reference, which is released below once the names are read.
    if (component == nullptr
        || component->queryInterface (Steinberg::Vst::IUnitInfo_iid, (void**) &units) != Steinberg::kResultOk
        || units == nullptr)
        return names;

    Steinberg::Vst::ProgramListInfo list {};
    // Only the first program list is read.
    if (units->getProgramListCount() > 0 && units->getProgramListInfo (0, list) == Steinberg::kResultOk)
    {
        for (Steinberg::int32 i = 0; i < list.programCount; ++i)
        {
            Steinberg::Vst::String128 name {};
            if (units->getProgramName (list.id, i, name) == Steinberg::kResultOk)
                names.add (juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) name)));
            else
                names.add ({});
        }
    }
    units->release();
    return names;
}

juce::StringArray describePlugin (juce::AudioPluginInstance& plugin)
{
    juce::StringArray lines;
    const auto d = plugin.getPluginDescription();
    lines.add ("vendor: " + d.manufacturerName);
    lines.add ("class: " + d.name);
    lines.add ("category: " + d.category);
    lines.add ("version: " + d.version);
    lines.add ("format: " + d.pluginFormatName);
    // Input buses are listed before output buses.
    for (bool isInput : { true, false })
    {
        for (int i = 0; i < plugin.getBusCount (isInput); ++i)
        {
            auto* bus = plugin.getBus (isInput, i);
            lines.add (juce::String (isInput ? "input bus " : "output bus ") + juce::String (i) + ": " + bus->getName()
                       + " (" + bus->getDefaultLayout().getDescription() + ", "
                       + (bus->isEnabledByDefault() ? "enabled" : "disabled") + " by default)");
        }
    }

    auto layoutText = [] (const juce::AudioChannelSet& set)
    { return set.isDisabled() ? juce::String ("off") : set.getDescription(); };
    const juce::AudioChannelSet sets[] = { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() };
    // Probes two main layouts against three key layouts, with main input and output always set
    // alike. Without a second input bus only the disabled key is tried, so there are 2 lines
    // instead of 6. checkBusesLayoutSupported only asks; the plug-in's layout stays as it was.
    for (const auto& main : sets)
    {
        for (const auto& key :
             { juce::AudioChannelSet::disabled(), juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
        {
            auto layout = plugin.getBusesLayout();
            layout.getChannelSet (true, 0) = main;
            layout.getChannelSet (false, 0) = main;
            if (layout.inputBuses.size() > 1)
                layout.getChannelSet (true, 1) = key;
            else if (! key.isDisabled())
                continue;
            lines.add ("layout " + layoutText (main) + " / sidechain " + layoutText (key) + ": "
                       + (plugin.checkBusesLayoutSupported (layout) ? "accepted" : "refused"));
        }
    }

    lines.add ("latency: " + juce::String (plugin.getLatencySamples()) + " samples");
    lines.add ("tail: " + juce::String (plugin.getTailLengthSeconds()) + " s");
    lines.add ("midi: " + juce::String (plugin.acceptsMidi() ? "in " : "") + (plugin.producesMidi() ? "out" : "none"));
    const auto programs = vst3ProgramNames (plugin);
    lines.add ("programs: " + juce::String (programs.size()));
    for (int i = 0; i < programs.size(); ++i)
        lines.add ("program " + juce::String (i) + ": " + programs[i]);
    const auto& parameters = plugin.getParameters();
    lines.add ("parameters: " + juce::String (parameters.size()));
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* p = parameters[i];
        // A hosted parameter shows its id; any other parameter falls back to its index.
        const auto id = dynamic_cast<juce::HostedAudioProcessorParameter*> (p) != nullptr
            ? static_cast<juce::HostedAudioProcessorParameter*> (p)->getParameterID()
            : juce::String (i);
        // The default is shown both as a normalized value with six decimals and as the plug-in's
        // own text for it.
        const float def = p->getDefaultValue();
        lines.add (juce::String (i) + "\t" + id + "\t" + p->getName (64) + "\t" + juce::String (def, 6) + "\t"
                   + p->getText (def, 64));
    }
    return lines;
}

// Wraps a component's raw bytes in the XML that setStateInformation accepts from JUCE's VST3
// hosting: a VST3PluginState root, an IComponent child carrying the bytes as base64, and then
// copyXmlToBinary.
juce::MemoryBlock hostStateFromComponentState (const juce::MemoryBlock& componentState)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (state, out);
    return out;
}

std::optional<StateVerdict> stateVerdict (juce::AudioPluginInstance& plugin)
{
    auto* component = vst3Component (plugin);
    Wembrix::Plugin::IStateVerdict* verdict = nullptr;
    // nullopt covers three cases: not VST3, no verdict interface, or a failed call, so
    // handOverState can skip its check.
    if (component == nullptr
        || component->queryInterface (Wembrix::Plugin::stateVerdictIid, (void**) &verdict) != Steinberg::kResultOk
        || verdict == nullptr)
        return std::nullopt;
    Steinberg::int32 loads = 0;
    // The reason buffer starts zeroed and its size is passed along, so the text stays within 512
    // bytes.
    char reason[512] {};
    const auto result = verdict->lastStateVerdict (&loads, reason, (Steinberg::int32) sizeof (reason));
    verdict->release();
    if (result != Steinberg::kResultOk)
        return std::nullopt;
    return StateVerdict { (int) loads, juce::String::fromUTF8 (reason) };
}

juce::String handOverState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes)
{
    // Anything but a state JUCE's VST3 hosting wrote goes to the plug-in as its own state, byte
    // for byte: only the plug-in's reader knows what it takes.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    const bool hostState = xml != nullptr && xml->hasTagName ("VST3PluginState");
    const auto state = hostState ? bytes : hostStateFromComponentState (bytes);

    // The plug-in's load counter is read on both sides of the hand-over; a rise shows the state
    // reached its reader. For example, loads 3 before and 3 after gives "not handed"; 3 before and
    // 4 after with no refusal text is a success.
    const auto before = stateVerdict (plugin);
    plugin.setStateInformation (state.getData(), (int) state.getSize());
    const auto after = stateVerdict (plugin);
    // Without the verdict interface there is nothing to check, so the hand-over counts as done.
    if (! before.has_value() || ! after.has_value())
        return {};
    if (after->loads == before->loads)
        return "the plug-in was not handed the state";
    if (after->refusal.isNotEmpty())
        return "the plug-in refused the state: " + after->refusal;
    return {};
}

juce::String readStateFile (const juce::File& file, juce::MemoryBlock& state)
{
    // The read is capped at largestStateFile; state is replaced only on success, and is left as it
    // was on failure.
    auto read = Platform::readLocalFile (file, largestStateFile);
    if (! read.ok())
        return "cannot read state file " + file.getFullPathName() + ": " + Platform::localReadProblem (read.status);
    state = std::move (read.bytes);
    return {};
}

namespace
{

// The first parameter in the plug-in's order wins when it matches by name (up to 64 characters),
// by hosted id, or by the numeric form of the key.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& key)
{
    for (auto* p : plugin.getParameters())
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
        if (p->getName (64) == key || (hosted != nullptr && hosted->getParameterID() == key)
            || (hosted != nullptr && hosted->getParameterID() == vst3ParameterId (key)))
            return p;
    }
    return nullptr;
}
}  // namespace

namespace
{
// 1 GiB cap on a WAV file read into memory.
constexpr size_t largestWavFile = (size_t) 1 << 30;

// Bus layout, state, parameters and preparation before audio runs; an error text on failure.
juce::String prepareToRender (juce::AudioPluginInstance& plugin, int channels, int keyChannels,
                              const RenderOptions& options)
{
    auto layout = plugin.getBusesLayout();
    // Input and output both take the main set: 1 channel is mono and anything else is stereo. The
    // key bus, when one exists, is disabled for 0 key channels, mono for 1 and stereo otherwise.
    const auto mainSet = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    layout.getChannelSet (true, 0) = mainSet;
    layout.getChannelSet (false, 0) = mainSet;
    if (layout.inputBuses.size() > 1)
        layout.getChannelSet (true, 1) = keyChannels == 0
            ? juce::AudioChannelSet::disabled()
            : (keyChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    if (! plugin.setBusesLayout (layout))
        return "the plug-in refused the bus layout";

    // The state goes in before the parameters, so any parameter named in the options overrides the
    // value the state brought.
    if (options.state.has_value())
        if (const auto error = handOverState (plugin, *options.state); error.isNotEmpty())
            return error;

    for (const auto& key : options.parameters.getAllKeys())
    {
        auto* p = findParameter (plugin, key);
        if (p == nullptr)
            return "no such parameter: " + key;
        // Values arrive as text and are set as normalized floats through the host-notifying path.
        p->setValueNotifyingHost (options.parameters[key].getFloatValue());
    }

    // The plug-in is prepared offline, and the block size is clamped to at least 1 so that a zero
    // or negative option cannot stall the loop.
    plugin.setNonRealtime (true);
    plugin.prepareToPlay (options.sampleRate, juce::jmax (1, options.blockSize));
    // A latency the plug-in sets while preparing reaches the host through an asynchronous restart,
    // as in a DAW whose message loop runs on.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    return {};
}

// Feeds the input (and the key) to the plug-in block by block from sample start on.
struct BlockFeeder
{
    // The main input and the key are each clamped to 1 or 2 channels; keyChannels is 0 when there
    // is no sidechain.
    BlockFeeder (juce::AudioPluginInstance& p, const juce::AudioBuffer<float>& in, const RenderOptions& o)
        : plugin (p), input (in), options (o), channels (juce::jlimit (1, 2, in.getNumChannels())),
          keyChannels (o.sidechain != nullptr ? juce::jlimit (1, 2, o.sidechain->getNumChannels()) : 0),
          block (juce::jmax (1, o.blockSize))
    {
    }

    // Processes the block from start on; the output is left in work.
    int process (int start)
    {
        // The last block is short: 1000 samples at a block size of 256 give 256, 256, 256 and 232.
        const int n = juce::jmin (block, input.getNumSamples() - start);
        // Shrinking for the last block keeps the allocation (avoidReallocating), so no memory is
        // taken per block.
        work.setSize (work.getNumChannels(), n, false, false, true);
        // The buffer is cleared each time so that output-only channels and any key beyond its end
        // start at zero, and nothing from the previous block reaches the plug-in.
        work.clear();
        // The main input fills channels 0 to channels-1, and the key follows straight after it.
        for (int ch = 0; ch < channels; ++ch)
            work.copyFrom (ch, 0, input, ch, start, n);
        for (int ch = 0; ch < keyChannels; ++ch)
        {
            // A key shorter than the input leaves the rest of the block zeroed; once start is past
            // its end, nothing is copied.
            const int available = juce::jmin (n, options.sidechain->getNumSamples() - start);
            if (available > 0)
                work.copyFrom (channels + ch, 0, *options.sidechain, ch, start, available);
        }
        plugin.processBlock (work, midi);
        return n;
    }

    juce::AudioPluginInstance& plugin;
    const juce::AudioBuffer<float>& input;
    const RenderOptions& options;
    const int channels, keyChannels, block;
    // Declared after plugin and block, so both are set before this initializer reads them; it is
    // sized for the wider of the plug-in's total input and output channel counts.
    juce::AudioBuffer<float> work { juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                                    block };
    juce::MidiBuffer midi;
};
}  // namespace

RenderResult render (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                     const RenderOptions& options)
{
    RenderResult result;
    const int channels = juce::jlimit (1, 2, input.getNumChannels());
    const int keyChannels = options.sidechain != nullptr ? juce::jlimit (1, 2, options.sidechain->getNumChannels()) : 0;
    result.error = prepareToRender (plugin, channels, keyChannels, options);
    if (result.error.isNotEmpty())
        return result;
    // Read after prepareToRender has pumped the message loop, so a latency set while preparing is
    // included.
    result.latencySamples = plugin.getLatencySamples();

    const int length = input.getNumSamples();
    // The output has only the main channel count; only those leading channels of the work buffer
    // are copied back, at the same sample positions.
    result.output.setSize (channels, length);
    BlockFeeder feeder (plugin, input, options);
    for (int start = 0; start < length;)
    {
        const int n = feeder.process (start);
        for (int ch = 0; ch < channels; ++ch)
            result.output.copyFrom (ch, start, feeder.work, ch, 0, n);
        start += n;
    }
    // Resources are released only after a successful render; an early error return leaves the
    // plug-in as prepareToRender left it.
    plugin.releaseResources();
    return result;
}

// The audio thread loops the input with no real-time pacing until told to stop. The caller's
// thread waits until one full pass has played, runs whileRunning, then stops the thread and joins
// it before releasing resources. For empty input playedOnce starts true and the thread's loop
// never runs.
juce::String playWhile (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                        const RenderOptions& options, const std::function<void()>& whileRunning)
{
    const int channels = juce::jlimit (1, 2, input.getNumChannels());
    const int keyChannels = options.sidechain != nullptr ? juce::jlimit (1, 2, options.sidechain->getNumChannels()) : 0;
    auto error = prepareToRender (plugin, channels, keyChannels, options);
    if (error.isNotEmpty())
        return error;

    std::atomic<bool> stop { false }, playedOnce { input.getNumSamples() == 0 };
    std::thread audio (
        [&]
        {
            BlockFeeder feeder (plugin, input, options);
            const int length = input.getNumSamples();
            for (int start = 0; length > 0 && ! stop.load();)
            {
                // start wraps to 0 at the end of the input, so the feeder replays from the top; a
                // short final block is never padded.
                start += feeder.process (start);
                if (start >= length)
                {
                    start = 0;
                    playedOnce = true;
                }
            }
        });
    // Polls every millisecond, so whileRunning never starts before the first pass has finished.
    while (! playedOnce.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    whileRunning();
    stop = true;
    audio.join();
    plugin.releaseResources();
    return {};
}

// Deterministic for a given rate and length because the random seed is fixed; the length is at
// least one sample.
juce::AudioBuffer<float> demoSignal (double sampleRate, double seconds)
{
    const int length = juce::jmax (1, (int) (sampleRate * seconds));
    juce::AudioBuffer<float> buffer (2, length);
    juce::Random random (20261214);
    const double twoPi = juce::MathConstants<double>::twoPi;
    // A plucked bass line and chords, pink-ish noise as air, and three ringing narrow resonances
    // (a boxy 420 Hz, a harsh 2.7 kHz and a whistle at 6.3 kHz) that swell and fade.
    const double notes[] = { 55.0, 65.41, 73.42, 49.0 };
    float pinkState[2][3] {};
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        // Two beats a second, and the notes cycle every 2 s. At t = 1.3 s: beat 2, f0 73.42 Hz,
        // beatTime 0.6, pluck exp(-2.4) ≈ 0.091.
        const int beat = (int) (t * 2.0);
        const double beatTime = t * 2.0 - beat;
        const double f0 = notes[beat % 4];
        const double pluck = std::exp (-beatTime * 4.0);
        double tone = 0.0;
        for (int h = 1; h <= 8; ++h)
            tone += std::sin (twoPi * f0 * h * t) / h;
        tone *= 0.25 * pluck;
        const double chord = 0.06
            * (std::sin (twoPi * f0 * 4.0 * t) + std::sin (twoPi * f0 * 5.0 * t) + std::sin (twoPi * f0 * 6.0 * t));
        // The swell has a 4 s period; the 420 Hz tone rises as the 2.7 kHz tone falls, and the 6.3
        // kHz tone follows the pluck.
        const double swell = 0.5 + 0.5 * std::sin (twoPi * 0.25 * t);
        const double ring = 0.12 * std::sin (twoPi * 420.0 * t) * swell
            + 0.08 * std::sin (twoPi * 2700.0 * t) * (1.0 - swell) + 0.05 * std::sin (twoPi * 6300.0 * t) * pluck;
        for (int ch = 0; ch < 2; ++ch)
        {
            const float white = random.nextFloat() * 2.0f - 1.0f;
            auto& s = pinkState[ch];
            // Each channel keeps three one-pole filters of the same white noise, summed with a
            // little of the white itself.
            s[0] = 0.99765f * s[0] + white * 0.0990460f;
            s[1] = 0.96300f * s[1] + white * 0.2965164f;
            s[2] = 0.57000f * s[2] + white * 1.0526913f;
            const float pink = (s[0] + s[1] + s[2] + white * 0.1848f) * 0.02f;
            // Only the chord is weighted differently per channel, which gives the pair a slight
            // stereo difference.
            const double pan = ch == 0 ? 0.9 : 1.1;
            buffer.setSample (ch, i, (float) ((tone + chord * pan + ring) * 0.8 + pink));
        }
    }
    return buffer;
}

juce::Image snapshotEditor (juce::AudioPluginInstance& plugin, int width, int frames, juce::String& error)
{
    // A plug-in that is not VST3 leaves the component null and gets its own error.
    struct ComponentFinder final : juce::ExtensionsVisitor
    {
        Steinberg::Vst::IComponent* component = nullptr;
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    } finder;
    plugin.getExtensions (finder);
    if (finder.component == nullptr)
    {
        error = "the plug-in is not a VST3 plug-in";
        return {};
    }
    Wembrix::Plugin::IEditorSnapshot* snapshot = nullptr;
    if (finder.component->queryInterface (Wembrix::Plugin::editorSnapshotIid, (void**) &snapshot)
            != Steinberg::kResultOk
        || snapshot == nullptr)
    {
        error = "the plug-in offers no editor snapshot";
        return {};
    }

    // Room for the largest editor there is.
    std::vector<Steinberg::uint32> pixels ((size_t) 2800 * 1834);
    Steinberg::int32 w = 0, h = 0;
    // The plug-in reports the width and height it drew; the buffer size is passed so the call
    // knows its room.
    const auto result = snapshot->drawEditor (width, frames, pixels.data(), (Steinberg::int32) pixels.size(), &w, &h);
    snapshot->release();
    if (result != Steinberg::kResultOk || w <= 0 || h <= 0)
    {
        error = "the plug-in drew no editor picture (" + juce::String (w) + " x " + juce::String (h) + ")";
        return {};
    }

    juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    // Pixels arrive packed with a row stride of w; each row is copied into the image's own row,
    // whose stride may differ.
    for (int y = 0; y < h; ++y)
        std::memcpy (data.getLinePointer (y), pixels.data() + (size_t) y * (size_t) w,
                     (size_t) w * sizeof (Steinberg::uint32));
    return image;
}

juce::String cannotWrite (const Platform::FileReplacement& file)
{
    // Builds the error text from the replacement's target path and its recorded problem.
    return "cannot write " + file.target().getFullPathName() + ": " + file.problem();
}

bool writePng (const juce::File& file, const juce::Image& image, juce::String& error)
{
    // The encoder does not look at what its writes return: the file remembers the first failure.
    Platform::FileReplacement out (file);
    if (! out.failed())
    {
        const auto stream = out.createStream();
        // An encoder failure counts as its own error only when the file has no failure of its own;
        // otherwise the file's problem is reported.
        if (! juce::PNGImageFormat().writeImageToStream (image, *stream) && ! out.failed())
            error = "cannot encode the picture as PNG for " + file.getFullPathName();
    }
    // finish is skipped once an encode error is set; otherwise it decides success, and its problem
    // becomes the error.
    if (error.isNotEmpty() || ! out.finish())
    {
        if (error.isEmpty())
            error = cannotWrite (out);
        return false;
    }
    return true;
}

bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate, juce::String& error)
{
    // Read whole first: a FIFO or device given as input must not hang the host.
    auto read = Platform::readLocalFile (file, largestWavFile);
    if (! read.ok())
    {
        error = "cannot read " + file.getFullPathName() + ": " + Platform::localReadProblem (read.status);
        return false;
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (std::move (read.bytes)), true));
    if (reader == nullptr)
    {
        error = "not a WAV file: " + file.getFullPathName();
        return false;
    }
    // The length is capped at half of INT_MAX so that the sample count fits the int-sized buffer
    // with room to spare.
    if (reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max() / 2)
    {
        error = "WAV file too long: " + file.getFullPathName();
        return false;
    }
    // Only the first two channels are kept; a mono file gives a one-channel buffer.
    const int channels = (int) juce::jlimit (1u, 2u, reader->numChannels);
    buffer.setSize (channels, (int) reader->lengthInSamples);
    // The right channel is read only for a stereo buffer.
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, channels > 1);
    sampleRate = reader->sampleRate;
    return true;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, juce::String& error)
{
    Platform::FileReplacement out (file);
    if (! out.failed())
    {
        juce::WavAudioFormat wav;
        // The writer takes its stream when it is made and writes the header's lengths when it is
        // deleted, before the file is finished.
        auto stream = out.createStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), 32, {}, 0));
        if (writer == nullptr)
        {
            error = "cannot write a WAV file of " + juce::String (buffer.getNumChannels()) + " channels at "
                + juce::String (sampleRate) + " Hz: " + file.getFullPathName();
            return false;
        }
        // Ownership passes to the writer only once it exists; when creation fails, the unique_ptr
        // still deletes the stream on return.
        stream.release();
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
    // finish also runs when the replacement failed from the start, so its problem is what the
    // caller sees.
    if (! out.finish())
    {
        error = cannotWrite (out);
        return false;
    }
    return true;
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    // Takes the largest magnitude over all channels; an empty buffer gives 0.
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));
    return peak;
}

float rmsOf (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;
    const int n = buffer.getNumSamples();
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < n; ++i)
            sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
    // Averages over every sample of every channel: a stereo buffer with one channel at 1 and the
    // other at 0 gives sqrt(0.5) ≈ 0.707. Zero samples give 0 instead of a division by zero.
    const double count = (double) n * juce::jmax (1, buffer.getNumChannels());
    return count > 0.0 ? (float) std::sqrt (sum / count) : 0.0f;
}
}  // namespace Wembrix::Tools
