// The resonance engine of a HUSHWARDEN slot: its members with their units and initial values,
// and the set-up operations (preparation, switches, parameters, bands, tilts, ceilings).
// Created and prepared on the message thread; per-block operations run on the audio thread.
#pragma once

#include "engine/AlignedBuffer.h"
#include "engine/EngineRecords.h"
#include "engine/EngineSwitches.h"
#include "engine/RealFft.h"
#include "engine/Relaxed.h"
#include "engine/WorkBand.h"

#include <array>
#include <complex>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace juce
{
template <typename>
class AudioBuffer;
}

namespace Wembrix::DSP
{
struct PartialSet;

// Sizes scale with m = resolutionFactor x rate factor (rate factor 1, 2, 4 or 8, doubled while
// rate / factor >= 56000): frame 1024 m samples (the latency), FFT 2048 m, hop 256 m.
// Levels are in dB (bins floored at -140, block and key levels -300 for no signal), gains in dB
// at or below 0, times in seconds, frequencies in Hz unless a name says bins.
class HushwardenEngine
{
public:
    using Detector = EngineDetector;

    struct ChannelRing
    {
        std::vector<float> inRing;  // frameSize input samples, written at ringPos
        std::vector<float> outRing;  // frameSize overlap-added output samples
    };

    struct SlidingChannel
    {
        std::vector<float> ring;  // slidingLength samples
        std::array<std::complex<double>, slidingBinCount> acc {};  // one accumulator per bin
    };

    HushwardenEngine();
    ~HushwardenEngine();
    HushwardenEngine (const HushwardenEngine&) = delete;
    HushwardenEngine& operator= (const HushwardenEngine&) = delete;

    //==============================================================================================
    // Message thread, with the audio thread kept out of the engine.

    // Sizes every buffer for the rate (48000 when not above 0) and the current resolution, makes
    // the transform plans and tables, and discards all signal state.
    void prepare (double rate);
    // Prepare also runs two hops over the silent prepared buffers and then prepares again, so the
    // audio thread's first hops find the code, tables, plans and buffers they read warm; the
    // engine's state and output are the same as without it.
    uint8_t warmUpOnPrepare = 1;
    // Takes a new switch block; allocates the buffers of features switched on (once prepared).
    void applySwitches (const EngineSwitches& block);
    void allocateAnchorBuffers (bool on);
    void allocateRidgeBuffers (bool on);
    // The phrase and bass-series buffers exist in every prepared engine; prepare makes them.
    void allocatePhraseBuffers();
    void allocateBassSeries();
    void allocateUnmaskBuffers();

    // Clears the signal state; sizes, tables, parameters, bands and switches stay.
    void reset();
    void resetBassSeries();

    // Rate factor of a sample rate (48000 when not above 0): 1, 2, 4 or 8.
    static int rateFactor (double rate);

    //==============================================================================================
    // Audio thread, between blocks. None of these allocates.

    // Macros 0..1 (stereoMode 0 LINK, 1 SPLIT, 2 MID-SIDE; mode 0 SOFT, 1 HARD). A NaN argument
    // leaves its parameter as it stands.
    void setParameters (float amountValue, float sharpnessValue, float sensitivityValue, float mixValue,
                        float transientsValue, int stereoModeValue, float maxCut, float focusValue, float attack,
                        float release, int mode);
    // Eight bands, handed over by the slot before every block; rebuilds the band tables at once
    // when a band or the band law changed, so that the block's hops already hear the change.
    void setWorkBands (const WorkBand* bands, int count);
    void updateWorkBandMasks();
    // Each live band's boost and cut factor at bins 0..bins - 1, for the bands that changed since.
    void refreshBandResponses (int bins);
    // 24 ceiling factors 0..1 (1 = full cut allowed); null or fewer than 24 means none.
    void setCeilings (const float* values, int count);
    void updateCutLimits();
    // Main tilt pair in dB per octave (-6..6); rebuilds tiltDb when it changed.
    void setTilt (float high, float low);
    void updateTilt();
    // The six time tilts -1..1; rebuilds the tables whose pair changed.
    void setTimeTilts (float detailHigh, float attackHigh, float releaseHigh, float detailLow, float attackLow,
                       float releaseLow);
    void updateTimeTilts();
    void updateResolution();
    void updateHardAmount();
    void updateSharpnessCurves();
    // Zeroes the right-channel and cross-channel low-bin coefficient sets and clears their flags.
    void clearLowBinStereoState() noexcept;

