// Measures FFTW plans for the shapes the engine's RealFft plans (real transforms of 2^11 to 2^15
// points between two buffers of size + 2 floats: forward real to complex, and complex to real with
// a destroyed input) and prints the wisdom as the C++ string literal src/engine/RecordedFftPlans.cpp
// holds. Run it pinned on an otherwise quiet core, and keep the result only if the transform bench
// shows it faster than the plans recorded before.
//
//   hushwarden_record_fft_plans [measure | patient | exhaustive]
#include <fftw3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
    const std::string rigour = argc > 1 ? argv[1] : "exhaustive";
    const unsigned flags = rigour == "measure" ? FFTW_MEASURE : (rigour == "patient" ? FFTW_PATIENT : FFTW_EXHAUSTIVE);
    fftwf_forget_wisdom();
    for (int order = 11; order <= 15; ++order)
    {
        const int size = 1 << order;
        float* time = fftwf_alloc_real ((size_t) size + 2);
        float* bins = fftwf_alloc_real ((size_t) size + 2);
        auto* complexBins = reinterpret_cast<fftwf_complex*> (bins);
        fftwf_plan forward = fftwf_plan_dft_r2c_1d (size, time, complexBins, flags);
        fftwf_plan inverse = fftwf_plan_dft_c2r_1d (size, complexBins, time, flags | FFTW_DESTROY_INPUT);
        if (forward == nullptr || inverse == nullptr)
        {
            std::fprintf (stderr, "no plan for %d points\n", size);
            return 1;
        }
        fftwf_destroy_plan (forward);
        fftwf_destroy_plan (inverse);
        fftwf_free (time);
        fftwf_free (bins);
    }
    char* wisdom = fftwf_export_wisdom_to_string();
    if (wisdom == nullptr)
        return 1;
    std::string text (wisdom);
    std::free (wisdom);
    std::printf ("    return ");
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find ('\n', start);
        const std::string line = text.substr (start, end == std::string::npos ? std::string::npos : end - start);
        std::printf ("%s\"%s\\n\"\n", start == 0 ? "" : "           ", line.c_str());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::printf ("           ;\n");
    return 0;
}
