// The reverb's feedback delay network.
#include "units/ReverbDelayNetwork.h"

#include "engine/EngineMath.h"
#include "units/UnitMath.h"

#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// Line delays in ms.
constexpr double delayTables[3][ReverbDelayNetwork::lineCount] = {
    { 19.31, 23.17, 27.53, 31.79, 37.23, 41.67, 47.11, 53.43, 59.87, 63.29, 71.53, 79.19, 83.61, 89.07, 97.31,
      103.79 },  // HALL
    { 8.93, 10.67, 12.41, 14.53, 16.87, 18.59, 21.13, 23.71, 26.03, 28.79, 31.41, 34.67, 37.79, 40.87, 44.53,
      48.31 },  // CHAMBER
    { 4.87, 5.71, 6.53, 7.43, 8.39, 9.31, 10.61, 11.71, 12.97, 14.23, 15.61, 17.27, 18.91, 20.63, 22.51,
      24.71 },  // ROOM
};

// Diffuser lengths in samples at 29761 Hz, the same list for both channels.
constexpr int diffuserLengths[ReverbDelayNetwork::diffuserCount] = { 142, 107, 379, 277, 191, 89, 457, 331 };

}  // namespace

// DECAY 0 gives 0.1 s, 0.5 about 0.66 s and 1 gives 30 s. LOW scales that by 0.5 to 2 (1 at 0.5).
// HIGH scales it from 1 down to 0.1.
ReverbDelayNetwork::Times ReverbDelayNetwork::reverberationTimes (float decay, float low, float high) noexcept
{
    const double mid = 0.1 * std::pow (300.0, std::pow ((double) clamp01 (decay), 1.6));
    return { mid, 0.5 * std::pow (4.0, (double) clamp01 (low)) * mid,
             limit (1.0 - 0.9 * (double) clamp01 (high), 0.05, 1.0) * mid };
}

double ReverbDelayNetwork::tableMs (int mode, int line) noexcept
{
    // Only mode 2 and mode 3 choose their own tables; any other value reads HALL. The line index
    // is clamped, so an out-of-range line reads the nearest end.
    const int table = mode == chamber ? 1 : (mode == room ? 2 : 0);
    return delayTables[table][std::clamp (line, 0, lineCount - 1)];
}

void ReverbDelayNetwork::prepareDelays (double fs)
{
    // A rate that is not above zero falls back to 48000.
    sampleRate = fs > 0.0 ? fs : 48000.0;
    for (int m = 0; m < lineCount; ++m)
    {
        lines[(size_t) m].allocate (96 + (int) (delayTables[0][m] * sampleRate / 1000.0));
        // The index is spread with 32-bit wrapping, and each of the three tables adds its own
        // constant. This gives hold periods of 0.5..2 s, sine rates of 0.075..0.125 Hz and start
        // phases of 0..1 cycle.
        const uint32_t h = (uint32_t) m * indexSpread;
        holdPeriod[(size_t) m] = 0.5 + 1.5 * hashUnit (h + 3668339987u);
        sineRate[(size_t) m] = 0.1 * (0.75 + 0.5 * hashUnit (h + 1457683801u));
        sinePhase[(size_t) m] = hashUnit (h + 4077198353u);
    }
    // A delay of -1 never occurs, so the first processFdn computes every line's gains.
    gainDelay.fill (-1.0);
    // Diffuser lengths are laid out at 29761 Hz. The right bank is 1.18 times longer so the
    // channels decorrelate. Example at 48000: 142 becomes 229 on the left and 270 on the right.
    const double scale = sampleRate / 29761.0;
    for (int k = 0; k < diffuserCount; ++k)
    {
        diffusersLeft[(size_t) k].allocate (std::max (4, (int) std::lround (diffuserLengths[k] * scale)));
        diffusersRight[(size_t) k].allocate (std::max (4, (int) std::lround (diffuserLengths[k] * scale * 1.18)));
    }
    reset();
}

// The cached gains and their delay and times stay. After this, currentDelay is zero, so the next
// block snaps each line to its target.
void ReverbDelayNetwork::reset() noexcept
{
    for (auto& line : lines)
        line.clear();
    for (auto* bank : { &diffusersLeft, &diffusersRight })
        for (auto& line : *bank)
            line.clear();
    currentDelay = {};
    low250 = {};
    low3500 = {};
    counter = {};
    randomTarget = {};
    randomSmoothed = {};
    sineTime = 0.0;
}

void ReverbDelayNetwork::restartDelays() noexcept
{
    currentDelay = {};
    low250 = {};
    low3500 = {};
}

double ReverbDelayNetwork::targetDelay (int mode, int line, float size) const noexcept
{
    const double k = 0.15 + 0.85 * (double) clamp01 (size);
    const double target = tableMs (mode, line) * 0.001 * sampleRate * k;
    const auto longest = (double) (lines[(size_t) std::clamp (line, 0, lineCount - 1)].length() - 8);
    return target < 8.0 ? 8.0 : std::min (target, longest);
}

// Only the band-split states are checked. Every line output passes through the Hadamard mix into
// both of them, so a non-finite read shows up here within the same sample.
bool ReverbDelayNetwork::stateFinite() const noexcept
{
    for (int m = 0; m < lineCount; ++m)
        if (! allFinite (low250[(size_t) m], low3500[(size_t) m]))
            return false;
    return true;
}

