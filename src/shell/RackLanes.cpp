// The rack's block path on the audio thread: chunking to the prepared size, the four lanes with
// serial and parallel routing and lane levels, and the sample sanitiser around them.
#include "engine/EngineMath.h"
#include "shell/FxRack.h"

#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// True when any of the lane's slots has a kind other than EMPTY; lane L covers slots L *
// slotsPerLane up to (L + 1) * slotsPerLane - 1.
bool laneHoldsASlot (const FxRack& rack, int lane)
{
    for (int i = 0; i < slotsPerLane; ++i)
        if (rack.slots[(size_t) (lane * slotsPerLane + i)].kind.load (std::memory_order_relaxed) != FxRack::EMPTY)
            return true;
    return false;
}
}  // namespace

// The counts are clamped to the buffer first. A channel is rewritten through guardedSample only
// when at least one of its samples fails withinGuard.
void sanitiseBuffer (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels)
{
    numChannels = std::min (numChannels, buffer.getNumChannels());
    numSamples = std::min (numSamples, buffer.getNumSamples());
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* x = buffer.getWritePointer (ch);  // also clears the buffer's is-clear flag, as before
        // Clean audio is only read: a loop that looks without storing runs as a vector loop and
        // spares writing every sample back unchanged.
        int bad = 0;
        for (int i = 0; i < numSamples; ++i)
            bad += withinGuard (x[i]) ? 0 : 1;
        if (bad == 0)
            continue;
        for (int i = 0; i < numSamples; ++i)
            x[i] = guardedSample (x[i]);
    }
}

// A buffer no longer than maxBlockSize goes straight through. A longer one is split into views of
// at most maxBlockSize samples, e.g. 1000 samples with maxBlockSize 256 give 256, 256, 256 and
// 232. The sidechain pointers are advanced with each chunk and restored afterwards.
void FxRack::processSubBlocks (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    const int k = buffer.getNumChannels();
    if (n < 1 || k < 1)
        return;
    if (maxBlockSize >= n)
    {
        processLanes (buffer);
        return;
    }

    const float* const keyLeft = sidechainLeft;
    const float* const keyRight = sidechainRight;
    // Chunks carry at most eight channels; any further channels are left unprocessed.
    const int channels = std::min (k, 8);
    for (int d = 0; d < n;)
    {
        const int length = std::min (n - d, std::max (1, (int) maxBlockSize));
        // The chunk points into buffer's own memory at offset d, so processing it writes the
        // result in place.
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), channels, d, length);
        sidechainLeft = keyLeft != nullptr ? keyLeft + d : nullptr;
        sidechainRight = keyRight != nullptr ? keyRight + d : nullptr;
        processLanes (chunk);
        d += length;
    }
    sidechainLeft = keyLeft;
    sidechainRight = keyRight;
}

// Serial lanes (mode other than 1) process the buffer in place in lane order and scale it by their
// level. Each parallel lane (mode 1) takes a stereo copy of the buffer as it stands at that point.
// Their outputs, scaled by level, are summed and added onto the buffer at the end. Blocks longer
// than maxBlockSize are returned untouched.
void FxRack::processLanes (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    const int k = buffer.getNumChannels();
    if (n <= 0 || k < 1 || n > maxBlockSize)
        return;
    sanitiseBuffer (buffer, n, k);

    // Only when some enabled parallel lane holds a slot does sumBuffer need to start from silence.
    bool summing = false;
    for (int lane = 0; lane < rackLaneCount && ! summing; ++lane)
        summing = lanes[(size_t) lane].enabled.load (std::memory_order_relaxed)
            && lanes[(size_t) lane].mode.load (std::memory_order_relaxed) == 1 && laneHoldsASlot (*this, lane);
    if (summing && ! sumBuffer.hasBeenCleared())
    {
        // A block shorter than sumBuffer clears just its first n samples of each channel.
        if (n == sumBuffer.getNumSamples())
            sumBuffer.clear();
        else
            for (int ch = 0; ch < sumBuffer.getNumChannels(); ++ch)
                juce::FloatVectorOperations::clear (sumBuffer.getWritePointer (ch), n);
    }

    for (int lane = 0; lane < rackLaneCount; ++lane)
    {
        const auto& record = lanes[(size_t) lane];
        if (! record.enabled.load (std::memory_order_relaxed))
            continue;
        const float level = record.level.load (std::memory_order_relaxed);

        if (record.mode.load (std::memory_order_relaxed) != 1)
        {
            processLane (lane, buffer, n, k);
            // The level is applied only when it differs from unity by more than 0.001 and the
            // buffer holds audio.
            if (std::abs (level - 1.0f) > 0.001f && ! buffer.hasBeenCleared())
                for (int ch = 0; ch < k; ++ch)
                    juce::FloatVectorOperations::multiply (buffer.getWritePointer (ch), level, n);
            continue;
        }

        if (! laneHoldsASlot (*this, lane))
            continue;
        if (buffer.hasBeenCleared())
        {
            if (! laneBuffer.hasBeenCleared())
                laneBuffer.clear();
        }
        else
        {
            laneBuffer.copyFrom (0, 0, buffer, 0, 0, n);
            // A mono buffer feeds both channels of laneBuffer.
            laneBuffer.copyFrom (1, 0, buffer, k > 1 ? 1 : 0, 0, n);
        }
        juce::AudioBuffer<float> view (laneBuffer.getArrayOfWritePointers(), 2, 0, n);
        processLane (lane, view, n, 2);
        if (! laneBuffer.hasBeenCleared())
        {
            // The first parallel lane with output copies into the cleared sumBuffer at its level;
            // later lanes add to it, which spares a separate clear pass.
            const bool firstAddition = sumBuffer.hasBeenCleared();
            for (int ch = 0; ch < 2; ++ch)
            {
                if (firstAddition)
                    sumBuffer.copyFrom (ch, 0, laneBuffer.getReadPointer (ch), n, level);
                else
                    sumBuffer.addFrom (ch, 0, laneBuffer, ch, 0, n, level);
            }
        }
    }

    if (summing && ! sumBuffer.hasBeenCleared())
    {
        // If the serial path left the buffer cleared, the sum is copied rather than added; only
        // the first two channels receive it.
        const bool copy = buffer.hasBeenCleared();
        for (int ch = 0; ch < std::min (k, 2); ++ch)
        {
            if (copy)
                buffer.copyFrom (ch, 0, sumBuffer, ch, 0, n);
            else
                buffer.addFrom (ch, 0, sumBuffer, ch, 0, n);
        }
    }
    // The second pass covers samples the lanes themselves produced outside the guard.
    sanitiseBuffer (buffer, n, k);
}
}  // namespace Wembrix::DSP