    // The transform of the frame: scaledFft when the size scale is above 1, else baseFft.
    RealFft& frameFft() noexcept { return scaledFft != nullptr ? *scaledFft : baseFft; }

    //==============================================================================================
    // Block processing (audio thread, no allocation). The engine's latency is frameSize samples.

    // Processes the first two channels of the buffer in place; untouched while not prepared.
    void processBlock (juce::AudioBuffer<float>& buffer);
    // The idle path: keeps rings and the sliding transform current and outputs the delayed input.
    // channels holds numChannels (1 or 2) pointers of numSamples samples, processed in place.
    void processIdle (float* const* channels, int numSamples, int numChannels);
    // Replays the last hops after an idle period so the overlap-add output is complete at once;
    // false when the rebuild buffers are missing.
    bool rebuildOverlap (int numChannels);
    // One hop: analysis, cuts and resynthesis of the newest frame of each channel.
    void processFrame (int numChannels);

    // Hop parts (called by processFrame).
    bool detectOnset (Detector& detector);
    void applySharpening (Detector& detector, float exponent, float boostSlope);
    void continueRidges (Detector& detector);
    void continueRidge (Detector& detector, int x, int p);
    void applyLocalSharpening (Detector& detector);
    void applySpreading (Detector& detector);
    void copyChannelPairState (int rowCount, bool midSide);
    void settleChannelPairState();
    void updateCrossDepths (int rowCount, bool midSide);

    // Display feed: the rows' levels, the effective gain, the deepest cut and the picture counter.
    // A hop computes it while displayFeedWanted is set, and in a releasing tail, which ends on the
    // deepest cut; the audio is the same either way.
    void writeDisplayLevels (const Detector& detector, bool firstRow);
    void processSpectrumBlock (int numChannels, int rowCount);
    void smoothAcrossBins (const float* in, float* out) const noexcept;
    void pushPictureRow() noexcept;

    //==============================================================================================
    // Low-bin stage (audio thread, no allocation). The cut solver runs once per hop and row; the
    // sliding transform once per sample. Low bin m (0..19) is sliding bin m + 2.

    // Wanted low-bin gains (20, dB) and the FFT path's linear gains (gainCount) into 20 subtraction
    // coefficients under the cut limits; lowFactors (20) may be null. The responses (20 and 32 dB
    // values) are written only when computeResponses is true.
    void solveLowBinCuts (const float* lowTargetDb, const float* gain, int gainCount, const float* lowFactors,
                          float* outCoefficients, float* outLowResponseDb, float* outDisplayResponseDb,
                          bool computeResponses);
    // The same through the band masks of one target (0 MID, 1 SIDE, 2 LEFT, 3 RIGHT) or of two
    // (secondTarget -1 for none), with responses unless told otherwise.
    void solveMaskedLowBinCuts (const Detector& detector, int target, int secondTarget, float* outCoefficients,
                                float* outLowResponseDb, float* outDisplayResponseDb, bool computeResponses = true);
    // Two targets masked one after the other, without responses (the channel-pair stage).
    void solvePairLowBinCuts (const Detector& detector, int target, int secondTarget, float* outCoefficients);
    // Chooses the targets of a row and writes its detector's outputs (and the linked right set);
    // the responses only when asked for (they are display data).
    void solveRowLowBinCuts (int row, int rowCount, int channelCount, bool midSide, bool computeResponses = true);
    // The FFT path's cut depth (0..1) at a fractional FFT bin in the old ceiling model.
    float mainCutAt (const float* gain, int gainCount, double x) const noexcept;

