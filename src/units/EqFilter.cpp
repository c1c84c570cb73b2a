// EQ band filter design: section mixes, the pole-matched bell, the band types and the half-band.
#include "units/EqFilter.h"

#include "units/UnitMath.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace Wembrix::DSP
{
namespace
{
constexpr double pi = std::numbers::pi;

// Only the type codes this file tests by name; eqDesignParameters also maps the unnamed codes 9
// and 11 to 15.
enum Types
{
    OFF = 0,
    BELL = 1,
    PROP_Q = 2,
    ASYM = 3,
    LOW_SHELF = 4,
    HIGH_SHELF = 5,
    TILT = 6,
    NOTCH = 7,
    LOW_CUT_12 = 8,
    LOW_CUT_36 = 10,
    PULTEC_LOW = 16,
    BAX_LOW = 17,
    BAX_HIGH = 18
};

// The three types that share the bell mix and may take the pole-matched design.
bool isBell (int type) { return type == BELL || type == PROP_Q || type == ASYM; }

// 10 Hz below 10 Hz (and for NaN), at most 0.49 of the rate.
double limitFrequency (double f, double rate) { return f >= 10.0 ? std::min (f, 0.49 * rate) : 10.0; }

// A slope of 0 or less takes the type's own count, 1 to 6 gives the single one-pole section, and
// anything above gives slope / 12 clamped to 1..8. For example, 48 gives 4, 7 to 23 give 1 and 120
// gives 8.
int sectionCountOf (int type, int slope)
{
    if (slope <= 0)
        return eqSectionCount (type);
    if (slope <= 6)
        return 1;
    return std::clamp (slope / 12, 1, EqFilter::maxSections);
}

void setMix (EqFilter::Section& s, std::array<double, 3> m)
{
    s.m0 = m[0];
    s.m1 = m[1];
    s.m2 = m[2];
}

// The section whose poles match the analog bell's (the impulse-invariant pole pair), as g and k of
// the state-variable form; false when no such section exists.
bool matchBellPoles (EqFilter::Section& s, double w, double a, double q)
{
    // zeta is the damping ratio; a is the square root of the design gain. For example, a = 1 and q
    // = 1 give 0.5.
    const double zeta = 1.0 / (2.0 * a * q);
    // w is half the angular frequency per sample, so w0 = 2 pi f / rate.
    const double w0 = 2.0 * w;
    const double decay = std::exp (-zeta * w0);
    // Underdamped poles (zeta <= 1) are a complex pair and use cos; overdamped ones are real and
    // use cosh.
    const double p1 = zeta <= 1.0 ? -2.0 * decay * std::cos (w0 * std::sqrt (1.0 - zeta * zeta))
                                  : -2.0 * decay * std::cosh (w0 * std::sqrt (zeta * zeta - 1.0));
    const double p2 = std::exp (-2.0 * zeta * w0);
    // 1 - p1 + p2 is the pole polynomial at the Nyquist frequency. The negated test also turns NaN
    // away.
    const double denominator = 1.0 + p2 - p1;
    if (! (denominator > 1e-12))
        return false;
    const double h = 2.0 * (1.0 + p2) / denominator;
    // h must exceed 1 so that g is real and non-zero; the tiny margin keeps g away from 0, which
    // later divisions need.
    if (! (h > 1.000000000001))
        return false;
    const double g = std::sqrt (h - 1.0);
    const double k = (1.0 - p2) * h / ((1.0 + p2) * g);
    if (! std::isfinite (g) || ! std::isfinite (k) || ! (k > 0.0))
        return false;
    // The pole coefficients are kept so that designMatchedBell can refit the numerator for a new
    // gain without redoing this.
    s.g = g;
    s.k = k;
    s.poleA1 = p1;
    s.poleA2 = p2;
    return true;
}
}  // namespace

// s = sqrt(a) places a shelf's midpoint gain. For example, BELL with k = 0.5 and a = 2 gives {1,
// 0.5, 0}. Among the unnamed codes, the mixes give the high-pass (x - k bp - lp), the low-pass,
// the all-pass (x - 2k bp) and the unity-peak band-pass (k bp).
std::array<double, 3> eqDesignParameters (int type, double k, double a)
{
    const double s = std::sqrt (a);
    switch (type)
    {
        case BELL:
        case PROP_Q:
        case ASYM: return { 1.0, k * (a - 1.0), 0.0 };
        case LOW_SHELF: return { 1.0, k * (s - 1.0), a - 1.0 };
        case HIGH_SHELF: return { a, k * (1.0 - s) * s, 1.0 - a };
        case NOTCH: return { 1.0, -k, 0.0 };
        case 8:
        case 9:
        case 10: return { 1.0, -k, -1.0 };
        case 11:
        case 12:
        case 13: return { 0.0, 0.0, 1.0 };
        case 14: return { 1.0, -2.0 * k, 0.0 };
        case 15: return { 0.0, k, 0.0 };
        default: return { 1.0, 0.0, 0.0 };
    }
}

// These must be recomputed whenever g or k changes, but not when only the mix does. For example, g
// = 1 and k = 1 give a1 = a2 = a3 = 1/3.
void EqFilter::Section::updateTick() noexcept
{
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

// g and k stay as they are, so a non-matched section needs no updateTick. A bell's k still carries
// the design gain, so only the mix follows the new gain.
void EqFilter::Section::setGain (int type, double linearGain) noexcept
{
    if (matched != 0)
    {
        designMatchedBell (linearGain);
        return;
    }
    setMix (*this, eqDesignParameters (type, k, linearGain));
    gain = linearGain;
}

void EqFilter::Section::designMatchedBell (double G) noexcept
{
    // These are the squared pole polynomial at 0 Hz (A0) and at Nyquist (A1), plus the cross term
    // A2.
    const double A0 = (1.0 + poleA1 + poleA2) * (1.0 + poleA1 + poleA2);
    const double A1 = (1.0 - poleA1 + poleA2) * (1.0 - poleA1 + poleA2);
    const double A2 = -4.0 * poleA2;

    // p1 = sin^2(pi f / rate), p0 = cos^2 and p2 = sin^2(2 pi f / rate); the q values are the same
    // at refFreq. For example, f = rate / 4 gives p1 = p0 = 0.5 and p2 = 1.
    const double sc = std::sin (pi * freq / rate), sm = std::sin (pi * refFreq / rate);
    const double p1 = sc * sc, p0 = 1.0 - p1, p2 = 4.0 * p0 * p1;
    const double q1 = sm * sm, q0 = 1.0 - q1, q2 = 4.0 * q0 * q1;

    // The analog bell's squared magnitude at the match frequency.
    const double r = refFreq / freq;
    const double root = std::sqrt (G);
    // The analog bell (s^2 + s sqrt(G)/q + 1) / (s^2 + s/(sqrt(G) q) + 1) is evaluated at s = j r;
    // at r = 1 its magnitude is exactly G.
    const std::complex<double> h (1.0 - r * r, r * root / q);
    const std::complex<double> d (1.0 - r * r, r / (root * q));
    const double M2 = std::norm (h / d);

    const double I = (p1 * A1 + p0 * A0 + p2 * A2) * G * G - p0 * A0;
    const double J = (q1 * A1 + q0 * A0 + q2 * A2) * M2 - q0 * A0;
    const double B = p1 * q2 - q1 * p2;
    const double K = (p1 * J - q1 * I) / B;
    // L and N are the numerator's magnitudes at 0 Hz and at Nyquist. Clamping at 0 keeps the roots
    // real when rounding dips below zero.
    const double L = std::sqrt (std::max (A0, 0.0));
    const double N = std::sqrt (std::max ((I * q2 - J * p2) / B, 0.0));
    const double O = (N + L) / 2.0;
    const double W = (std::sqrt (std::max (O * O + K, 0.0)) + O) / 2.0;
    const double X = (L - N) / 2.0;
    // W, X and c recover the numerator's coefficients; V (which is 1 / a1) and U = g^2 map them
    // onto the state-variable mix m0, m1, m2.
    const double V = g * k + 1.0 + g * g, U = g * g;

    // When W is about 0, c is taken as 0 rather than dividing by it.
    const double c = W > 1e-12 ? -K / (4.0 * W) : 0.0;
    const double n0 = (c + W - X) * V / 4.0;
    double n1 = 0.0, n2 = 0.0;
    bool finite = std::isfinite (n0);
    if (finite)
    {
        n2 = (V * X - 2.0 * n0 * (U - 1.0)) / (2.0 * U);
        n1 = (V * W - n0 * V - U * n2) / g;
        finite = std::isfinite (n1) && std::isfinite (n2);
    }
    // A non-finite fit falls back to the plain bell mix, the same as eqDesignParameters gives for
    // BELL with a = G.
    if (finite)
        setMix (*this, { n0, n1, n2 });
    else
        setMix (*this, { 1.0, (G - 1.0) * k, 0.0 });
    gain = G;
}

EqFilter EqFilter::configure (int type, double freq, double designGainDb, double gainDb, double q, double rate,
                              bool prewarped, int slope, double refFreq) noexcept
{
    EqFilter filter;
    filter.count = sectionCountOf (type, slope);
    // A count of 0 returns the default filter, which does nothing.
    if (filter.count == 0)
        return filter;

    const double f = limitFrequency (freq, rate);
    // tan(w) is the prewarped integrator gain. For example, f = 1000 and rate = 48000 give w ≈
    // 0.0654.
    const double w = pi * f / rate;
    // R (with A = sqrt R) sets the poles from the design gain, while G sets the mix, so a gain
    // offset moves the gain without moving the poles.
    const double R = std::pow (10.0, designGainDb / 20.0);
    const double A = std::sqrt (R);
    const double G = std::pow (10.0, gainDb / 20.0);

    // PROP_Q scales Q from 0.4 at 0 dB up to 1.0 at 15 dB or more; for example, 7.5 dB gives 0.7.
    // ASYM triples Q only for cuts.
    if (type == PROP_Q)
        q *= (double) 0.4f + (double) 0.6f * std::min (std::abs (designGainDb) / 15.0, 1.0);
    else if (type == ASYM && designGainDb < 0.0)
        q *= 3.0;
    q = limit (q, (double) 0.025f, 100.0);

    auto& s0 = filter.sections[0];
    // Sections designed from g, k and a gain take the type's closed-form mix.
    auto design = [&] (EqFilter::Section& s, double g, double k, double gain, int mixType)
    {
        s.g = g;
        s.k = k;
        s.gain = gain;
        setMix (s, eqDesignParameters (mixType, k, gain));
        s.updateTick();
    };

    if (isBell (type))
    {
        // The matched design is tried only when not prewarped. On failure matchBellPoles has
        // written nothing, and s0 = {} resets matched and the stored fields.
        if (! prewarped && matchBellPoles (s0, w, A, q))
        {
            s0.matched = 1;
            s0.freq = f;
            s0.q = q;
            s0.rate = rate;
            // refFreq defaults to a quarter of the design rate.
            s0.refFreq = refFreq > 0.0 ? refFreq : 0.25 * rate;
            s0.updateTick();
            s0.designMatchedBell (G);
        }
        else
        {
            s0 = {};
            // Here k = 1/(A q). For example, 6 dB with q = 1 gives A ≈ 1.413 and k ≈ 0.708.
            design (s0, std::tan (w), 1.0 / (A * q), G, type);
        }
    }
    else if (type == LOW_SHELF)
        design (s0, std::tan (w) / std::sqrt (A), 1.0 / q, G, type);
    else if (type == HIGH_SHELF)
        design (s0, std::tan (w) * std::sqrt (A), 1.0 / q, G, type);
    else if (type == TILT)
    {
        // The low and high gains are reciprocal: G = 2 makes the lows x2 and the highs x0.5.
        // expCoef = 1 - e^(-2 pi f / rate) is the exponential one-pole's coefficient.
        filter.isTilt = 1;
        filter.tilt.g = std::tan (w);
        filter.tilt.expCoef = 1.0 - std::exp (-2.0 * w);
        filter.tilt.lowGain = G;
        filter.tilt.highGain = 1.0 / G;
        filter.tilt.expForm = prewarped ? 1 : 0;
    }
    else if (type == NOTCH)
        design (s0, std::tan (w), 1.0 / q, 1.0, type);
    else if (type == PULTEC_LOW)
    {
        // A low shelf with a dip above it whose depth the Q control sets.
        const double k0 = 1.0 / 1.3;
        s0.g = std::tan (w) / std::pow (G, 0.25);
        s0.k = k0;
        setMix (s0, { 1.0, k0 * (std::sqrt (G) - 1.0), G - 1.0 });
        s0.gain = G;
        s0.updateTick();

        auto& s1 = filter.sections[1];
        // For example, q = 1 gives a cut of about 8 dB, so E ≈ 0.40 at 3.2 times f.
        const double E = std::pow (10.0, -CorvaneEQ::pultecCutDb (q) / 20.0);
        const double k1 = 1.0 / (0.85 * std::pow (E, 0.25));
        s1.g = std::tan (pi * limitFrequency (3.2 * f, rate) / rate);
        s1.k = k1;
        setMix (s1, { 1.0, k1 * (E - 1.0), 0.0 });
        s1.gain = E;
        s1.updateTick();
    }
    else if (type == BAX_LOW || type == BAX_HIGH)
    {
        // BAX uses the shelf mixes with fixed damping k = 2 (Q 0.5).
        const double g = type == BAX_LOW ? std::tan (w) / std::sqrt (A) : std::tan (w) * std::sqrt (A);
        design (s0, g, 2.0, G, type == BAX_LOW ? LOW_SHELF : HIGH_SHELF);
    }
    else if (slope >= 1 && slope <= 6)
    {
        // A 6 dB per octave one-pole: the high-pass for the low cuts, the low-pass otherwise.
        s0.g = std::tan (w);
        s0.k = 2.0;
        s0.gain = 1.0;
        // LOW_CUT_12 through LOW_CUT_36 are the codes 8, 9 and 10.
        const bool lowCut = type >= LOW_CUT_12 && type <= LOW_CUT_36;
        setMix (s0, lowCut ? std::array<double, 3> { 1.0, -1.0, -1.0 } : std::array<double, 3> { 0.0, 1.0, 1.0 });
        s0.updateTick();
    }
    else
    {
        // A Butterworth cascade whose Qs the band's Q scales up to third order.
        const int n = filter.count;
        for (int i = 0; i < n; ++i)
        {
            // These are the Butterworth pole angles of order 2n. For example, n = 2 gives Qs of
            // 0.541 and 1.307; a band Q of 0.7071 leaves them unscaled.
            double qi = 1.0 / (2.0 * std::cos ((2 * i + 1) * pi / (4.0 * n)));
            if (n <= 3)
                qi *= q / 0.70710678;
            qi = limit (qi, 0.1, 40.0);
            design (filter.sections[(size_t) i], std::tan (w), 1.0 / qi, 1.0, type);
        }
    }
    return filter;
}

namespace CorvaneEQ
{
bool hasGain (int type) noexcept
{
    return (type >= BELL && type <= TILT) || type == PULTEC_LOW || type == BAX_LOW || type == BAX_HIGH;
}

bool isBellOrShelf (int type) noexcept { return type >= BELL && type <= HIGH_SHELF; }

double pultecCutDb (double q) noexcept
{
    // q is mapped on a log scale: 0.025 gives 0 dB, 1 gives about 8 dB and 100 gives 18 dB.
    return 18.0 * limit (std::log (limit (q, 0.025, 100.0) / 0.025) / std::log (4000.0), 0.0, 1.0);
}

EqDesignSet buildBandFilters (const BandSet& bands, int phaseMode, double rate, const float* gainOffsets)
{
    EqDesignSet set;
    set.phaseMode = phaseMode;
    // PRECISE designs at twice the host rate, so refFreq = rate / 2 (the host Nyquist) is a
    // quarter of the design rate. Only phase mode 0 uses the prewarped designs.
    set.rate = phaseMode == 1 ? 2.0 * rate : rate;
    for (size_t i = 0; i < bands.size(); ++i)
    {
        const auto& b = bands[i];
        // A skipped band keeps active 0 and a filter with count 0.
        if (b.type == OFF || b.bypass != 0)
            continue;
        set.active[i] = 1;
        // Types without gain design with 0 dB. The offset reaches only gainDb, so d alone sets the
        // poles.
        const double d = hasGain (b.type) ? b.gainDb : 0.0;
        const double offset = (gainOffsets != nullptr && isBellOrShelf (b.type)) ? gainOffsets[i] : 0.0;
        set.filters[i] =
            EqFilter::configure (b.type, b.hz, d, d + offset, b.q, set.rate, phaseMode == 0, b.slope, rate / 2.0);
    }
    return set;
}
}  // namespace CorvaneEQ

namespace
{
// The modified Bessel function of order 0, as its power series.
double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    const double quarter = x * x / 4.0;
    for (int k = 1; k < 60; ++k)
    {
        // Each term is the previous one times (x^2/4) / k^2, giving (x^2/4)^k / (k!)^2. The loop
        // stops at relative size 1e-17 or after 59 terms.
        term *= quarter / ((double) k * (double) k);
        sum += term;
        if (term < 1e-17 * sum)
            break;
    }
    return sum;
}
}  // namespace

HalfBandFilter designWindowedSinc (int length, double beta)
{
    HalfBandFilter h;
    // OR with 3 makes the length 3 mod 4, so the outermost taps are odd offsets. For example, 64
    // becomes 67, with centre 33 and 17 odd taps.
    h.length = std::clamp (length | 3, 7, HalfBandFilter::maxLength);
    h.centre = (h.length - 1) / 2;
    h.oddCount = (h.centre + 1) / 2;
    const double c = h.centre;
    h.taps[(size_t) h.centre] = 0.5;
    const double norm = besselI0 (beta);
    double side = 0.0;
    for (int j = 0; j < h.oddCount; ++j)
    {
        const double t = 2 * j + 1;
        const double window = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - (t / c) * (t / c)))) / norm;
        // For odd t, 0.5 sinc(t/2) is ±1/(pi t), and the sign alternates from +1 at t = 1.
        const double tap = 0.5 * ((j & 1) != 0 ? -1.0 : 1.0) * 2.0 / (pi * t) * window;
        h.odd[(size_t) j] = tap;
        side += tap;
    }
    // Unity gain at 0 Hz: the odd taps of one side sum to a quarter.
    for (int j = 0; j < h.oddCount; ++j)
    {
        h.odd[(size_t) j] *= 0.25 / side;
        // Mirroring writes both sides so the taps are symmetric; even taps other than the centre
        // stay 0 from the zeroed array.
        h.taps[(size_t) (h.centre + 2 * j + 1)] = h.taps[(size_t) (h.centre - 2 * j - 1)] = h.odd[(size_t) j];
    }
    return h;
}
}  // namespace Wembrix::DSP
