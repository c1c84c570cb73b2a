// The module's one entry: JUCE's VST3 wrapper calls it to create the processor. The processor it
// creates also answers our own host's requests for an off-screen picture of the editor and for
// what became of the last state it was handed.
#include "editor/EditorSnapshot.h"
#include "plugin/EditorSnapshotInterface.h"
#include "plugin/StateVerdictInterface.h"
#include "shell/HushwardenProcessor.h"

#include <cstring>

namespace
{
using namespace Steinberg;

// One of our private interfaces, answered by an object that lives as long as the processor that
// owns it: no reference counting.
template <class Interface, const Steinberg::TUID& interfaceId>
class OwnedInterface : public Interface
{
public:
    // Answers its own interface id and FUnknown's with itself; every other id gets a null pointer
    // and kNoInterface.
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (std::memcmp (iid, interfaceId, sizeof (TUID)) == 0 || std::memcmp (iid, FUnknown_iid, sizeof (TUID)) == 0)
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // Reference counts are fixed at 1 and nothing is ever deleted here: the object lives exactly
    // as long as the processor that holds it as a member.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

class EditorSnapshotAccess final
    : public OwnedInterface<Wembrix::Plugin::IEditorSnapshot, Wembrix::Plugin::editorSnapshotIid>
{
public:
    explicit EditorSnapshotAccess (Wembrix::Hushwarden::HushwardenProcessor& p) : processor (p) {}

    tresult PLUGIN_API drawEditor (int32 requestedWidth, int32 frames, uint32* pixels, int32 capacity, int32* width,
                                   int32* height) override
    {
        // frames is limited to 0..100000; width and height are required because they are written
        // on every path past this check.
        if (width == nullptr || height == nullptr || frames < 0 || frames > 100000)
            return kInvalidArgument;
        // Call carries the arguments in and the picture out; it lives on this stack frame, which
        // stays valid because callFunctionOnMessageThread blocks until draw has returned.
        Call call { *this, requestedWidth, frames, {} };
        auto* manager = juce::MessageManager::getInstance();
        if (manager->isThisTheMessageThread())
            draw (&call);
        else
            manager->callFunctionOnMessageThread (draw, &call);

        // Width and height are reported before the capacity test, so a caller can pass null pixels
        // first to learn the size, then call again with a large enough buffer.
        const auto& image = call.image;
        *width = image.getWidth();
        *height = image.getHeight();
        // Capacity is counted in pixels and compared in 64 bits, so a large picture cannot
        // overflow the product: 4000 by 3000 needs a capacity of at least 12,000,000.
        if (pixels == nullptr || (int64) capacity < (int64) image.getWidth() * image.getHeight())
            return kResultFalse;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        // Copied row by row because the bitmap's line stride may be longer than width times four
        // bytes; the destination rows are packed with no gap.
        for (int y = 0; y < image.getHeight(); ++y)
            std::memcpy (pixels + (size_t) y * (size_t) image.getWidth(), data.getLinePointer (y),
                         (size_t) image.getWidth() * sizeof (uint32));
        return kResultOk;
    }

private:
    struct Call
    {
        EditorSnapshotAccess& owner;
        int32 width, frames;
        juce::Image image;
    };

    static void* draw (void* userData)
    {
        auto& call = *static_cast<Call*> (userData);
        // Converted to ARGB so each pixel is one 32-bit word, matching the uint32 rows copied out
        // afterwards.
        call.image = Wembrix::Hushwarden::snapshotEditor (call.owner.processor, call.width, call.frames)
                         .convertedToFormat (juce::Image::ARGB);
        return nullptr;
    }

    Wembrix::Hushwarden::HushwardenProcessor& processor;
};

class StateVerdictAccess final : public OwnedInterface<Wembrix::Plugin::IStateVerdict, Wembrix::Plugin::stateVerdictIid>
{
public:
    explicit StateVerdictAccess (Wembrix::Hushwarden::HushwardenProcessor& p) : processor (p) {}

    tresult PLUGIN_API lastStateVerdict (int32* loads, char8* reason, int32 capacity) override
    {
        // A capacity of 0 allows a null reason buffer; a negative capacity, or a null buffer with
        // room asked for, is refused.
        if (loads == nullptr || (reason == nullptr && capacity > 0) || capacity < 0)
            return kInvalidArgument;
        const auto verdict = processor.lastStateVerdict();
        *loads = verdict.loads;
        // copyToUTF8 counts the zero terminator inside capacity, so a long reason is cut to
        // capacity minus one bytes plus the terminator.
        if (capacity > 0)
            verdict.refusal.copyToUTF8 (reason, (size_t) capacity);
        return kResultOk;
    }

private:
    Wembrix::Hushwarden::HushwardenProcessor& processor;
};

class HushwardenPlugin final : public Wembrix::Hushwarden::HushwardenProcessor, public juce::VST3ClientExtensions
{
public:
    // JUCE's VST3 wrapper asks here for interface ids it does not know itself; the two private ids
    // are answered with pointers to the member objects, all others with kNoInterface.
    int32_t queryIAudioProcessor (const TUID iid, void** obj) override
    {
        if (std::memcmp (iid, Wembrix::Plugin::editorSnapshotIid, sizeof (TUID)) == 0)
        {
            *obj = static_cast<Wembrix::Plugin::IEditorSnapshot*> (&snapshot);
            return kResultOk;
        }
        if (std::memcmp (iid, Wembrix::Plugin::stateVerdictIid, sizeof (TUID)) == 0)
        {
            *obj = static_cast<Wembrix::Plugin::IStateVerdict*> (&verdict);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }

private:
    // Both members keep only a reference to this processor, so they must not be handed out after
    // it is destroyed.
    EditorSnapshotAccess snapshot { *this };
    StateVerdictAccess verdict { *this };
};
}  // namespace

// Each call makes a new processor; the wrapper takes ownership of the returned pointer.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new HushwardenPlugin(); }