    // One input sample per channel (b = a for mono); the cut signals are added to out0 and out1.
    void slidingStep (float a, float b, int numChannels, float& out0, float& out1, bool synthesize) noexcept;
    // Two consecutive samples with synthesis, equal to two slidingStep calls; only when no frame
    // runs between them.
    void slidingStepPair (float a0, float b0, float a1, float b1, int numChannels, float& out0, float& out1,
                          float& next0, float& next1) noexcept;
    // count samples with synthesis, as slidingStep and (with pairs, where two fit) slidingStepPair
    // make them; the cut signals are added to out0 and out1 (count values each).
    void slidingSpan (const float* a, const float* b, int count, int numChannels, bool pairs, float* out0,
                      float* out1) noexcept;
    // Recomputes a channel's accumulators from the samples its ring holds.
    void resyncSlidingChannel (int channel) noexcept;
    // Applies the steps whose accumulator updates still wait (steps without synthesis wait until
    // the accumulators are read: by a hop, a synthesised sample or a resync).
    void settleSlidingSteps() noexcept;

    //==============================================================================================
    // Row detection: once per hop and row on the audio thread, after the hop has written the row's
    // rowLevelDb, frameLevelDb and maxLevelDb. None of these allocates.

    // Time-smooths the row spectrum into the detector and writes referenceDb, the neighbourhood
    // level of every analysed bin. hard: HARD mode (false for the key).
    void smoothRow (Detector& detector, bool hard);
    // The runs of equal maxHalfWidth over the analysed bins; after every change of the widths.
    void updateWindowRuns();
    // Per bin the median (hard: the 20th percentile) of source over +-radius bins, on a 0.5 dB grid.
    void slidingQuantile (const std::vector<float>& source, const std::vector<int32_t>& radii, std::vector<float>& out,
                          bool hard);
    // Finds persistent harmonic series in the row and raises detector.detectionOffsetDb over their
    // partials; row, channelCount and midSide select the bass-series source.
    void analyseRow (Detector& detector, int row, int channelCount, bool midSide);
    // Collects harmonics 1 to maxPartials into out; with extend, carries on a set already holding
    // those below out.tried + 1 at the same f0 and inharmonicity, as one whole collection would.
    void collectPartials (double f0, double inharmonicity, int maxPartials, PartialSet& out,
                          bool extend = false) const;
    // Protection for one accepted series (plain), an anchor group (anchorMode) or, with precise
    // positions, the low partials of a bass series.
    void fitHarmonicLevels (const int32_t* bins, const float* levels, const double* log2Freq, int count, float strength,
                            bool anchorMode, const double* precisePositions);
    double refinePeak (int bin) const;  // parabolic position of a level peak, in bins
    // The range of candidate fundamentals, in bins: 55 Hz (at least bin 1) to 2 kHz (at most half
    // the analysed bins).
    std::pair<double, double> pitchRange() const noexcept;
    // The quarter-bin steps of the pitch scan over that range with the bins of their harmonics
    // 1..6 (-1 from the first beyond the analysed bins); message thread, by prepare.
    void prepareHarmonicScan();
    void runningExtreme (const std::vector<float>& source, int radius, std::vector<float>& out, bool wantMax);
    void processAnchorGroups();
    // Bass series: a long transform of the bass ring for the row, every other hop.
    void analyseBassSeries (int row, int channelCount, bool midSide);
    void computeBassSpectrum (float* out, int source);  // source 0 left, 1 right, 2 mid, 3 side
    void windowBassRing (int source);
    void collectBassPartials (double f0, double inharmonicity, int maxPartials, double tolerance, PartialSet& out);
    void protectBassPartial (double position, float expectedDb, float levelDb, float neighbourDb, float strength);

    //==============================================================================================
    // Sidechain key and resonance tracking, called by the hop on the audio thread. None of these
    // allocates.

