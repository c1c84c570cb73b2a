// The processor state document: written for the host, presets and undo; read back with defaults,
// clamps and migrations, never failing and leaving the processor untouched when it cannot be read.
#include "engine/HushwardenEngine.h"
#include "shell/EqSlot.h"
#include "shell/HushwardenProcessor.h"
#include "shell/ProcessorLayers.h"
#include "shell/RackState.h"
#include "shell/StateFiles.h"
#include "shell/StateText.h"
#include "shell/UnitVocabulary.h"
#include "units/JsonValues.h"

namespace Wembrix::Standalone
{
namespace
{
// The nine keys of the "ui" object, in the order of viewValues(); the write, read and restore
// loops index this array by position in that list, so the two must keep the same length and order.
constexpr const char* viewKeys[9] = { "w", "h", "sv", "sp", "sz", "nt", "mt", "pk", "hd" };
}  // namespace

// Builds the document as one JSON object: the unit kind's name, the whole rack, the view values
// under "ui", then whatever writeProductState adds. pullHostParametersForState runs before the
// rack is written, so anything it changes is in the document.
void FxUnitProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    pullHostParametersForState();
    // The object is reference counted and owned by the var on the next line, so nothing deletes it
    // by hand.
    auto* root = new juce::DynamicObject();
    const juce::var document (root);
    root->setProperty ("unit", DSP::unitKindName (kind));
    root->setProperty ("rack", DSP::writeRackJson (rack));
    auto* ui = new juce::DynamicObject();
    const auto values = viewValues();
    for (size_t i = 0; i < values.size(); ++i)
        ui->setProperty (viewKeys[i], values[i]->load());
    root->setProperty ("ui", juce::var (ui));
    writeProductState (*root);

    const auto text = DSP::stateToText (document);
    const auto utf8 = text.toUTF8();
    // sizeInBytes counts the terminating zero; subtracting one stores only the text's own bytes.
    destination.replaceAll (utf8.getAddress(), utf8.sizeInBytes() - 1);
}

// The data is parsed and checked first, and the outcome is recorded for lastStateVerdict under
// verdictLock. On refusal it returns before touching the rack, the view or the product state, so
// the processor stays as it was.
void FxUnitProcessor::setStateInformation (const void* data, int size)
{
    // A negative size is read as an empty block.
    auto parsed = Standalone::parseOutsideJson (data, size > 0 ? (size_t) size : 0);
    {
        const juce::ScopedLock guard (verdictLock);
        ++stateVerdict.loads;
        // Every load, accepted or refused, replaces the previous refusal text with the parser's
        // reason.
        stateVerdict.refusal = parsed.reason();
        // A nonzero offset appends the byte position, e.g. " (at byte 57)".
        if (parsed.offset > 0)
            stateVerdict.refusal << " (at byte " << juce::String ((juce::int64) parsed.offset) << ")";
    }
    if (! parsed.accepted())
        return;
    auto& state = parsed.value;

    // Runs before the rack is read, so on an internal load the first slot's stored "b" is replaced
    // by the current bypass before readRackState applies it.
    keepBypassOnInternalLoad (state);
    DSP::readRackState (rack, state.getProperty ("rack", {}));

    const auto ui = state.getProperty ("ui", {});
    const auto values = viewValues();
    for (size_t i = 0; i < values.size(); ++i)
        values[i]->exchange (DSP::jsonIntProperty (ui, viewKeys[i], i < 2 ? 0 : -1));

    auto& slot = rack.slots[0];
    // If the document gave slot 0 another kind, the slot is switched back to the processor's own
    // kind.
    if (slot.kind.load() != kind)
        DSP::adoptSlotKind (rack, slot, kind);

    readProductState (state);
    pushStateToHost();
    DSP::loadLinearKernels (rack);
    // The audio thread's pull reports the latency too; the processing lock keeps the two apart.
    const juce::ScopedLock processing (getCallbackLock());
    reportLatencyIfChanged();
}

// Returns a copy taken under the lock, so a caller never sees a verdict that a concurrent load is
// half-way through writing.
FxUnitProcessor::StateVerdict FxUnitProcessor::lastStateVerdict() const
{
    const juce::ScopedLock guard (verdictLock);
    return stateVerdict;
}

// Accepts both rack layouts the rack reader does: "rack" as a bare slot array, or as an object
// holding "slots". Returns null when there is no rack, no slot, or the first entry is not an
// object.
juce::DynamicObject* firstSlotObject (const juce::var& state)
{
    const auto r = state.getProperty ("rack", {});
    const auto list = r.isArray() ? r : r.getProperty ("slots", {});
    if (auto* slots = list.getArray(); slots != nullptr && ! slots->isEmpty())
        return slots->getReference (0).getDynamicObject();
    return nullptr;
}

