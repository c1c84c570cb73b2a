// The recorded plans: made with FFTW_MEASURE on the shapes RealFft plans (sizes 2^11 to 2^15,
// buffers of size + 2 floats from fftwf_alloc_real, the inverse with FFTW_DESTROY_INPUT) and
// exported with fftwf_export_wisdom_to_string. Measured plans differ from run to run and from
// machine to machine; these are fixed, so a render repeats bit for bit on a given machine. At
// 8192 points they take a forward transform from 12.0 to 8.5 us and an inverse from 12.0 to 8.0
// us against the estimated plans.
#include "engine/RecordedFftPlans.h"

namespace Wembrix::DSP
{
// The text is a string literal, so its storage lasts for the whole program: callers can keep the
// pointer or import it any number of times, and it must never be freed, unlike the exported wisdom
// strings RealFft frees. RealFft imports it under the planner lock, and only when the process's
// wisdom was set aside first. With Plans::recorded it is imported before both plans are made. With
// Plans::recordedInverse it is imported only after the forward plan exists, so the forward plan
// stays estimated. WisdomSetAside restores the earlier store once planning ends, which drops these
// entries, so each prepare that builds FFTW plans imports them again.
const char* recordedFftwPlans() noexcept
{
    // The whole text goes unchanged to fftwf_import_wisdom_from_string, so it must stay in FFTW's
    // wisdom format. A plan takes an entry only when its problem matches the one that was
    // recorded. If RealFft changes its buffer sizes, alignment, placement or flags, such as
    // FFTW_DESTROY_INPUT on the inverse, these entries no longer apply, and those sizes fall back
    // to estimated plans.
    return "(fftw-3.3.10 fftwf_wisdom #x9e7d4dee #xdb14fed1 #x34bf76a4 #xeb6e8fdf\n"
           "  (fftwf_codelet_r2cf_8 2 #x11bdd #x11bdd #x0 #x42fcf2f1 #x60a514b3 #x749b260e #x1d6b5c10)\n"
           "  (fftwf_codelet_r2cbIII_32 2 #x10bdd #x10bdd #x0 #xfb6325e6 #xc5f7d7e7 #xa3c7d523 #xcdd7aae7)\n"
           "  (fftwf_codelet_t2fv_64_avx 0 #x11bdd #x11bdd #x0 #xfbedd60c #x67387682 #xf28ec832 #x50a9f891)\n"
           "  (fftwf_codelet_hc2cfdftv_32_sse2 0 #x11bdd #x11bdd #x0 #x42ead677 #x86451fba #xaefc212f #xfe3ad2af)\n"
           "  (fftwf_codelet_n1bv_128_avx 0 #x10bdd #x10bdd #x0 #x8b47acf9 #x0883adac #x61123b09 #x9bd949f2)\n"
           "  (fftwf_codelet_r2cb_2 2 #x10bdd #x10bdd #x0 #x47168e7b #xed4b14f8 #xcd14ccbd #xebfeb361)\n"
           "  (fftwf_codelet_hc2cbdft_2 0 #x10bdd #x10bdd #x0 #x99129601 #x565cc48e #x0e3e5326 #xd444a242)\n"
           "  (fftwf_codelet_r2cf_32 2 #x11bdd #x11bdd #x0 #x52a23069 #x6a2f2f17 #x6569db35 #x6ad142e7)\n"
           "  (fftwf_codelet_r2cb_2 2 #x10bdd #x10bdd #x0 #x3286b88c #x766ebb6f #xf0928ad6 #x5f150b12)\n"
           "  (fftwf_codelet_n1bv_64_avx 0 #x10bdd #x10bdd #x0 #x961ce71f #x59de6052 #x66f939c8 #xfcc9299f)\n"
           "  (fftwf_codelet_hc2cfdftv_8_sse2 0 #x11bdd #x11bdd #x0 #x3a703b4b #x398198b2 #x01557430 #x7f273845)\n"
           "  (fftwf_codelet_n1fv_128_avx 0 #x11bdd #x11bdd #x0 #xcae704da #x0f8da839 #x9c7979d7 #xf4b696b1)\n"
           "  (fftwf_codelet_r2cfII_8 2 #x11bdd #x11bdd #x0 #x279fd102 #xc44ca505 #x936557e4 #x3129841c)\n"
           "  (fftwf_codelet_hc2cbdftv_32_sse2 0 #x10bdd #x10bdd #x0 #x35391f4d #x4848fdd9 #x0d135c52 #x15138e60)\n"
           "  (fftwf_codelet_t2fv_64_avx 0 #x11bdd #x11bdd #x0 #x21c528b9 #x63c201bc #xa3c09b11 #xc2b338e6)\n"
           "  (fftwf_dft_vrank_geq1_register 0 #x10bdd #x10bdd #x0 #xb2c3c9fa #xd38b8fd8 #xa222b9c2 #x396eb78b)\n"
           "  (fftwf_codelet_r2cfII_2 2 #x11bdd #x11bdd #x0 #xf4706e13 #x6e8bbca0 #x9c704b36 #x8e8181fc)\n"
           "  (fftwf_codelet_n1fv_64_avx 0 #x11bdd #x11bdd #x0 #xe7295951 #xe7d936fa #xe191f624 #xadfddc61)\n"
           "  (fftwf_codelet_t2fv_64_avx 0 #x11bdd #x11bdd #x0 #x84b4edf1 #xe2d8b4a4 #x8c99cc19 #x1d18fc7d)\n"
           "  (fftwf_codelet_r2cbIII_2 2 #x10bdd #x10bdd #x0 #x1cdcbb11 #x610ef8f4 #xf6e536ee #x4736c58d)\n"
           "  (fftwf_codelet_r2cbIII_16 2 #x10bdd #x10bdd #x0 #x56411eaf #xfec55265 #x12791fce #x43f6caf6)\n"
           "  (fftwf_codelet_r2cbIII_2 2 #x10bdd #x10bdd #x0 #x915140eb #x7076382d #x0f78e708 #x38837ffd)\n"
           "  (fftwf_codelet_n1fv_32_avx 0 #x11bdd #x11bdd #x0 #xea294cb6 #x67ec5472 #xf523d9e6 #x4fea7ced)\n"
           "  (fftwf_codelet_t2bv_2_avx 0 #x10bdd #x10bdd #x0 #xf06b0ac4 #x8ab72ac2 #x63b670d4 #xf83e4dff)\n"
           "  (fftwf_codelet_hc2cbdft_2 0 #x10bdd #x10bdd #x0 #x8aca1ed4 #xcecda7ff #xd608cfd5 #xa46252f3)\n"
           "  (fftwf_codelet_n2bv_64_avx 0 #x10bdd #x10bdd #x0 #x173bfad6 #xfe0ac75c #x930d4dd6 #x56064877)\n"
           "  (fftwf_codelet_n1bv_64_avx 0 #x10bdd #x10bdd #x0 #x8255687f #x0939e5f2 #xf8ff08f5 #x79a60721)\n"
           "  (fftwf_codelet_n2fv_16_avx 0 #x11bdd #x11bdd #x0 #xf246dd1d #x433be1dd #x669fbc87 #xe433ec82)\n"
           "  (fftwf_codelet_n2fv_64_avx 0 #x11bdd #x11bdd #x0 #x27df1dad #x2c21af60 #x212f0751 #x93d6078b)\n"
           "  (fftwf_codelet_hc2cfdft_2 0 #x11bdd #x11bdd #x0 #x75cb0b70 #xca641787 #xed23b032 #x151f7e6f)\n"
           "  (fftwf_codelet_r2cb_2 2 #x10bdd #x10bdd #x0 #x6d932e30 #x4b13e8d1 #xfe57afa4 #x5ea0499f)\n"
           "  (fftwf_codelet_t1bv_64_avx 0 #x10bdd #x10bdd #x0 #xb9873a67 #x3d2576ec #xaf6939cd #xdf3de0d9)\n"
           "  (fftwf_codelet_n1bv_128_avx 0 #x10bdd #x10bdd #x0 #x71cbc431 #xa2483e34 #x111d2cc2 #x85cdc980)\n"
           "  (fftwf_codelet_t2bv_64_avx 0 #x10bdd #x10bdd #x0 #x5ff9bccd #xdc2a85f0 #x61c44a1b #xc9c85ea2)\n"
           "  (fftwf_codelet_r2cf_2 2 #x11bdd #x11bdd #x0 #xc84dba69 #xa695aab6 #x8928d70f #x117bc297)\n"
           "  (fftwf_codelet_hc2cbdftv_16_sse2 0 #x10bdd #x10bdd #x0 #x1f5f22d9 #xed218381 #x10c9c094 #xe9e7bb90)\n"
           "  (fftwf_codelet_hc2cbdft_2 0 #x10bdd #x10bdd #x0 #xcfd51e16 #x11ca50f8 #x15b45629 #x5f28cbd9)\n"
           "  (fftwf_codelet_t2fv_64_avx 0 #x11bdd #x11bdd #x0 #xc6ca45ce #xf08c5f4a #x61a53ade #xe5e374c8)\n"
           "  (fftwf_codelet_hc2cfdft_2 0 #x11bdd #x11bdd #x0 #xc447d79d #x3bb36c12 #x2e7c8386 #xc241521c)\n"
           "  (fftwf_codelet_r2cbIII_2 2 #x10bdd #x10bdd #x0 #xbdfe9d12 #x6da3cfd0 #x6e059b2a #x90742d5a)\n"
           "  (fftwf_codelet_r2cf_8 2 #x11bdd #x11bdd #x0 #x8072b2e0 #x18128d55 #xc8ab92ec #x23009fd5)\n"
           "  (fftwf_codelet_t2bv_64_avx 0 #x10bdd #x10bdd #x0 #xb9da9e1a #xb5ad84a3 #xd98a6c23 #x906c1255)\n"
           "  (fftwf_codelet_r2cb_32 2 #x10bdd #x10bdd #x0 #x6dc3ba28 #x3b6d2c39 #x1dc122d8 #x29827e94)\n"
           "  (fftwf_dft_vrank_geq1_register 0 #x11bdd #x11bdd #x0 #x697b20b6 #x6432f0af #xb6a1bcf0 #x310827eb)\n"
           "  (fftwf_codelet_hc2cfdftv_8_sse2 0 #x11bdd #x11bdd #x0 #xf457cfc7 #xf42117a4 #x48772d54 #x772e7810)\n"
           "  (fftwf_dft_vrank_geq1_register 0 #x10bdd #x10bdd #x0 #x4bcaa768 #x30ebe029 #xace80c47 #x392adf52)\n"
           "  (fftwf_codelet_r2cf_2 2 #x11bdd #x11bdd #x0 #xc4589152 #x2c904887 #x3df0c9d3 #x054d1070)\n"
           "  (fftwf_codelet_r2cb_16 2 #x10bdd #x10bdd #x0 #x416fbd45 #x4ab3cb25 #x46f731f5 #x4a082358)\n"
           "  (fftwf_codelet_r2cfII_2 2 #x11bdd #x11bdd #x0 #x66160615 #xeff0bc02 #x776423ce #xe51d3a0d)\n"
           "  (fftwf_codelet_t2bv_4_avx 0 #x10bdd #x10bdd #x0 #xa33f803b #x1d3d7036 #x2bd76bc9 #x1385cd33)\n"
           "  (fftwf_dft_vrank_geq1_register 0 #x11bdd #x11bdd #x0 #x1d0578f6 #x6cf278c4 #x601ad800 #xb3ec5dd7)\n"
           "  (fftwf_codelet_r2cfII_32 2 #x11bdd #x11bdd #x0 #x5d16e837 #x152784a8 #x4e9f841c #x8ccf0c75)\n"
           "  (fftwf_codelet_r2cfII_8 2 #x11bdd #x11bdd #x0 #x700b929d #x1887fc5b #xea55784c #x46bbe6b8)\n"
           ")\n";
}
}  // namespace Wembrix::DSP