    // The key path of the hop: sets unmaskActive or duckActive (or neither) and runs that analysis.
    // Once per hop, after the forward transforms and before the first row.
    void selectKeyPath();
    // Duck path: the key's excess per bin into duckExcess. Uses the row work arrays (rowLevelDb,
    // referenceDb, frameLevelDb, maxLevelDb) and keyDetector, which the first row then overwrites.
    void analyseDuckKey();
    // Unmask path: key power, smoothed zone levels, the key's peak hold and the zone weights.
    void analyseKey();
    // The newest frame of an input or key ring (frameSize samples ending at ringPos), windowed,
    // into the first frameSize values of out; the frame buffers (frameTime) hold the zeros up to
    // fftSize, the transform's input length, from their sizing on.
    void windowFrame (const std::vector<float>& ring, float* out) const noexcept;
    // frameLevelDb from a power sum, maxLevelDb from rowLevelDb.
    void measureLevels (double powerSum) noexcept;
    // Per row while unmaskActive, after row analysis with rowPower filled: the row's zone cuts,
    // keyCutActive, keyCutDb, binEmphasis and keyCutLowDb.
    void keyStatistics (Detector& detector, int row);
    // Per row with ridgeTrack, once ridgeExcess holds the row: picks the peaks, follows them with
    // the row's tracks and writes trackStrength and the row's ridgeMin. coefficient: the row's
    // transient coefficient.
    void detectPeaks (Detector& detector, float coefficient);

    //==============================================================================================
    // Sizes (set by prepare).
    double sampleRate = 48000.0;
    Relaxed<uint8_t> highResolution { 0 };  // written by the resolution change, read by the editor
    int32_t resolutionFactor = 1;
    int32_t sizeScale = 1;
    int32_t frameSize = 1024;  // samples: frame, ring length and latency
    int32_t fftSize = 2048;  // points: the frame zero-padded to twice its length
    int32_t binCount = 1025;  // fftSize / 2 + 1
    int32_t analysedBins = 1025;  // bins detection and the display work on
    int32_t hopSize = 256;  // samples
    int32_t slidingLength = 2049;  // samples: sliding transform window N
    int32_t slidingHalf = 1024;  // samples: (N - 1) / 2
    int32_t rebuildLength = 2048;  // samples
    int32_t resumeFadeLength = 256;  // samples
    int32_t warmupLength = 64;  // samples
    int32_t fadeLength = 1200;  // samples: 25 ms

    // Transforms: baseFft of 2048 points is used while sizeScale is 1; scaledFft only above.
    RealFft baseFft;
    std::unique_ptr<RealFft> scaledFft;
    RealFft bassFft;  // 8192 points, with bassSeries

    // History of the mono input (16384 samples, index masked with 16383). The picture copies it
    // while audio runs, so every sample and the position are shared values.
    std::vector<Relaxed<float>> monoHistory;
    Relaxed<int32_t> monoHistoryPos { 0 };
    Relaxed<int32_t> monoHistoryCount { 0 };  // samples ever written; read by the picture

    // Time tilts -1..1: above 1 kHz and, with the Lo suffix, below.
    float detailTilt = 0.0f, attackTilt = 0.0f, releaseTilt = 0.0f;
    float detailTiltLo = 0.0f, attackTiltLo = 0.0f, releaseTiltLo = 0.0f;
    uint8_t attackTiltActive = 0, releaseTiltActive = 0;
    std::vector<float> attackTiltTable, releaseTiltTable;  // per-hop coefficients per bin
    std::array<float, lowBinCount> attackTiltLow {}, releaseTiltLow {};
    std::array<float, 3> attackTiltCache { -1.0f, -1.0f, -1.0f };  // low, high, seconds
    std::array<float, 3> releaseTiltCache { -1.0f, -1.0f, -1.0f };

    // Frame rings.
    std::array<ChannelRing, 2> channelRings;
    int32_t ringPos = 0;
    int32_t hopCounter = 0;

    // Detectors: rows 0 and 1, and the sidechain key.
    std::array<Detector, 2> detectors;
    Detector keyDetector;

