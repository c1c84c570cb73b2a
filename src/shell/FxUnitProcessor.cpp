// Construction, destruction and the small framework overrides of the rack shell.
#include "shell/FxUnitProcessor.h"

#include "shell/ProcessorLayers.h"
#include "shell/UnitVocabulary.h"

namespace Wembrix::Standalone
{
namespace
{
using Type = DSP::FxRack::Type;

// The version text handed to the update service by the instance that starts it.
constexpr const char* versionText = HUSH_VERSION_STRING;
}  // namespace

// Main input and output are stereo and enabled. With a sidechain, a stereo sidechain input is
// added; it is enabled by default only for the EQ and HUSHWARDEN kinds.
FxUnitProcessor::BusesProperties FxUnitProcessor::makeBusesProperties (int kind, bool withSidechain)
{
    auto buses = BusesProperties()
                     .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
    if (withSidechain)
        buses = buses.withInput ("Sidechain", juce::AudioChannelSet::stereo(),
                                 kind == Type::EQ || kind == Type::HUSHWARDEN);
    return buses;
}

// Slot 0 takes its kind before the parameters are created, because createHostParameters reads slot
// 0's macro targets, output gain and band values as parameter defaults. The FFT of order 11 works
// on 2048 points, and the third work buffer holds twice that.
FxUnitProcessor::FxUnitProcessor (int unitKind, bool withSidechain)
    : juce::AudioProcessor (makeBusesProperties (unitKind, withSidechain)), kind (unitKind)
{
    fft = std::make_unique<juce::dsp::FFT> (11);
    fftWork[0].assign (2048, 0.0f);
    fftWork[1].assign (2048, 0.0f);
    fftWork[2].assign (4096, 0.0f);
    spectrumBands.fill (-200.0f);

    DSP::setSlotKind (rack, 0, kind);
    isEqKind = kind == Type::EQ;
    isHushwardenKind = kind == Type::HUSHWARDEN;

    acquireUpdateShare();
    if (isEqKind)
        registerEqInstance();
    createHostParameters();
    cacheHostParameters();
    // Band parameters are published only after every host parameter exists.
    if (isHushwardenKind)
        for (int band = 0; band < DSP::workBandCount; ++band)
            publishBandParameters (band);
}

// The timer stops first, so no new registry publish starts while the instance is being torn down.
FxUnitProcessor::~FxUnitProcessor()
{
    stopTimer();
    // Under the registry's lock: once this returns, no callback of this instance runs.
    if (registryId != 0)
        InstanceRegistry::remove (registryId);
    fft.reset();
    update.reset();
}

// The static weak pointer does not keep the service alive. When the last instance holding it goes,
// the next instance starts a new one.
void FxUnitProcessor::acquireUpdateShare()
{
    // One service per process while any instance lives; the crash-report check runs once per new
    // service, not once per instance.
    static std::mutex lock;
    static std::weak_ptr<UnitUpdate> processWide;

    const std::lock_guard<std::mutex> guard (lock);
    if (auto existing = processWide.lock())
    {
        update = std::move (existing);
        return;
    }
    // Without the services library in the program the processor runs without the service.
    if (auto* start = processorLayers().startUpdateService)
    {
        // The instance that starts the service passes its own kind; later instances share it
        // whatever their kind.
        update = start (kind, versionText);
        processWide = update;
    }
}

const juce::String FxUnitProcessor::getName() const { return DSP::unitKindName (kind); }

// Reports a 12-second tail for the time-based kinds and none for every other kind.
double FxUnitProcessor::getTailLengthSeconds() const
{
    switch (kind)
    {
        case Type::DELAY:
        case Type::REVERB:
        case Type::WIDENER:
        case Type::DISPERSER:
        case Type::SPRING:
        case Type::ETHEREAL: return 12.0;
        default: return 0.0;
    }
}

juce::AudioProcessorParameter* FxUnitProcessor::getBypassParameter() const
{
    // Only the HUSHWARDEN kind hands the host its bypass parameter as the bypass control.
    return kind == Type::HUSHWARDEN ? bypassParam : nullptr;
}

bool FxUnitProcessor::hasEditor() const { return kind == Type::EQ || kind == Type::HUSHWARDEN; }

void FxUnitProcessor::updateTrackProperties (const TrackProperties& properties)
{
    // An empty track name is ignored, so the last registered name stays.
    if (isEqKind && registryId != 0 && properties.name.isNotEmpty())
        InstanceRegistry::rename (registryId, properties.name);
}

// Example: mono in with mono out passes, and stereo in with mono out fails. Only bus 1 of the
// extra inputs is checked: disabled, mono or stereo passes, while 5.1 fails.
bool FxUnitProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    if (layouts.getMainInputChannelSet() != out)
        return false;
    if (layouts.inputBuses.size() > 1)
    {
        const auto key = layouts.getChannelSet (true, 1);
        if (! key.isDisabled() && key != juce::AudioChannelSet::mono() && key != juce::AudioChannelSet::stereo())
            return false;
    }
    return true;
}

}  // namespace Wembrix::Standalone
