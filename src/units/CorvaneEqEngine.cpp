// EQ engine block processing: phase modes, the dry alignment and mix, the half-band resampler of
// PRECISE, the band run with its detector feed, and the automatic gain match.
#include "units/CorvaneEqEngine.h"

#include "units/EqBandLimits.h"
#include "units/SampleRate.h"
#include "units/UnitMath.h"

#include <cmath>

namespace Wembrix::DSP::CorvaneEQ
{
namespace
{
// The dry delay rings hold 8192 samples and & dryMask wraps their indices. The dry read at
// dryWrite - latency is correct only while the latency is below 8192.
constexpr int dryLength = 8192;
constexpr int dryMask = dryLength - 1;
// Indices into the PRECISE up and down rings wrap at 256.
constexpr int ringMask = 255;
// The reported PRECISE latency, also used as the dry delay in that mode; the half-band taps are
// centred on a = (47 - 1) / 2 = 23.
constexpr int preciseLatency = 47;

enum Target
{
    STEREO = 0,
    MID = 1,
    SIDE = 2,
    LEFT = 3,
    RIGHT = 4
};
}  // namespace

namespace
{
// What the LINEAR kernel is built from: the bands with the gain scale and the limits the band
// update applies in the other modes.
void linearBandSet (const BandSet& bands, float scale, BandSet& out) noexcept
{
    for (size_t b = 0; b < bands.size(); ++b)
        out[b] = limitedEqBand (bands[b], scale);
}
}  // namespace

// PRECISE reports 47 samples, LINEAR linearLatency, and any other mode 0.
int phaseModeLatency (int phaseMode) noexcept
{
    return phaseMode == precise ? preciseLatency : (phaseMode == linear ? linearLatency : 0);
}

// Looks up, piecewise-linearly, the dB each character adds at the shaper and returns the linear
// gain that removes it. TUBE at 0.4 falls in the 0.3..0.5 segment: 6.2 + 2.4 x 0.5 = 7.4 dB, so
// about 0.427. Characters outside 1..4 give 1.
double Engine::characterCompensation (int character, float amount) noexcept
{
    // dB the shaper adds at amounts 0, 0.02, 0.05, 0.1, 0.15, 0.3, 0.5, 0.75 and 1.
    static constexpr double at[9] = { 0.0, 0.02, 0.05, 0.1, 0.15, 0.3, 0.5, 0.75, 1.0 };
    static constexpr double added[4][9] = {
        { 0.0, 0.0, -0.8, 0.3, 1.9, 6.2, 8.6, 7.9, 5.9 },  // TUBE
        { 0.0, 0.0, -0.3, 0.1, 0.8, 3.2, 5.6, 6.2, 4.5 },  // TAPE
        { 0.0, 0.0, -0.8, -0.4, 0.2, 2.5, 5.4, 7.6, 8.7 },  // IRON
        { 0.0, 0.0, -17.8, -16.5, -14.8, -9.4, -4.3, -0.7, 1.0 },  // CLASS A
    };
    if (character < 1 || character > 4)
        return 1.0;
    const double u = limit ((double) amount, 0.0, 1.0);
    const auto& row = added[character - 1];
    int i = 0;
    // Stops at 7 so i + 1 indexes at most the last column; an amount of 1 lands in the 0.75..1
    // segment.
    while (i < 7 && u > at[i + 1])
        ++i;
    const double w = row[i] + (row[i + 1] - row[i]) * (u - at[i]) / (at[i + 1] - at[i]);
    return -w <= -100.0 ? 0.0 : std::pow (10.0, -w / 20.0);
}

// Allocates the dry rings once here; prepare and reset only refill them.
Engine::Engine()
{
    for (auto& d : dry)
        d.assign ((size_t) dryLength, 0.0);
}

void Engine::prepare (double fs)
{
    rate = validRate (fs);
    halfBand = designWindowedSinc (95, 7.0);
    // mixCoef is a 25 ms one-pole per sample. glideCoef is the same 25 ms taken over 8 samples per
    // step. envelopeCoef is the 6 ms detector pole.
    mixCoef = 1.0 - std::exp (-1.0 / (0.025 * rate));
    glideCoef = 1.0 - std::exp (-8.0 / (0.025 * rate));
    envelopeCoef = std::exp (-1.0 / ((double) 0.006f * rate));
    linearPath.prepare (rate);
    character.prepare (rate);
    reset();
    prepared = true;
}

// Clears band audio, tilt states and detectors, plus the PRECISE rings and dry rings. mixSet false
// makes the next process jump the mix to its target, and lastPhaseMode returns to zero latency.
void Engine::reset()
{
    for (auto& st : states)
    {
        st.audio = {};
        st.tiltStates = {};
        st.resetDetector();
    }
    rings = {};
    for (auto& d : dry)
        std::fill (d.begin(), d.end(), 0.0);
    dryWrite = 0;
    mixCurrent = 1.0;
    updateCounter = 0;
    mixSet = false;
    lastPhaseMode = zeroLatency;
    linearPath.clearHistory();
}

void Engine::loadLinearKernel (const BandSet& bands, float scale)
{
    BandSet set;
    linearBandSet (bands, scale, set);
    linearPath.loadKernel (set);
}

void Engine::runCharacter (float* left, float* right, int n, int kind, float amount) noexcept
{
    // TUBE, TAPE, IRON and CLASS A are the DRIVE shapers TUBE, TAPE, IRON and SLEW, with the level
    // they add taken back out.
    static constexpr int shaperOf[5] = { 0, DriveUnit::TUBE, DriveUnit::TAPE, DriveUnit::IRON, DriveUnit::SLEW };
    // Drive is amount squared (0.5 gives 0.25), tone is fixed at 0.5, and bias is 0.3 only for
    // TUBE. Each side runs through the shaper with channel index 0 or 1 and is scaled by the
    // compensation gain.
    character.type = shaperOf[kind];
    character.drive = std::min (amount * amount, 1.0f);
    character.tone = 0.5f;
    character.bias = kind == 1 ? 0.3f : 0.0f;
    const auto k = (float) characterCompensation (kind, amount);
    for (int i = 0; i < n; ++i)
        left[i] = character.process (left[i], 0) * k;
    if (right != nullptr)
        for (int i = 0; i < n; ++i)
            right[i] = character.process (right[i], 1) * k;
}

void Engine::clearChannel (int channel) noexcept
{
    for (auto& st : states)
        st.clearAudio (channel);
    rings[(size_t) channel] = {};
}

// Upsamples by 2 in polyphase form. direct is the input delayed by a = 23 samples. interpolated is
// the point half a sample before it, built from odd taps on symmetric pairs about that point and
// doubled to restore the gain of the zero-stuffed stream. process runs interpolated before direct,
// keeping time order.
void Engine::halfBandUp (PreciseRings& r, double x, double& interpolated, double& direct) const noexcept
{
    const int i = r.upIndex;
    r.up[(size_t) i] = x;
    constexpr int a = (preciseLatency - 1) / 2;  // 23
    double sum = 0.0;
    for (int j = 0; j < halfBand.oddCount; ++j)
        sum += halfBand.odd[(size_t) j]
            * (r.up[(size_t) ((i - a - 1 - j) & ringMask)] + r.up[(size_t) ((i - a + j) & ringMask)]);
    interpolated = 2.0 * sum;
    direct = r.up[(size_t) ((i - a) & ringMask)];
    r.upIndex = (i + 1) & ringMask;
}

// Decimates by 2: writes the pair, steps two slots, and sums half the centre sample with odd taps
// on symmetric pairs two slots apart. The other even taps of a half-band filter are zero, so they
// are skipped.
double Engine::halfBandDown (PreciseRings& r, double first, double second) const noexcept
{
    const int i = r.downIndex;
    r.down[(size_t) i] = first;
    r.down[(size_t) ((i + 1) & ringMask)] = second;
    constexpr int a = (preciseLatency - 1) / 2;
    double sum = 0.5 * r.down[(size_t) ((i - 2 * a - 1) & ringMask)];
    for (int j = 0; j < halfBand.oddCount; ++j)
        sum += halfBand.odd[(size_t) j]
            * (r.down[(size_t) ((i - 2 * a - 2 - 2 * j) & ringMask)]
               + r.down[(size_t) ((i - 2 * a + 2 * j) & ringMask)]);
    r.downIndex = (i + 2) & ringMask;
    return sum;
}

void Engine::feedDetector (BandState& st, double in0, double in1, bool stereo) noexcept
{
    double d0, d1;
    // A keyed band with a key present listens to the key instead: keySample's output from the key
    // drives the power, and the raw key samples replace the inputs the adaptive detector hears.
    if (keyPresent && st.keyed != 0)
    {
        d0 = st.keySample (0, keyLeftNow);
        d1 = stereo ? st.keySample (1, keyRightNow) : d0;
        in0 = keyLeftNow;
        in1 = keyRightNow;
    }
    else
    {
        // The band signals of the channels the band acts on.
        const bool left = ! stereo || st.target != RIGHT;
        const bool right = stereo && (st.target == STEREO || st.target == RIGHT);
        d0 = left ? st.bandSignal[0] : 0.0;
        d1 = right ? st.bandSignal[1] : 0.0;
    }
    const double e = envelopeCoef;
    // Power follows the louder channel's square with the 6 ms pole, floored at 1e-10; a side the
    // band does not act on counts as 0.
    st.power = std::max (st.power + (std::max (d0 * d0, d1 * d1) - st.power) * (1.0 - e), 1e-10);
    // Adaptive bands also track, in surroundPower, the power of adaptiveSample's output from the
    // band input, with the same pole and floor.
    if (st.adaptive != 0)
    {
        const double b0 = st.adaptiveSample (0, in0);
        const double b1 = stereo ? st.adaptiveSample (1, in1) : b0;
        st.surroundPower =
            std::max (st.surroundPower + (std::max (b0 * b0, b1 * b1) - st.surroundPower) * (1.0 - e), 1e-10);
    }
}

void Engine::runBands (double& a0, double& a1, bool stereo, bool withDetector) noexcept
{
    // Bands run in series in array order, each filtering the previous one's output.
    for (auto& st : states)
    {
        if (! st.runs())
            continue;
        if (! stereo)
        {
            // One channel: MID and LEFT bands act on it as STEREO ones do; SIDE and RIGHT have none.
            if (st.target == SIDE || st.target == RIGHT)
                continue;
            const double in = a0;
            a0 = st.filterSample (0, a0);
            if (withDetector)
                feedDetector (st, in, in, false);
            continue;
        }
        double in0 = a0, in1 = a1;  // the band's input as its adaptive detector hears it
        switch (st.target)
        {
            case MID:
            case SIDE:
            {
                // m and s rebuild the pair exactly as m + s and m - s. For example a0 = 1, a1 = 0
                // gives m = s = 0.5, and filtering one of them leaves the other untouched.
                const double m = (a0 + a1) / 2.0, s = (a0 - a1) / 2.0;
                if (st.target == MID)
                {
                    const double m2 = st.filterSample (0, m);
                    a0 = m2 + s;
                    a1 = m2 - s;
                    in0 = in1 = m;
                }
                else
                {
                    const double s2 = st.filterSample (0, s);
                    a0 = m + s2;
                    a1 = m - s2;
                    in0 = in1 = s;
                }
                break;
            }
            // LEFT and RIGHT copy their channel's input into both detector slots.
            case LEFT:
                a0 = st.filterSample (0, a0);
                in1 = in0;
                break;
            case RIGHT:
                a1 = st.filterSample (1, a1);
                in0 = in1;
                break;
            default:
                a0 = st.filterSample (0, a0);
                a1 = st.filterSample (1, a1);
                break;
        }
        if (withDetector)
            feedDetector (st, in0, in1, true);
    }
}

void Engine::process (float* left, float* right, int n, const BandSet& bands, const ProcessSettings& s)
{
    // Does nothing on a null left, an empty block or before prepare.
    if (left == nullptr || n <= 0 || ! prepared)
        return;
    if (s.modulation != nullptr)
        lfo.settings = *s.modulation;
    const bool stereo = right != nullptr;
    const double fs = rate;
    // Auto-gain poles: a 2 s power average and a 120 ms gain glide. Both are 0 and unused when
    // auto gain is off.
    const double cP = s.autoGain ? std::exp (-1.0 / std::max (2.0 * fs, 1.0)) : 0.0;
    const double cG = s.autoGain ? std::exp (-1.0 / std::max (0.12 * fs, 1.0)) : 0.0;
    keyPresent = s.keyLeft != nullptr;

    const int mode = std::clamp (s.phaseMode, 0, 3);
    // A phase-mode change clears the PRECISE rings, the dry rings and the LINEAR history, so audio
    // delayed under the old mode cannot leak into the new one.
    if (mode != lastPhaseMode)
    {
        rings = {};
        for (auto& d : dry)
            std::fill (d.begin(), d.end(), 0.0);
        dryWrite = 0;
        linearPath.clearHistory();
        lastPhaseMode = mode;
    }
    const int latency = phaseModeLatency (mode);
    // PRECISE runs the bands at twice the rate, between halfBandUp and halfBandDown.
    const double workRate = mode == precise ? 2.0 * fs : fs;

    if (mode == linear)
    {
        linearBandSet (bands, s.scale, linearSet);
        linearPath.updateKernel (linearSet, fs, s.offlineKernels);
    }

    const double target = limit ((double) s.mix, 0.0, 1.0);
    // The mix jumps on the first call and whenever the target is exactly 0 or 1; otherwise it
    // glides with the 25 ms pole. A move from 1 to 0.5 glides, while a move to 0 happens at once.
    const bool mixJumps = ! mixSet || target == 0.0 || target == 1.0;
    if (mixJumps)
        mixCurrent = target;
    mixSet = true;

    for (int i = 0; i < n; ++i)
    {
        // Band coefficients refresh every 8th sample. The counter persists across blocks, so the
        // refresh grid does not restart with each block.
        if ((updateCounter & 7u) == 0)
            updateBands (bands, mode, workRate, s.scale);
        ++updateCounter;

        if (keyPresent)
        {
            keyLeftNow = s.keyLeft[i];
            keyRightNow = s.keyRight != nullptr ? s.keyRight[i] : keyLeftNow;
        }
        const double x0 = left[i];
        const double x1 = stereo ? right[i] : x0;
        lfo.inputPeak = std::max ({ lfo.inputPeak, std::abs (x0), std::abs (x1) });

        double y0 = x0, y1 = x1;
        if (mode == linear)
        {
            float w0, w1;
            linearPath.exchange ((float) x0, (float) x1, w0, w1);
            y0 = w0;
            y1 = stereo ? w1 : w0;
        }
        else if (mode == precise)
        {
            double i0, d0, i1 = 0.0, d1 = 0.0;
            halfBandUp (rings[0], x0, i0, d0);
            if (stereo)
                halfBandUp (rings[1], x1, i1, d1);
            // The interpolated half runs without the detector and the direct half with it, so each
            // detector gets one feed per input sample.
            runBands (i0, i1, stereo, false);
            runBands (d0, d1, stereo, true);
            y0 = halfBandDown (rings[0], i0, d0);
            if (stereo)
                y1 = halfBandDown (rings[1], i1, d1);
        }
        else
            runBands (y0, y1, stereo, true);

        // A wet sample that went non-finite starts its channel's filters over from silence.
        for (int ch = 0; ch < (stereo ? 2 : 1); ++ch)
        {
            auto& y = ch == 0 ? y0 : y1;
            if (! std::isfinite (y))
            {
                clearChannel (ch);
                // The LINEAR history is cleared as a whole, which also affects the other channel.
                if (mode == linear)
                    linearPath.clearHistory();
                y = 0.0;
            }
        }

        double dry0 = x0, dry1 = x1;
        // The dry is delayed by the mode's latency so it lines up with the wet; with latency 0 the
        // dry is the current input. On a mono lane the right ring holds the left input.
        if (latency > 0)
        {
            dry0 = dry[0][(size_t) ((dryWrite - latency) & dryMask)];
            dry1 = dry[1][(size_t) ((dryWrite - latency) & dryMask)];
            dry[0][(size_t) dryWrite] = x0;
            dry[1][(size_t) dryWrite] = x1;
            dryWrite = (dryWrite + 1) & dryMask;
        }

        if (! mixJumps)
            mixCurrent += (target - mixCurrent) * mixCoef;
        const double m = mixCurrent;
        // The ends give wet or dry exactly, with no rounding from the blend.
        const auto blend = [m] (double wet, double dryValue)
        { return m >= 1.0 ? wet : (m <= 0.0 ? dryValue : dryValue + (wet - dryValue) * m); };
        left[i] = (float) blend (y0, dry0);
        if (stereo)
            right[i] = (float) blend (y1, dry1);

        if (s.autoGain)
        {
            // Input power comes from the aligned dry mid, before the character shaper.
            const double mid = stereo ? (dry0 + dry1) / 2.0 : dry0;
            inputPower = cP * inputPower + (1.0 - cP) * mid * mid;
        }
    }

    // The shaper runs after the mix, so it also colours the dry share.
    if (s.character >= 1 && s.character <= 4 && s.characterAmount > 0.0f)
        runCharacter (left, right, n, s.character, s.characterAmount);

    if (! s.autoGain)
    {
        // With auto gain off the state is dropped, so switching it on starts from unity gain.
        autoGainCurrent = autoGainTarget = 1.0;
        inputPower = outputPower = 0.0;
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        const double mid = stereo ? ((double) left[i] + right[i]) / 2.0 : left[i];
        // Output power is measured before this block's gain is applied; the gain glides toward a
        // target set at the end of the previous block.
        outputPower = (1.0 - cP) * mid * mid + cP * outputPower;
        autoGainCurrent += (autoGainTarget - autoGainCurrent) * (1.0 - cG);
        left[i] = (float) (left[i] * autoGainCurrent);
        if (stereo)
            right[i] = (float) (right[i] * autoGainCurrent);
    }
    // Any non-finite auto-gain state returns to unity gain and zero power.
    if (! std::isfinite (inputPower) || ! std::isfinite (outputPower) || ! std::isfinite (autoGainCurrent))
    {
        inputPower = outputPower = 0.0;
        autoGainCurrent = autoGainTarget = 1.0;
    }
    const double inDb = 10.0 * std::log10 (std::max (inputPower, 1e-12));
    const double outDb = 10.0 * std::log10 (std::max (outputPower, 1e-12));
    // The target changes only while both powers are above -70 dB, and it is limited to +-18 dB.
    // Input at -20 dB and output at -26 dB give +6 dB, a gain of about 2.0.
    if (inDb > -70.0 && outDb > -70.0)
        autoGainTarget = std::pow (10.0, limit (inDb - outDb, -18.0, 18.0) / 20.0);
}
}  // namespace Wembrix::DSP::CorvaneEQ