    // Sliding transform of the low bins.
    std::array<SlidingChannel, 2> slidingChannels;
    std::vector<std::complex<double>> slidingTwiddle;  // slidingLength entries e^(-2 pi i n / N)
    std::array<std::complex<double>, slidingBinCount> binTwiddle {};
    std::array<int32_t, slidingBinCount> binPhase {};
    // Per step position q (0 .. slidingLength - 1) the twiddles e^(-2 pi i k q / N) of bins 1 .. 22
    // as (re, im) pairs, 64-byte aligned, which the AVX2 waiting steps read in order. Made only for
    // window lengths from 4097 to 8193: the shorter twiddle table stays in the first-level cache
    // as the steps gather from it, and the longer ones would make this one too large.
    AlignedDoubles stepTwiddle;
    int32_t slidingPos = 0;
    int32_t slidingLayout = 2;  // 1 while mono steps leave channel 1's accumulators behind its ring
    // Input differences of the steps not yet applied to the accumulators, per channel, and whether
    // they were stereo steps (a mono step leaves channel 1's accumulators as they are).
    std::array<std::vector<double>, 2> slidingPendingDiff;
    int32_t slidingPendingCount = 0;
    uint8_t slidingPendingStereo = 0;
    // Inside the block loop, between two hops, the low-bin coefficient sets change only by their
    // own glides: once found all zero (no glide moves them, no bin is synthesised) they stay so
    // until the next hop. 0: not inside the loop, always look; 1: look; 2: found at rest.
    uint8_t lowBinRest = 0;
    int32_t slidingTopBin = 21;  // FFT bin of sliding bin 21
    float slidingGainDb = -6.0f;
    float slidingSmoothing = 0.99f;  // per-sample one-pole coefficient (2 ms)
    float floorDb96 = -47.835f;
    float floorDb84 = -35.835f;
    std::array<float, lowBinCount> lowBinTiltDb {};

    // Dry path: the input delayed by frameSize.
    std::array<std::vector<float>, 2> dryRing;

    // Transform work: 2 fftSize floats per channel, 64-byte aligned; the windowed frames (fftSize
    // floats each, zero from frameSize on, which nothing writes) go into them through the transform.
    std::array<AlignedFloats, 2> fftWork;
    std::array<AlignedFloats, 2> frameTime;
    std::vector<float> window;  // frameSize: periodic Hann, scaled by 1 / sizeScale
    float wolaNorm = 1.0f;

    // Per-bin analysis arrays (binCount), reused row after row.
    std::vector<float> rowLevelDb, referenceDb, referenceEnvelope, referenceClosed, referenceAlt;
    std::vector<float> tiltDb;  // threshold weighting, dB
    std::vector<int16_t> levelCode;
    std::array<int32_t, 400> levelHistogram {};
    std::vector<int32_t> medianHalfWidth, wideMedianHalfWidth, maxHalfWidth;  // bins
    std::array<std::vector<float>, 7> maxTable;  // level 0 unused: the source is read in place
    const float* pyramidSource = nullptr;
    std::vector<WindowRun> maxWidthRuns;  // binCount entries, maxWidthRunCount of them in use
    int32_t maxWidthRunCount = 0;
    std::array<uint8_t, 260> floorLog2 {};
    float referenceSmoothBins = 3.0f;
    float referenceOffsetDb = 4.0f;

    // Hop work arrays of the sharpness variants and the work-band step (binCount each).
    std::vector<float> localTarget;
    std::vector<int32_t> argMin, root;
    std::vector<float> cutFraction, sharpFraction, boost, finalFraction, fill, overallCut;
    std::vector<float> oldFraction, newFraction, spreadDb, spreadWeight, spreadPower, removedBefore, removedAfter;
    std::vector<int32_t> owner, leftStop, rightStop;
    std::vector<float> spreadWidth, spreadInvSq;
    std::vector<int32_t> firstReach, lastReach;
    // Inputs the spread-width tables were built for: wideSpreadWeight, Hz per bin, 48 r, bins.
    std::array<float, 4> spreadWidthCache { -1.0f, 0.0f, 0.0f, 0.0f };
    std::vector<float> matrixGain00, matrixGain01, matrixGain10, matrixGain11;
    std::vector<float> crossPower0, crossPower1, crossReal;
    uint8_t crossGainsUsed = 0;
    std::vector<float> binSmoothing;  // analysedBins
    std::vector<float> framePower;  // the row's bin powers of the hop (binCount)
    std::vector<float> rawExcess, neighbourExcess;  // the row's excess and last hop's around it

