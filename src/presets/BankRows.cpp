// The current bank's rows 1 to 99: settings, direct writes, bands and descriptions. Rows whose
// bands are not yet designed pass their band count of empty records, which clears those bands;
// rows without a written description carry an empty one. Also how a row is rendered into a slot.
#include "presets/BankRows.h"

#include "engine/WorkBand.h"
#include "shell/FxRack.h"

#include <algorithm>

namespace Wembrix::Hushwarden
{
namespace
{
using S = DSP::WorkBand;
}  // namespace

// Settings columns: amount, SHARPNESS, sensitivity dB, maximum cut dB, focus, attack ms, release ms,
// stereo mode, transients.
// clang-format off
const BankRow bankRows[bankRowCount] = {
    { "VOCAL - Harsh Tamer", "VOICE",
      "The upper-mid bite on a close vocal. Narrow window and a fast attack, because harshness rides the "
      "consonants. NOT a de-esser -- for sibilance alone, use De-Ess.",
      { 0.65, 0.6, 5.5, -15, 0.7, 1, 50, 2, 0.5 }, {}, 4,
      { { 1900, 0, 1.6, S::lowCut, S::stereo },
        { 4500, 0, 1.6, S::highCut, S::stereo },
        { 3200, 15.8, 1.4, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "VOCAL - De-Ess", "VOICE", "",
      { 0.61, 0.55, 4, -10, 0.55, 0.6, 40, 0, 0.5 }, {}, 3, {} },
    { "DRUMS - Cymbal Wash", "DRUMS", "",
      { 0.47, 0.43, 4, -12, 0.55, 3, 90, 1, 0.5 }, {}, 3, {} },
    { "DRUMS - Room Mode", "DRUMS", "",
      { 0.07, 0.66, 8, -24, 0.7, 10, 200, 0, 0.4 }, {}, 3, {} },
    { "ACOUSTIC - Boom And Squeak", "GUITAR",
      "Two problems at once: the body boom near 200 Hz and finger noise at 3-5 kHz. NOT for electric guitar -- "
      "neither region means the same thing there.",
      { 0.32, 0.63, 4.5, -7, 0.6, 2, 80, 0, 0.6 }, {}, 6,
      { { 150, 0, 1.6, S::lowCut, S::stereo },
        { 200, 6, 0.8, S::bell, S::mid },
        { 950, -24, 2.6, S::bell, S::stereo },
        { 4200, 12, 1, S::bell, S::mid },
        { 5800, 0, 1.6, S::highCut, S::stereo },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "BUS - De-Mud", "BUS", "",
      { 0.12, 0.28, 5, -6, 0.55, 12, 220, 0, 0.5 }, {}, 3, {} },
    { "MASTER - Polish", "BUS",
      "A pass over a whole master, in M/S so the centre can be cleaned without the width moving. NOT a rescue -- if"
      " a master needs more than this, it needs a mix.",
      { 0.24, 0.58, 6, -3, 0.6, 12, 260, 2, 0.4 }, {}, 3, {} },
    { "SIDECHAIN - Duck For Vocal", "SIDECHAIN",
      "Carves the bus to the shape of whatever is patched into the sidechain input. Needs that input routed in the "
      "host: with nothing on it this is a plain pass and DUCK sits dim -- NOT a hushwarden preset on its own.",
      { 0.32, 0.55, 4.5, -12, 0.55, 3, 70, 0, 0.65 }, { 0.7 }, 5,
      { { 700, 0, 1.6, S::lowCut, S::stereo },
        { 5500, 0, 1.6, S::highCut, S::stereo },
        { 1200, 9, 1.2, S::bell, S::mid },
        { 2500, 12, 1.4, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "VOCAL - Boxy Mids", "VOICE", "",
      { 0.3, 0.58, 5, -15, 0.65, 3, 120, 0, 0.5 }, {}, 4, {} },
    { "VOCAL - Nasal Honk", "VOICE", "",
      { 0.19, 0.63, 4.5, -15, 0.65, 1.5, 70, 2, 0.5 }, {}, 4, {} },
    { "VOCAL - Backing Stack", "VOICE", "",
      { 0.3, 0.47, 6, -10, 0.6, 5, 150, 1, 0.5 }, {}, 3, {} },
    { "DRUMS - Snare Ring", "DRUMS", "",
      { 0.65, 0.68, 4, -24, 0.65, 6, 140, 0, 0.5 }, {}, 4,
      { { 380, 0, 1.6, S::lowCut, S::stereo },
        { 1300, 0, 1.6, S::highCut, S::stereo },
        { 700, 12, 1.2, S::bell, S::mid },
        { 700, -12, 1.2, S::bell, S::side } } },
    { "DRUMS - Kick Box", "DRUMS", "",
      { 0.1, 0.62, 4, -18, 0.6, 5, 90, 0, 0.7 }, {}, 4, {} },
    { "BASS - DI Honk", "BASS", "",
      { 0.42, 0.63, 5, -15, 0.65, 8, 180, 0, 0.5 }, {}, 4, {} },
    { "GUITAR - Amp Fizz", "GUITAR", "",
      { 0.34, 0.55, 3.5, -15, 0.6, 1, 60, 0, 0.5 }, {}, 3, {} },
    { "KEYS - Piano Clang", "KEYS",
      "The hammer clang of a bright piano, 1-3 kHz, on the attack of every chord. Bands aim it. NOT for an electric"
      " piano -- its bark sits lower.",
      { 0.27, 0.3, 4.5, -15, 0.65, 2, 90, 1, 0.5 }, {}, 3, {} },
    { "SYNTH - Resonance Tamer", "SYNTH",
      "A filter resonance that screams as it sweeps: the shortest wait before a peak counts, left and right on "
      "their own (L/R), because a stereo synth moves each side differently. TILT lifts the bass out of the work. "
      "NOT for a pad -- a pad has nothing this narrow.",
      { 0.48, 0.66, 5.5, -18, 0.75, 0.7, 50, 1, 0.7 }, { noDuck, true, 0.0, 3.0 }, 0, {} },
    { "BUS - Reverb Tail", "BUS",
      "The ring in a reverb return. Wide and slow, in M/S so the sides keep their width while their ring goes. NOT "
      "for the dry signal -- put it on the return.",
      { 0.25, 0.4, 8, -9, 0.7, 15, 300, 2, 0.35 }, {}, 0, {} },
    { "BUS - Reverb Ring Side", "BUS",
      "A reverb return whose ring lives in the sides: one SIDE band lifts the work there, the centre is left as it "
      "is, a low cut keeps the sub out of it and a NEVER band the body of the return. NOT for a mono reverb -- "
      "there is no side to aim at.",
      { 0.41, 0.55, 5, -12, 0.65, 12, 260, 2, 0.4 }, {}, 5,
      { { 2500, 15.8, 1.2, S::bell, S::side },
        { 120, 0, 1.6, S::lowCut, S::stereo },
        { 450, -24, 2, S::bell, S::stereo },
        { 8000, 0, 1.2, S::highCut, S::stereo },
        { 40, 0, 1.6, S::highCut, S::mid } } },
    { "SYNTH - Left Right", "SYNTH",
      "A stereo synth whose filter screams on each side in turn: a LEFT and a RIGHT band, each on its own half, the"
      " needle open so only the resonance counts. NOT for a mono lead -- use Resonance Tamer.",
      { 0.07, 0.73, 4.5, -24, 0.65, 0.7, 50, 1, 0.7 }, {}, 3,
      { { 1800, 15.8, 1.4, S::bell, S::left },
        { 1800, 15.8, 1.4, S::bell, S::right },
        { 600, 0, 1.6, S::lowCut, S::stereo } } },
    { "DRUMS - Kick Low Cut", "DRUMS",
      "The box of a kick between 250 and 500 Hz with a LOW CUT at 110 Hz: below it the hushwarden never touches the"
      " fundamental, whatever it hears. NOT for a click or a beater -- that lives an octave and more above.",
      { 0.11, 0.62, 4, -18, 0.6, 5, 90, 0, 0.7 }, {}, 5,
      { { 110, 0, 1.6, S::lowCut, S::stereo },
        { 150, -24, 1, S::bell, S::stereo },
        { 350, 15.8, 1, S::bell, S::mid },
        { 700, 0, 1.6, S::highCut, S::stereo },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "VOCAL - Centre Mid", "VOICE", "",
      { 0.12, 0.66, 4, -18, 0.65, 0.7, 45, 0, 0.5 }, {}, 5, {} },
    { "SYNTH - Needle", "SYNTH", "",
      { 0.26, 1, 4, -30, 0.8, 0.6, 40, 1, 0.5 }, {}, 1,
      { { 600, 0, 1.6, S::lowCut, S::stereo } } },
    { "BUS - Drum Glare", "BUS", "",
      { 0.072, 0.51, 4, -6, 0.55, 2.5, 100, 1, 0.5 }, {}, 3, {} },
    { "DRUMS - Kick Knock", "DRUMS", "",
      { 0.65, 0.68, 4.5, -12, 0.75, 3, 35, 0, 0.9 }, {}, 4, {} },
    { "DRUMS - Snare Knock", "DRUMS", "",
      { 0.3, 0.66, 4, -18, 0.64, 1, 60, 0, 0.65 }, {}, 4, {} },
    { "DRUMS - Snare Crack", "DRUMS", "",
      { 0.089, 0.55, 5, -18, 0.58, 0.8, 50, 0, 0.6 }, {}, 3, {} },
    { "DRUMS - Hat Bite", "DRUMS", "",
      { 0.59, 0.68, 5, -18, 0.68, 0.6, 40, 1, 0.65 }, {}, 4, {} },
    { "DRUMS - Overhead Low Mids", "DRUMS", "",
      { 0.084, 0.47, 5, -12, 0.52, 6, 140, 1, 0.45 }, {}, 3, {} },
    { "DRUMS - Room Glare", "DRUMS", "",
      { 0.36, 0.42, 4.5, -12, 0.5, 3, 120, 2, 0.45 }, {}, 4,
      { { 2200, 0, 1.6, S::lowCut, S::stereo },
        { 11000, 0, 1.4, S::highCut, S::stereo },
        { 5000, 12, 1.8, S::bell, S::side },
        { 5000, 6, 1.8, S::bell, S::mid } } },
    { "DRUMS - Shaker Sizzle", "DRUMS", "",
      { 0.61, 0.71, 4.5, -18, 0.8, 0.3, 20, 0, 0.9 }, {}, 3, {} },
    { "BASS - 808 Note Ring", "BASS",
      "An 808 where some notes boom louder than the rest, 40-140 Hz. A slow attack and a narrow ear, so only the "
      "note that jumps out is pulled back and the punch stays. NOT a low cut -- it never thins a bass that is even.",
      { 0.25, 0.66, 5, -12, 0.6, 12, 220, 0, 0.8 }, {}, 3, {} },
    { "BASS - 808 Overtones", "BASS", "",
      { 0.2, 0.62, 3.5, -15, 0.4, 15, 250, 0, 0.5 }, {}, 3, {} },
    { "BASS - Wub Growl", "BASS", "",
      { 0.52, 0.55, 4.5, -18, 0.66, 0.7, 30, 1, 0.9 }, {}, 3, {} },
    { "GUITAR - Amp Honk", "GUITAR", "",
      { 0.074, 0.58, 5, -15, 0.58, 3, 110, 0, 0.5 }, {}, 3, {} },
    { "GUITAR - Pick Attack", "GUITAR", "",
      { 0.57, 0.6, 5, -15, 0.64, 0.4, 35, 0, 0.7 }, {}, 3, {} },
    { "ACOUSTIC - String Squeak", "GUITAR", "",
      { 0.65, 0.8, 5, -18, 0.74, 0.4, 35, 1, 0.7 }, {}, 4, {} },
    { "ACOUSTIC - Strum Harsh", "GUITAR", "",
      { 0.18, 0.55, 5, -15, 0.58, 1.5, 80, 0, 0.5 }, {}, 3, {} },
    { "KEYS - Piano Boom", "KEYS", "",
      { 0.086, 0.55, 3, -12, 0.58, 8, 180, 2, 0.8 }, {}, 3, {} },
    { "KEYS - Piano Upper Bite", "KEYS", "",
      { 0.32, 0.58, 5, -15, 0.6, 1.5, 70, 0, 0.55 }, {}, 3, {} },
    { "KEYS - Electric Piano Bark", "KEYS", "",
      { 0.18, 0.66, 5, -15, 0.62, 20, 200, 1, 0.4 }, {}, 3, {} },
    { "SYNTH - Supersaw Fizz", "SYNTH", "",
      { 0.075, 0.28, 4, -12, 0.5, 1, 50, 1, 0.75 }, {}, 3, {} },
    { "SYNTH - Pad Low Mids", "SYNTH", "",
      { 0.31, 0.51, 4.5, -12, 0.55, 10, 200, 0, 0.4 }, {}, 3, {} },
    { "SYNTH - Pluck Ring", "SYNTH", "",
      { 0.65, 0.74, 4.5, -18, 0.7, 1.5, 70, 1, 0.6 }, {}, 3, {} },
    { "STRINGS - Shrill Highs", "KEYS", "",
      { 0.38, 0.47, 5, -15, 0.55, 4, 180, 2, 0.45 }, {}, 3, {} },
    { "BRASS - Blare", "KEYS", "",
      { 0.085, 0.58, 5, -15, 0.62, 1, 80, 0, 0.55 }, {}, 3, {} },
    { "FX - Siren Whistle", "SYNTH", "",
      { 0.65, 0.68, 4, -24, 0.78, 0.6, 45, 1, 0.6 }, {}, 2, {} },
    { "FX - Riser Ring", "SYNTH", "",
      { 0.47, 0.8, 4.5, -18, 0.7, 1, 60, 1, 0.6 }, {}, 3, {} },
    { "SIDECHAIN - Kick Carves Bass", "SIDECHAIN",
      "Put it on the bass and the drums in the sidechain: under 250 Hz the bass gives way where the kick lands, on "
      "top of a pass of its own on the low end. Needs that input routed in the host -- without it only its own pass"
      " is left. NOT a pumping compressor.",
      { 0.24, 0.35, 4.5, -12, 0.5, 1, 90, 0, 0.65 }, { 1.0 }, 1,
      { { 250, 0, 1.6, S::highCut, S::stereo } } },
    { "MASTER - Sibilance Only", "MASTER", "",
      { 0.44, 0.58, 6, -12, 0.9, 0.5, 40, 2, 1 }, {}, 4, {} },
    { "MASTER - De-Ess Centre", "MASTER", "",
      { 0.23, 0.66, 5, -12, 0.8, 0.6, 40, 2, 0.85 }, {}, 4, {} },
    { "MASTER - Glare", "MASTER", "",
      { 0.19, 0.43, 5, -12, 0.6, 4, 120, 0, 0.45 }, {}, 3, {} },
    { "MASTER - Low Mid Mud", "MASTER", "",
      { 0.08, 0.43, 6, -12, 0.6, 12, 220, 0, 0.4 }, {}, 3, {} },
    { "MASTER - Bass Resonance", "MASTER", "",
      { 0.16, 0.66, 6, -12, 0.7, 15, 250, 0, 0.4 }, {}, 3, {} },
    { "MASTER - Even Tone", "MASTER", "",
      { 0.17, 0.35, 7, -12, 0.5, 10, 200, 0, 0.45 }, {}, 2, {} },
    { "MASTER - Loud Fatigue", "MASTER", "",
      { 0.13, 0.39, 4.5, -12, 0.55, 3, 150, 2, 0.45 }, {}, 3, {} },
    { "MASTER - Side Harshness", "MASTER", "",
      { 0.31, 0.55, 5, -12, 0.62, 2, 90, 2, 0.5 }, {}, 4, {} },
    { "MASTER - Mid Honk", "MASTER", "",
      { 0.1, 0.51, 5.5, -12, 0.62, 4, 140, 2, 0.45 }, {}, 4, {} },
    { "MASTER - Streaming Prep", "MASTER", "",
      { 0.44, 0.58, 5.5, -12, 0.72, 1, 70, 0, 0.85 }, {}, 3, {} },
    { "MASTER - Broadcast", "MASTER", "",
      { 0.21, 0.58, 4.5, -12, 0.62, 0.5, 60, 2, 0.55 }, {}, 4, {} },
    { "MASTER - Digital Tops", "MASTER", "",
      { 0.43, 0.35, 5, -12, 0.55, 3, 150, 0, 0.45 }, {}, 2,
      { { 7000, 0, 1.2, S::lowCut, S::stereo },
        { 12000, 12, 1.6, S::bell, S::stereo } } },
    { "MASTER - Esses And Mud", "MASTER", "",
      { 0.33, 0.58, 5.5, -12, 0.65, 1.5, 90, 0, 0.5 }, {}, 5, {} },
    { "MASTER - Mids Left Alone", "MASTER",
      "Works the lows and the highs of a master and never the mids: a NEVER band holds 700 Hz to 2.8 kHz still, "
      "where the vocal lives. NOT for a honk or a glare -- those are mid problems by definition.",
      { 0.15, 0.51, 5.5, -12, 0.62, 3, 120, 0, 0.45 }, {}, 5,
      { { 90, 0, 1.6, S::lowCut, S::stereo },
        { 13000, 0, 1.2, S::highCut, S::stereo },
        { 1400, -24, 2, S::bell, S::stereo },
        { 250, 6, 1.6, S::bell, S::stereo },
        { 7000, 9, 1.6, S::bell, S::stereo } } },
    { "BUS - Drum Ring", "BUS", "",
      { 0.076, 0.66, 5, -12, 0.68, 8, 160, 0, 0.45 }, {}, 3, {} },
    { "BUS - Drum Splash", "BUS", "",
      { 0.6, 0.62, 4.5, -12, 0.75, 0.5, 50, 1, 1 }, {}, 3, {} },
    { "BUS - Music Under Vocal", "BUS", "",
      { 0.12, 0.51, 5, -12, 0.6, 3, 110, 2, 0.45 }, {}, 4, {} },
    { "BUS - Synth Stack", "BUS", "",
      { 0.08, 0.66, 6, -12, 0.7, 0.7, 30, 1, 0.85 }, {}, 3, {} },
    { "BUS - Guitar Stack", "BUS", "",
      { 0.08, 0.55, 7, -12, 0.65, 1.5, 80, 1, 0.5 }, {}, 5,
      { { 130, 0, 1.6, S::lowCut, S::stereo },
        { 7000, 0, 1.2, S::highCut, S::stereo },
        { 220, 6, 1, S::bell, S::stereo },
        { 3800, 12, 1.4, S::bell, S::stereo },
        { 900, -24, 1.6, S::bell, S::stereo } } },
    { "BUS - Reverb Esses", "BUS", "",
      { 0.28, 0.55, 5, -12, 0.75, 1.5, 140, 2, 0.85 }, {}, 3, {} },
    { "BUS - Reverb Mud", "BUS", "",
      { 0.14, 0.35, 6.5, -12, 0.6, 15, 300, 0, 0.35 }, {}, 3, {} },
    { "BUS - Delay Repeats", "BUS", "",
      { 0.36, 0.58, 6.5, -12, 0.75, 3, 150, 1, 0.6 }, {}, 3, {} },
    { "BUS - Vocal Group", "BUS", "",
      { 0.36, 0.4, 5, -12, 0.62, 1.5, 60, 1, 0.5 }, {}, 4, {} },
    { "BUS - Bass Group", "BUS", "",
      { 0.12, 0.66, 5, -12, 0.35, 30, 400, 0, 1 }, {}, 3, {} },
    { "BUS - Mix Bus First Pass", "BUS", "",
      { 0.23, 0.47, 6, -12, 0.58, 4, 140, 0, 0.5 }, {}, 3, {} },
    { "VOCAL - Belt Bite", "VOICE", "",
      { 0.65, 0.57, 7.5, -15, 0.75, 6, 120, 2, 0.5 }, {}, 4, {} },
    { "VOCAL - Female Esses", "VOICE", "",
      { 0.58, 0.55, 3.5, -15, 0.6, 0.5, 35, 0, 0.5 }, {}, 3, {} },
    { "VOCAL - Male Esses", "VOICE", "",
      { 0.65, 0.55, 4, -15, 0.6, 0.6, 40, 0, 0.5 }, {}, 3, {} },
    { "VOCAL - Rap Esses", "VOICE", "",
      { 0.22, 0.55, 4, -15, 0.62, 0.4, 25, 2, 0.65 }, {}, 3, {} },
    { "VOCAL - Feather De-Ess", "VOICE", "",
      { 0.52, 0.4, 5, -15, 0.7, 0.8, 60, 2, 0.5 }, {}, 4, {} },
    { "VOCAL - Surgical De-Ess", "VOICE", "",
      { 0.52, 0.62, 3.5, -15, 0.75, 0.4, 30, 0, 0.6 }, {}, 3, {} },
    { "VOCAL - Air And Breath", "VOICE", "",
      { 0.37, 0.43, 5, -15, 0.55, 2, 120, 2, 0.5 }, {}, 2, {} },
    { "VOCAL - Presence Smooth", "VOICE", "",
      { 0.33, 0.39, 6, -15, 0.5, 10, 250, 2, 0.5 }, {}, 4, {} },
    { "VOCAL - Small Room Ring", "VOICE", "",
      { 0.18, 0.7, 7, -15, 0.72, 8, 220, 0, 0.45 }, {}, 3, {} },
    { "VOCAL - Proximity Chest", "VOICE", "",
      { 0.3, 0.43, 5, -15, 0.6, 10, 200, 0, 0.45 }, {}, 3, {} },
    { "VOCAL - Cheap Mic Edge", "VOICE", "",
      { 0.65, 0.61, 4.5, -15, 0.7, 1.5, 70, 2, 0.5 }, {}, 4, {} },
    { "VOCAL - Distorted Fizz", "VOICE", "",
      { 0.1, 0.42, 4, -15, 0.6, 1, 50, 0, 0.5 }, {}, 3, {} },
    { "BACKING - Stack Esses", "VOICE", "",
      { 0.11, 0.65, 4, -15, 0.55, 0.5, 45, 1, 0.5 }, {}, 3, {} },
    { "DOUBLE - Hard Pan Pair", "VOICE", "",
      { 0.65, 0.58, 4, -15, 0.6, 2, 90, 2, 0.5 }, {}, 4,
      { { 900, 0, 1.4, S::lowCut, S::stereo },
        { 6000, 0, 1.4, S::highCut, S::stereo },
        { 2500, 15.8, 2.5, S::bell, S::side },
        { 40, 0, 1.6, S::highCut, S::mid } } },
    { "ADLIB - Hype Shouts", "VOICE", "",
      { 0.58, 0.62, 3.5, -15, 0.65, 0.8, 40, 1, 0.65 }, {}, 3, {} },
    { "VOX BUS - Even Out", "VOICE", "",
      { 0.32, 0.43, 6, -15, 0.6, 3, 120, 2, 0.5 }, {}, 3, {} },
    { "VERB RETURN - Ess Splash", "VOICE", "",
      { 0.39, 0.58, 4, -15, 0.55, 1.5, 80, 2, 0.5 }, {}, 3, {} },
    { "VERB RETURN - Low Mid Bloom", "VOICE", "",
      { 0.27, 0.43, 6, -15, 0.6, 15, 300, 0, 0.4 }, {}, 3, {} },
    { "DELAY RETURN - Repeat Bite", "VOICE", "",
      { 0.22, 0.62, 4.5, -15, 0.6, 2, 100, 1, 0.5 }, {}, 3, {} },
    { "PODCAST - Room Tone", "VOICE", "",
      { 0.16, 0.68, 8, -15, 0.8, 10, 250, 0, 0.4 }, {}, 3, {} },
    { "PODCAST - Proximity Boom", "VOICE", "",
      { 0.22, 0.43, 7, -15, 0.6, 12, 220, 0, 0.45 }, {}, 3, {} },
    { "PODCAST - Mouth Noise Zone", "VOICE",
      "Softens the region where mouth clicks and lip noise live, 2-7.5 kHz, with the fastest hand in the bank. It "
      "cannot single a click out -- a click is shorter than what the hushwarden listens to. NOT a de-clicker; run "
      "one first.",
      { 0.36, 0.58, 5, -15, 0.8, 0.2, 15, 0, 0.85 }, {}, 3, {} },
    { "DIALOGUE - Plosive Tail", "VOICE", "",
      { 0.4, 0.43, 5.5, -15, 0.6, 5, 120, 0, 0.6 }, {}, 3, {} },
    { "VOICEOVER - Bright Condenser", "VOICE", "",
      { 0.53, 0.66, 4.5, -15, 0.65, 1, 60, 0, 0.5 }, {}, 3, {} },
    { "DIALOGUE - Location Box", "VOICE", "",
      { 0.12, 0.66, 9, -15, 0.7, 8, 200, 0, 0.45 }, {}, 3,
      { { 250, 0, 1.2, S::lowCut, S::stereo },
        { 900, 0, 1.2, S::highCut, S::stereo },
        { 450, 12, 1.6, S::bell, S::stereo } } },
};
// clang-format on

std::span<const PresetBand> rowBands (const BankRow& row)
{
    return { row.bands, (size_t) std::clamp (row.bandCount, 0, maxRowBands) };
}

void writeDirectFields (DSP::FxRack& rack, int slot, const DirectWrites& writes)
{
    if (! isRackSlot (slot))
        return;
    auto& s = rack.slots[(size_t) slot];
    if (writes.duck >= 0.0)
        s.duck = (float) std::min (writes.duck, 1.0);
    if (writes.tilt)
    {
        s.tiltOn = true;
        s.tiltHi = (float) writes.tiltAbove;
        s.tiltLo = (float) writes.tiltBelow;
    }
}

void renderBankRow (const BankRow& row, DSP::FxRack& rack, int slot)
{
    applyUnitSettings (rack, slot, row.settings);
    writeDirectFields (rack, slot, row.writes);
    if (row.bandCount > 0)
        setPresetBands (rack, slot, rowBands (row));
}
}  // namespace Wembrix::Hushwarden