void ReverbDelayNetwork::processFdn (int mode, float* left, float* right, int n, const Values& v) noexcept
{
    if (! prepared() || n < 1)
        return;
    const double fs = sampleRate;
    const auto times = reverberationTimes (v.decay, v.low, v.high);
    // One-pole coefficients for the 250 Hz and 3500 Hz band split. cr is the coefficient for 0.5
    // Hz, which smooths the random modulation.
    const auto c250 = (float) (1.0 - std::exp (-twoPi * 250.0 / fs));
    const auto c3500 = (float) (1.0 - std::exp (-twoPi * 3500.0 / fs));
    const auto cr = (float) (1.0 - std::exp (-std::numbers::pi / fs));
    // At MOD 0.5 the sine swings by 24 samples and the random wander by 12. ROOM gets a quarter of
    // that.
    const double x = 2.0 * (double) clamp01 (v.modulation) * (mode == room ? 0.25 : 1.0);
    const double sineDepth = 24.0 * x, randomDepth = 12.0 * x;
    const float u = 0.75f * clamp01 (v.diffusion);
    const float width = clamp01 (v.width);

    std::array<double, lineCount> target {};
    // The times are compared with last block's. If neither they nor a line's delay changed, that
    // line skips its three pow calls.
    const bool sameTimes = times.mid == gainTimes.mid && times.low == gainTimes.low && times.high == gainTimes.high;
    gainTimes = times;
    for (size_t m = 0; m < (size_t) lineCount; ++m)
    {
        target[m] = targetDelay (mode, (int) m, v.size);
        if (currentDelay[m] <= 0.0)
            currentDelay[m] = target[m];
        // -60 dB after each band's time; the powers are worked out again only when they change.
        const double d = currentDelay[m];
        if (sameTimes && d == gainDelay[m])
            continue;
        gainDelay[m] = d;
        // With g = 10^(-3 d / (fs T)), one pass through d samples loses 60 d / (fs T) dB, so the
        // loop falls 60 dB in T seconds. Example: d 533, fs 48000 and T 0.657 s give g of about
        // 0.89.
        gMid[m] = (float) std::pow (10.0, -3.0 * d / (fs * times.mid));
        gLow[m] = (float) std::pow (10.0, -3.0 * d / (fs * times.low));
        gHigh[m] = (float) std::pow (10.0, -3.0 * d / (fs * times.high));
    }

    const double timeStep = twoPi / fs, counterStep = 1.0 / fs;
    std::array<float, lineCount> y {}, h {};
    for (int i = 0; i < n; ++i)
    {
        float inLeft = left[i], inRight = right[i];
        for (int k = 0; k < diffuserCount; ++k)
        {
            inLeft = diffusersLeft[(size_t) k].diffuse (inLeft, u);
            inRight = diffusersRight[(size_t) k].diffuse (inRight, u);
        }

        sineTime += timeStep;
        for (size_t m = 0; m < (size_t) lineCount; ++m)
        {
            auto& d = currentDelay[m];
            // The delay moves at most 0.02 samples per sample, so a 1-sample change takes 50
            // samples. Reads stay free of clicks while SIZE moves.
            d = std::abs (target[m] - d) <= 0.02 ? target[m] : d + (target[m] > d ? 0.02 : -0.02);
            counter[m] += counterStep;
            // Each line draws a new random target after its own hold period.
            if (counter[m] >= holdPeriod[m])
            {
                randomTarget[m] = bipolar (random.nextFloat());
                counter[m] = 0.0;
            }
            randomSmoothed[m] += (randomTarget[m] - randomSmoothed[m]) * cr;
            const auto& line = lines[m];
            const double modulated = d + std::sin (sineRate[m] * sineTime + twoPi * sinePhase[m]) * sineDepth
                + (double) randomSmoothed[m] * randomDepth;
            // The clamp keeps the four-point read at least 4 samples away from the write index on
            // either side.
            y[m] = line.atFraction (limit (modulated, 4.0, (double) (line.length() - 4)));
        }

        // The unnormalised 16-point transform has a gain of 4, so the 0.25 below makes the mix
        // energy-preserving.
        h = y;
        walshHadamard (h);
        for (size_t j = 0; j < (size_t) lineCount; ++j)
        {
            const float hj = 0.25f * h[j];
            low250[j] += (hj - low250[j]) * c250;
            low3500[j] += (hj - low3500[j]) * c3500;
            const float in = (j % 2 == 0) ? inLeft : inRight;
            // The low band is below 250 Hz, the mid band between 250 and 3500 Hz, and the high
            // band above. Each band gets its own decay gain. Even lines take the left input and
            // odd lines the right, at 0.3.
            lines[j].push ((low3500[j] - low250[j]) * gMid[j] + low250[j] * gLow[j] + (hj - low3500[j]) * gHigh[j]
                           + 0.3f * in);
        }

        const float even = y[0] - y[2] + y[4] - y[6] + y[8] - y[10] + y[12] - y[14];
        const float odd = y[1] - y[3] + y[5] - y[7] + y[9] - y[11] + y[13] - y[15];
        // Mid is the average over all 16 lines with alternating signs. WIDTH scales only the
        // even-minus-odd side, so width 0 gives a mono wet signal.
        const float mid = (even / 8.0f + odd / 8.0f) / 2.0f;
        const float side = (even / 8.0f - odd / 8.0f) / 2.0f * width;
        left[i] = mid + side;
        right[i] = mid - side;
    }

    // A non-finite sample that reached the network would circulate for good and silence the wet
    // signal: start over instead.
    if (! stateFinite())
        reset();
}
}  // namespace Wembrix::DSP