    // Block levels.
    float keyLevelDb = -300.0f;
    Relaxed<float> heldKeyLevelDb { -300.0f };  // read by the editor
    double keyHoldSeconds = 0.0;
    uint8_t stereoInput = 0;

    // Display feed. displayFeedWanted: an editor shows the picture (the slot copies the rack's flag
    // before every block; a test or a tool that reads the feed sets it).
    uint8_t displayFeedWanted = 0;
    DisplaySpectra display;
    Relaxed<int32_t> pictureRowCount { 0 };
    // Advances once per analysis hop of the block path (wrapping within the non-negative range);
    // the editor repaints while it differs from the count its picture last drew.
    Relaxed<int32_t> analysisHopCount { 0 };
    int32_t pictureTimer = 0;  // samples of hops since the counter last advanced
    Relaxed<float> deepestCutDb { 0.0f };
    Relaxed<float> deepestCutHz { 0.0f };
    std::vector<float> blockGain00, blockGain01, blockGain10, blockGain11;
    std::vector<float> blockCross0, blockCross1, blockCrossReal, blockPowerGain;

    // Hop flags.
    uint8_t onsetDetected = 0, onsetNow = 0;  // phrase restart of the current row
    std::array<uint8_t, trackCount> trackRestart {};  // tracks the phrase restart caps (ridgeTrack)

    // Frame-level results.
    float frameLevelDb = -300.0f;
    float maxLevelDb = -140.0f;
    std::array<float, 8> onsetBandDb {};
    float onsetTotalDb = -300.0f;
    std::array<int32_t, 9> onsetBandEdges {};

    //==============================================================================================
    // Parameters (setParameters; the initial values hold until the first block).
    float amount = 0.5f;
    float mixTarget = 1.0f;
    float mixRamp = 1.0f;
    uint8_t mixRampStarted = 0;
    float sensitivityDb = 6.0f;
    float detectWidth = 0.0f;  // fraction of the bin index
    float sharpness = 0.6f;
    float maxCutDb = -36.0f;
    Relaxed<float> pictureCutDb { -71.0f };  // read by the editor
    float focus = 1.0f;
    float sharpnessCurve = 1.0f, sharpLocalExponent = 1.0f;
    float sharpSlope = 0.0f, sharpWidthScale = 1.0f, sharpLowBoost = 0.0f, sharpLowBoostExp = 0.0f;
    float wideSpreadWeight = 0.0f, sharpenExponent = 1.0f, sharpenBoost = 0.0f;
    float attackSeconds = 0.002f, releaseSeconds = 0.06f;
    float attackCoeff = 0.1f, releaseCoeff = 0.9f;  // per hop
    float transients = 0.5f;
    float transientCoeff = 0.9f;
    float onsetFastCoeff = 0.5f, onsetSlowCoeff = 0.9f;
    int32_t holdHops = 5, longHops = 24, midHops = 8;
    float detectionOffsetFall = 0.0f;
    int32_t stereoMode = 0;  // 0 LINK, 1 SPLIT, 2 MID-SIDE
    int32_t modeIndex = 0;  // 0 SOFT, 1 HARD
    uint8_t hardMode = 0;
    float hardAmount = 0.5f;
    float amountTopBlend = 0.0f;
    uint8_t hardExcessShaping = 0, hardTransientRoot = 0;

