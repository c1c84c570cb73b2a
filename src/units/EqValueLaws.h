// The EQ kind's value laws between normalised macro values and band fields, both directions.
#pragma once

namespace Wembrix::DSP
{
// Each forward law sits beside its inverse; forward laws read their input as limited to 0..1,
// inverses limit their result to 0..1.
float frequencyFromNormalized (float v);
float hzToNormalized (float hz);
float eqGainFromNormalized (float v);
float eqGainToNormalized (float dB);
float normalizedToEqQ (float v);
float eqQToNormalized (float q);
// Slope moves in nine steps: 6 dB, then 12 to 96 dB.
float normalizedToSlopeDb (float v);
float eqSlopeToNormalized (int slope, int type);
float normalizedToRangeDb (float v);
float rangeDbToNormalized (float dB);
float normalizedToThresholdDb (float v);
float thresholdDbToNormalized (float dB);
float normalizedToRatio (float v);
float ratioToNormalized (float ratio);
float normalizedToEqAttack (float v);
float eqAttackToNormalized (float ms);
float normalizedToEqRelease (float v);
float eqReleaseToNormalized (float ms);
// Type and band are integer indices, 0..18 and 0..23.
int eqTypeFromNormalized (float v);
float eqTypeToNormalized (int type);
int eqBandFromNormalized (float v);
float eqBandToNormalized (int band);
}  // namespace Wembrix::DSP