juce::File stateFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("WEMBRIX")
        .getChildFile ("State");
}

// The version text followed by the compile date and time, so builds of one version can be told
// apart.
juce::String buildId() { return juce::String (HUSH_VERSION_STRING " ") + __DATE__ + " " + __TIME__; }
}  // namespace Wembrix::Standalone

namespace Wembrix::Hushwarden
{
// The band listen mask is cleared before the load, and stateLoaded is set after it even when the
// document was refused.
void HushwardenProcessor::setStateInformation (const void* data, int size)
{
    bandListenMask.store (0);
    FxUnitProcessor::setStateInformation (data, size);
    stateLoaded = true;
}

// Keys are written only when they differ from what readProductState assumes for a document of this
// program: "scmode" only for UNMASK, "resolution" only for HIGH, "law" only when it is not 1.
void HushwardenProcessor::writeProductState (juce::DynamicObject& root)
{
    root.setProperty ("preset", presetDisplayName());
    const auto& slot = rack.slots[0];
    if (slot.kind.load() == Type::HUSHWARDEN && slot.hushwarden != nullptr)
    {
        if (slot.hushwarden->sidechainMode == 1)
            root.setProperty ("scmode", "UNMASK");
        if (slot.hushwarden->highResolution != 0)
            root.setProperty ("resolution", "HIGH");
    }
    if (law.load() != 1)
        root.setProperty ("law", law.load());
}

// The stored preset name passes through currentPresetName when a presets library filled that entry
// in; otherwise it is used as stored.
void HushwardenProcessor::readProductState (const juce::var& state)
{
    const auto storedName = state.getProperty ("preset", "").toString();
    auto* current = Standalone::processorLayers().currentPresetName;
    setPresetName (current != nullptr ? current (storedName) : storedName);

    auto* root = state.getDynamicObject();
    int requested;
    // An explicit "law" is clamped to 1..2. Without one, a document holding "factory" gets 2, one
    // holding "ui" but no "factory" gets 1, and any other gets 2. So a document of this program
    // without "law" reads back as 1, the value the writer leaves out.
    if (root != nullptr && root->hasProperty ("law"))
        requested = std::clamp (DSP::jsonIntProperty (state, "law", 2), 1, 2);
    else
        requested = (root != nullptr && root->hasProperty ("factory"))
            ? 2
            : ((root != nullptr && root->hasProperty ("ui")) ? 1 : 2);
    setLaw (requested);

    // The writer leaves "scmode" out for DETECT, so a document of this program (it always holds
    // "ui") without the key was saved in DETECT; other documents leave the mode as it is.
    auto& slot = rack.slots[0];
    const bool ownDocument = root != nullptr && root->hasProperty ("ui") && ! root->hasProperty ("factory");
    if (root != nullptr && (root->hasProperty ("scmode") || ownDocument) && slot.kind.load() == Type::HUSHWARDEN
        && slot.hushwarden != nullptr)
        slot.hushwarden->sidechainMode =
            state.getProperty ("scmode", "").toString().trim().equalsIgnoreCase ("UNMASK") ? 1 : 0;

    // On an internal load the resolution is left as it is; otherwise any value but "HIGH" (any
    // case), or no key, selects the lower resolution.
    if (! internalLoad)
        setResolution (state.getProperty ("resolution", "").toString().equalsIgnoreCase ("HIGH"));
}

// Only on internal loads: overwrites the first slot's "b" with the current bypass parameter (false
// when there is none) and sets bypassKept even when there is no first slot object.
void HushwardenProcessor::keepBypassOnInternalLoad (juce::var& state)
{
    if (! internalLoad)
        return;
    bypassKept = true;
    if (auto* first = Standalone::firstSlotObject (state))
        first->setProperty ("b", bypassParam != nullptr && bypassParam->get());
}

// Loads a state as an internal load with hostPushGesture set, then stores back the nine view
// values the load overwrote. Both flags are saved and put back, so a call nested inside another
// internal load keeps the outer one's setting.
void HushwardenProcessor::restoreStateKeepingUi (const void* data, int size)
{
    const bool wasInternal = internalLoad;
    internalLoad = true;
    bypassKept = false;

    int saved[9];
    const auto values = viewValues();
    for (size_t i = 0; i < values.size(); ++i)
        saved[i] = values[i]->load();

    const bool gesture = hostPushGesture;
    hostPushGesture = true;
    setStateInformation (data, size);
    hostPushGesture = gesture;

    for (size_t i = 0; i < values.size(); ++i)
        values[i]->store (saved[i]);
    internalLoad = wasInternal;
    // bypassKept is only set when the load was accepted, so the host hears of a change only when
    // the bypass was carried over.
    if (bypassKept)
        updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}
}  // namespace Wembrix::Hushwarden