    // Work bands.
    std::array<WorkBand, workBandCount> workBands {};  // the bands the tables were built from
    uint8_t bandLawAdd = 1;  // the band law the tables were last built with
    uint8_t workBandsActive = 0;
    std::vector<float> stereoBandWeight;
    std::array<float, lowBinCount> stereoBandWeightLow;
    std::array<std::vector<float>, 4> bandMasks;  // MID, SIDE, LEFT, RIGHT
    std::array<std::array<float, lowBinCount>, 4> bandMasksLow;
    std::array<uint8_t, 4> bandMaskActive {};
    std::array<float, lowBinCount> stereoCutFilterLow;
    uint8_t lowCutFilterActive = 0;
    // Per band its boost and cut factor at every analysed bin, so that moving one band evaluates
    // only that band's response; stale after a change of the band or of the sizes.
    struct BandResponses
    {
        std::vector<float> boost, cut;
        uint8_t stale = 1;
    };
    std::array<BandResponses, workBandCount> bandResponses;

    // Limits.
    std::array<float, ceilingCount> ceilings {};  // 0..1 over 24 log bands, 40 Hz to 16 kHz
    uint8_t ceilingsFlat = 1;
    std::vector<float> cutLimitPerBin;  // deepest allowed gain, dB
    std::array<float, lowBinCount> cutLimitLowBins;
    int32_t cutLimitVersion = 1;

    // Main tilt, dB per octave.
    float tiltHi = 0.0f, tiltLo = 0.0f;

    // Row analysis (binCount each unless stated).
    std::vector<float> detectionOffsetUpdate, valleyDb, envelopeDb, peakProminence;
    std::vector<uint8_t> nearPeak;
    std::vector<double> peakPosition;  // refinePeak of each peak bin of the row, written by markPeaks
    std::vector<double> harmonicScore;  // per bin the scan score a harmonic there adds
    // Per bin the first strongest peak within 2 and within 4 bins (-1 when none), by markPeaks.
    std::vector<int32_t> strongestNear2, strongestNear4;
    std::vector<std::array<int32_t, 6>> scanHarmonicBins;  // per scan step
    int32_t scanStepCount = 0;
    double partialLog2Offset = 0.0;  // log2 of the bin spacing in kHz
    std::vector<double> binLog2;  // log2 max(k, 1)
    std::array<AnchorGroup, 7> anchorGroups {};
    int32_t anchorGroupCount = 0;

    // Sidechain key and duck.
    std::vector<float> keyRing;  // frameSize
    std::array<const float*, 2> keyChannels { nullptr, nullptr };
    float duck = 0.0f;
    Relaxed<int32_t> sidechainMode { 0 };  // 0 DETECT, 1 UNMASK; written by the state reader
    AlignedFloats keyFftWork;
    std::vector<float> duckExcess, keyShare;
    uint8_t duckActive = 0;
    // Unmask (allocateUnmaskBuffers).
    std::vector<float> keySideRing;
    AlignedFloats keyUnmaskFftWork;
    std::vector<float> keyPower, rowPower, keyCutDb, binEmphasis, zoneFrac;
    std::vector<int32_t> zoneIndex;
    int32_t keySideZeroRun = 1 << 30;
    std::array<float, zoneLimit> keyZoneSmoothed {}, keyZoneWeight {}, zoneWeight {}, zoneTiltDb {};
    std::array<float, zoneLimit> keyZoneDb;
    std::array<double, zoneLimit> zoneCenter {};  // FFT bins
    int32_t zoneCount = 0;
    float keyPeakDb = -300.0f;
    std::array<std::array<float, zoneLimit>, 2> rowZoneSmoothed {}, rowZoneCutDb {};
    std::array<float, lowBinCount> keyCutLowDb {};
    uint8_t keyCutActive = 0, unmaskActive = 0;
    float keyZoneFallCoeff = 0.0f, rowZoneFallCoeff = 0.0f;
    float keyWindowPowerDb = 0.0f;

