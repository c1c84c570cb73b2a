// The anchor pass of the row analysis (harmonic anchors switch): protection of the grouped
// partials, where peaks beside a partial that look like window side lobes rather than pitches
// are protected only up to the leakage the partials spill into them.
#include "engine/HarmonicFit.h"
#include "engine/HushwardenEngine.h"
#include "engine/SpectralKernels.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
constexpr uint8_t markVisited = 1;
constexpr uint8_t markSideRegion = 2;
constexpr uint8_t markLeakage = 4;

bool isLocalMaximum (const float* level, int j) noexcept
{
    return level[j] >= level[j - 1] && level[j] >= level[j + 1];
}

bool nearAnyPartial (const HushwardenEngine& e, double position) noexcept
{
    for (int g = 0; g < e.anchorGroupCount; ++g)
    {
        const AnchorGroup& group = e.anchorGroups[(size_t) g];
        for (int i = 0; i < group.count; ++i)
            if (std::abs (position - group.refinedPosition[(size_t) i]) <= 3.5)
                return true;
    }
    return false;
}

// A peak at position p looks like a fundamental when most of its multiples 2..6 find a local
// maximum no more than 30 dB below it; a side peak does not.
bool looksLikeSidePeak (const HushwardenEngine& e, int k, double p)
{
    const int last = e.analysedBins - 1;
    const float* level = e.rowLevelDb.data();
    int tried = 0, found = 0;
    for (int v = 2; v <= 6; ++v)
    {
        const auto centre = (int) std::lround (v * p);
        if (centre + 2 > last - 1)
            break;
        ++tried;
        for (int j = std::max (centre - 2, 1); j <= centre + 2; ++j)
            if (isLocalMaximum (level, j) && level[j] >= level[k] - 30.0f)
            {
                ++found;
                break;
            }
    }
    return tried >= 3 && 4 * found < 3 * tried;
}

// Marks the side-peak region around k: up to 4 bins each way, stopping halfway to the next
// local maximum on either side.
void markSidePeakRegion (HushwardenEngine& e, int k)
{
    const int last = e.analysedBins - 1;
    const float* level = e.rowLevelDb.data();
    int a = std::max (k - 4, 0);
    for (int l = k - 1; l >= std::max (k - 8, 1); --l)
        if (isLocalMaximum (level, l))
        {
            a = std::max (a, (k + l) / 2 + 1);
            break;
        }
    int b = std::min (k + 4, last);
    for (int r = k + 1; r <= std::min (k + 8, last - 1); ++r)
        if (isLocalMaximum (level, r))
        {
            b = std::min (b, (k + 1 + r) / 2 - 1);
            break;
        }
    for (int i = a; i <= b; ++i)
        e.anchorMarks[(size_t) i] |= markSideRegion;
}

double sideDistance (int bin, double position) noexcept
{
    return std::max (std::abs (bin - position) * 0.5 - 0.25, 0.0);
}

// Level (dB) that the new partials of all groups leak into bin v, computed once per bin.
float leakageAt (HushwardenEngine& e, int v)
{
    auto& marks = e.anchorMarks[(size_t) v];
    if ((marks & markLeakage) == 0)
    {
        double sum = 0.0;
        for (int g = 0; g < e.anchorGroupCount; ++g)
        {
            const AnchorGroup& group = e.anchorGroups[(size_t) g];
            for (int i = 0; i < group.count; ++i)
                if (group.isNew[(size_t) i] != 0)
                    sum += std::pow (10.0, group.expectedDb[(size_t) i] / 10.0)
                        * hannPowerKernel (sideDistance (v, group.refinedPosition[(size_t) i]));
        }
        e.leakageDb[(size_t) v] = sum > 1e-30 ? (float) (10.0 * std::log10 (sum)) : -1000.0f;
        marks |= markLeakage;
    }
    return e.leakageDb[(size_t) v];
}
}  // namespace

void HushwardenEngine::processAnchorGroups()
{
    const int last = analysedBins - 1;

    for (int g = 0; g < anchorGroupCount; ++g)
    {
        const AnchorGroup& group = anchorGroups[(size_t) g];
        if (group.strength < 1.0f)
            continue;
        for (int i = 0; i < group.count; ++i)
        {
            const int t = group.bin[(size_t) i];
            for (int k = std::max (t - 6, 1); k <= std::min (t + 6, last - 1); ++k)
            {
                if (peakProminence[(size_t) k] <= 0.0f || isPartial[(size_t) k] != 0
                    || (anchorMarks[(size_t) k] & markVisited) != 0)
                    continue;
                anchorMarks[(size_t) k] |= markVisited;
                const double p = refinePeak (k);
                if (nearAnyPartial (*this, p) || ! looksLikeSidePeak (*this, k, p))
                    continue;
                markSidePeakRegion (*this, k);
            }
        }
    }

    for (int g = 0; g < anchorGroupCount; ++g)
    {
        const AnchorGroup& group = anchorGroups[(size_t) g];
        for (int i = 0; i < group.count; ++i)
        {
            const int t = group.bin[(size_t) i];
            for (int v = std::max (t - 6, 0); v <= std::min (t + 6, last); ++v)
            {
                float cap = group.expectedDb[(size_t) i];
                if ((anchorMarks[(size_t) v] & markSideRegion) != 0)
                {
                    if (sideDistance (v, group.refinedPosition[(size_t) i]) >= 2.0)
                        continue;
                    cap = leakageAt (*this, v);
                    if (cap < -300.0f)
                        continue;
                }
                const float protection =
                    std::max (std::min (rowLevelDb[(size_t) v], cap) - referenceDb[(size_t) v], 0.0f) * group.strength
                    * partialTaper (std::abs (t - v));
                detectionOffsetUpdate[(size_t) v] = std::max (detectionOffsetUpdate[(size_t) v], protection);
            }
        }
    }

    for (int g = 0; g < anchorGroupCount; ++g)
    {
        const AnchorGroup& group = anchorGroups[(size_t) g];
        for (int i = 0; i < group.count; ++i)
        {
            const int t = group.bin[(size_t) i];
            isPartial[(size_t) t] = 0;
            for (int v = std::max (t - 10, 0); v <= std::min (t + 10, last); ++v)
            {
                leakageDb[(size_t) v] = 0.0f;
                anchorMarks[(size_t) v] = 0;
            }
        }
    }
    anchorGroups.fill (AnchorGroup {});
    anchorGroupCount = 0;
}
}  // namespace Wembrix::DSP
