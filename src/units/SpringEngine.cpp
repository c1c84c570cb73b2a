// The reverb's SPRING mode.
#include "units/SpringEngine.h"

#include "engine/EngineMath.h"
#include "units/UnitMath.h"

#include <cmath>

namespace Wembrix::DSP
{
void SpringEngine::prepare (double fs)
{
    sampleRate = fs > 0.0 ? fs : 48000.0;
    for (auto& line : lines)
        line.assign ((size_t) (4 + (int) (0.25 * sampleRate)), 0.0f);
    clearBuffers();
    configure (0.45f, 0.55f, 0.55f, 0.4f, 0.7f);
}

void SpringEngine::clearBuffers() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    chains = {};
    lowPass = {};
    slow = {};
    write = 0;
}

void SpringEngine::configure (float size, float decay, float boing, float damp, float width) noexcept
{
    size = clamp01 (size);
    decay = clamp01 (decay);
    boing = clamp01 (boing);
    damp = clamp01 (damp);
    width = clamp01 (width);

    const int length = (int) lines[0].size();
    const double base = 25.0 + 85.0 * (double) size;
    // Base lengths run from 25 to 110 ms. The second spring is up to 37 % longer with width. For
    // example, size 0.5 and width 1 at 48 kHz give 3240 and 4438 samples.
    const int wanted[2] = { (int) (base * sampleRate / 1000.0),
                            (int) ((1.0 + 0.37 * (double) width) * base * sampleRate / 1000.0) };
    for (size_t j = 0; j < 2; ++j)
        delays[j] = wanted[j] <= 15 ? 16 : std::min (wanted[j], length - 4);

    // Feedback runs from 0.55 at decay 0 up to 0.965.
    feedback = std::min (0.965f, 0.55f + 0.415f * decay);
    // Boing 0 gives 4 sections; boing 1 gives roundHalfEven(44) + 4 = 48.
    designSections (std::clamp (roundHalfEven (44.0 * (double) boing) + 4, 4, maxSections));
    // Damp 0 gives a coefficient of 0.65 (bright) and damp 1 gives 0.1 (dark).
    damping = limit (1.0f - (0.35f + 0.55f * damp), 0.02f, 0.98f);
    slowCoefficient = 0.012f;
}

void SpringEngine::designSections (int count)
{
    sections = count;
    // The coefficients depend only on the count and the rate: design them when either changes.
    if (count == designedSections && sampleRate == designedRate)
        return;
    designedSections = count;
    designedRate = sampleRate;
    for (int s = 0; s < count; ++s)
    {
        // The count is at least 4 here, so count − 1 is never zero. Centres spread geometrically
        // from 220 Hz to 3400 Hz, while Q falls from 3.2 to 0.6.
        const double p = (double) s / (double) (count - 1);
        const double f = limit (220.0 * std::pow (3400.0 / 220.0, p), 60.0, 0.45 * sampleRate);
        const double q = std::max (0.3, 3.2 - 2.6 * p);
        const double w = twoPi * f / sampleRate;
        const double alpha = std::sin (w) / (2.0 * q);
        sectionK[(size_t) s] = (1.0 - alpha) / (1.0 + alpha);
        sectionL[(size_t) s] = -2.0 * std::cos (w) / (1.0 + alpha);
    }
}

void SpringEngine::process (juce::AudioBuffer<float>& wet) noexcept
{
    const int n = wet.getNumSamples();
    const int length = (int) lines[0].size();
    // The block is skipped unless both lines are prepared at the same length.
    if (n < 1 || wet.getNumChannels() < 1 || length < 8 || (int) lines[1].size() != length)
        return;
    float* left = wet.getWritePointer (0);
    float* right = wet.getNumChannels() > 1 ? wet.getWritePointer (1) : nullptr;

    for (int i = 0; i < n; ++i)
    {
        const float in = right != nullptr ? 0.5f * (left[i] + right[i]) : left[i];
        float out[2];
        for (size_t j = 0; j < 2; ++j)
        {
            auto& line = lines[j];
            // The read sits delays[j] samples behind the shared write index. It is read before
            // that slot is overwritten below, so the loop delay is exactly delays[j].
            int read = write - delays[j];
            if (read < 0)
                read += length;
            double x = line[(size_t) read];
            auto& chain = chains[j];
            for (size_t s = 0; s < (size_t) sections; ++s)
            {
                const double k = sectionK[s], l = sectionL[s];
                auto& state = chain[s];
                // Each section keeps two states per spring. The sections run in series, each one's
                // output feeding the next.
                const double y = k * x + state[0];
                state[0] = l * x - l * y + state[1];
                state[1] = x - k * y;
                x = y;
            }
            const auto y = (float) x;
            if (! std::isfinite (y))
            {
                // The loop blew up: start over, and give the rest of this block silence rather
                // than the unprocessed input.
                clearBuffers();
                for (int r = i; r < n; ++r)
                {
                    left[r] = 0.0f;
                    if (right != nullptr)
                        right[r] = 0.0f;
                }
                return;
            }
            lowPass[j] += (y - lowPass[j]) * damping;
            // Subtracting a slow follower of the low-pass output high-passes the loop, which keeps
            // DC from building up through the feedback.
            slow[j] += (lowPass[j] - slow[j]) * slowCoefficient;
            out[j] = lowPass[j] - slow[j];
            // The mono input feeds both springs, mixed with their recirculated output.
            line[(size_t) write] = out[j] * feedback + in;
        }
        // One write index serves both lines and advances once both have been written.
        if (++write == length)
            write = 0;
        left[i] = out[0];
        if (right != nullptr)
            right[i] = out[1];
    }
}
}  // namespace Wembrix::DSP