    // Low-bin solver (probes 0..44 at sliding positions 1 .. 23, display bins 0..31).
    std::array<std::array<float, lowBinCount>, 45> lowBinProbeResponse {};
    std::array<std::array<float, 48>, lowBinCount> lowBinProbeResponseT {};
    std::array<std::array<float, lowBinCount>, 32> lowBinDisplayResponse {};
    std::array<std::array<float, 32>, lowBinCount> lowBinDisplayResponseT {};
    std::array<LowBinKernel, 45> probeKernels {};
    std::array<LowBinKernel, 32> displayKernels {};
    std::array<float, 7> interpolationWeights {};  // taps -3..3 at indices 0..6
    std::array<float, 45> allowedCutCache {};
    int32_t allowedCutVersion = 0;
    std::array<float, lowBinCount> rightLowBinCoefficients {}, rightLowBinSmoothed {};
    uint8_t rightLowBinActive = 0;
    std::array<std::array<float, lowBinCount>, 2> crossLowBinCoefficients {}, crossLowBinSmoothed {};
    uint8_t crossLowBinActive = 0;
    std::array<float, slidingBinCount> crossDepthA {}, crossDepthB {};
    std::array<float, slidingBinCount> crossDepthSmoothedA {}, crossDepthSmoothedB {};
    uint8_t lowCrossIdle = 1;

    // Idle, tail and resume.
    uint8_t idle = 0, processedSinceIdle = 0;
    int32_t tailState = 0, tailSamples = 0, tailFadeCount = 0;
    int32_t resumeFadeCount = 0, resumeFadeLen = 256;
    int32_t idleSamples = 0;

    // Rebuild of the overlap when leaving the idle path.
    std::array<std::vector<float>, 2> rebuildRing, rebuildSave, rebuildTemp;
    int32_t rebuildPos = 0;
    uint8_t rebuildPass = 0;

    // Feature buffers. harmAnchors:
    std::vector<float> leakageDb;
    std::vector<uint8_t> isPartial, anchorMarks;
    std::vector<double> refinedPeakPos;
    // ridgeTrack:
    std::vector<float> ridgeExcess, trackStrength;
    std::vector<int32_t> binClaim;
    std::vector<PeakRecord> peakCandidates;  // binCount / 2 + 2
    std::array<PeakRecord, 64> peaks {};
    std::array<MatchCandidate, 256> matchCandidates {};
    int32_t claimStamp = 0;
    // bassSeries:
    int32_t bassDecimation = 1;
    int32_t bassRingLength = 0;  // 8192 once allocated
    int32_t bassDecimCount = 0;
    std::array<float, 2> bassDecimSum {};
    AlignedFloats bassFftWork;  // 8192 complex values
    std::array<std::vector<float>, 2> bassRing;
    int32_t bassRingPos = 0;
    std::vector<float> bassWindow;
    std::array<AlignedFloats, 2> bassSpectrum;  // 8192 complex values each
    int32_t bassTopBin = 0;
    std::vector<float> bassPower;
    std::vector<float> bassLowest, bassLoudest;  // bassPower's extremes over +-6 bins
    std::vector<float> bassTiltDb;
    std::array<BassPeak, 160> bassPeaks {};
    int32_t bassPeakCount = 0;
    int32_t bassPhase = 0;
    int32_t bassRingDiffers = 0;
    int32_t bassFrameCounter = 0;
    std::array<int32_t, 2> bassSeriesCount {};  // per row
    std::array<std::array<BassSeries, 2>, 2> bassSeries {};  // per row
    std::array<std::array<double, 2>, 2> previousBassPitches {};  // per row, Hz

    // Switches and lifecycle.
    EngineSwitches switches;
    uint8_t prepared = 0;

    // processFrame's and smoothRow's bodies, built for the baseline and, where the machine has it, for AVX2.
    template <bool wide>
    void processFrameWith (int numChannels);
    template <bool wide>
    void smoothRowWith (Detector& detector, bool hard);

private:
    void timeTiltTable (float low, float high, float seconds, std::array<float, 3>& cache, std::vector<float>& table,
                        std::array<float, lowBinCount>& lowTable);
    void updateSharpnessDerived();
    float hopCoefficient (float seconds) const;  // per-hop one-pole factor of a time constant
    void transferStereoState (int from, int to);
    void releaseUnmaskBuffers();
    void sizeHopBuffers();
    void prepareState (double rate);
    void warmUpHops();
    void prepareSlidingTables();
    void prepareLowBinTables();
};
}  // namespace Wembrix::DSP
