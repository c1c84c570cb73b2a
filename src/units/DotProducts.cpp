// Dot products with 16 independent partial sums, which the compiler turns into vector code
// without reassociating floating-point sums itself.
#include "units/DotProducts.h"

namespace Wembrix::DSP
{
namespace
{
float addPartials (const float (&partial)[16]) noexcept
{
    float sum = 0.0f;
    for (float p : partial)
        sum += p;
    return sum;
}
}  // namespace

float sumProducts (const float* a, const float* b, int n) noexcept
{
    float partial[16] {};
    for (int i = 0; i + 16 <= n; i += 16)
        for (int k = 0; k < 16; ++k)
            partial[k] += a[i + k] * b[i + k];
    return addPartials (partial);
}

float dotProduct (const float* a, const float* b, int n) noexcept
{
    if (n <= 0)
        return 0.0f;
    const int whole = n & ~15;
    float partial[16] {};
    for (int i = 0; i < whole; i += 16)
        for (int k = 0; k < 16; ++k)
            partial[k] += a[i + k] * b[i + k];
    for (int i = whole; i < n; ++i)
        partial[i - whole] += a[i] * b[i];
    return addPartials (partial);
}
}  // namespace Wembrix::DSP
