// The current bank's rows 1 to 99: settings, direct writes, bands and descriptions, and how a row
// is rendered into a slot.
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
    { "VOCAL - De-Ess", "VOICE",
      "Sibilance on a lead vocal: the esses and shs between 5 and 10 kHz, caught on the front of each one and "
      "let go as soon as it ends. NOT for harsh upper mids -- that is Harsh Tamer.",
      { 0.61, 0.55, 4, -10, 0.55, 0.6, 40, 0, 0.5 }, {}, 3,
      { { 4500, 0, 1.6, S::lowCut, S::stereo },
        { 11000, 0, 1.4, S::highCut, S::stereo },
        { 7000, 12, 1.4, S::bell, S::stereo } } },
    { "DRUMS - Cymbal Wash", "DRUMS",
      "The wash of crashes and rides that builds into a steady hiss, 4-12 kHz. Each side on its own (L/R), "
      "because each overhead hears its own cymbals. NOT for the chick of a hi-hat -- use Hat Bite.",
      { 0.47, 0.43, 4, -12, 0.55, 3, 90, 1, 0.5 }, {}, 3,
      { { 3500, 0, 1.6, S::lowCut, S::stereo },
        { 14000, 0, 1.2, S::highCut, S::stereo },
        { 7000, 9, 2, S::bell, S::stereo } } },
    { "DRUMS - Room Mode", "DRUMS",
      "A drum room that booms on one or two notes between 70 and 300 Hz. Slow and sensitive, so the modes that "
      "stand up come down and the rest of the room stays. NOT for the kick's own boom -- put it on the room "
      "mics.",
      { 0.07, 0.66, 8, -24, 0.7, 10, 200, 0, 0.4 }, {}, 3,
      { { 50, 0, 1.6, S::lowCut, S::stereo },
        { 350, 0, 1.2, S::highCut, S::stereo },
        { 140, 12, 1.6, S::bell, S::stereo } } },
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
    { "BUS - De-Mud", "BUS",
      "The mud that piles up on a bus where many tracks share their low mids, 200-500 Hz. Wide and gentle, it "
      "thins the pile without hollowing any one part. NOT for one boxy source -- put Boxy Mids on that track.",
      { 0.12, 0.28, 5, -6, 0.55, 12, 220, 0, 0.5 }, {}, 3,
      { { 150, 0, 1.6, S::lowCut, S::stereo },
        { 700, 0, 1.2, S::highCut, S::stereo },
        { 320, 9, 1.4, S::bell, S::stereo } } },
    { "MASTER - Polish", "BUS",
      "A pass over a whole master, in M/S so the centre can be cleaned without the width moving. NOT a rescue -- if"
      " a master needs more than this, it needs a mix.",
      { 0.24, 0.58, 6, -3, 0.6, 12, 260, 2, 0.4 }, {}, 3,
      { { 100, 0, 1.6, S::lowCut, S::stereo },
        { 3000, 6, 3.2, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "SIDECHAIN - Duck For Vocal", "SIDECHAIN",
      "Carves the bus to the shape of whatever is patched into the sidechain input. Needs that input routed in the "
      "host: with nothing on it this is a plain pass and DUCK sits dim -- NOT a hushwarden preset on its own.",
      { 0.32, 0.55, 4.5, -12, 0.55, 3, 70, 0, 0.65 }, { 0.7 }, 5,
      { { 700, 0, 1.6, S::lowCut, S::stereo },
        { 5500, 0, 1.6, S::highCut, S::stereo },
        { 1200, 9, 1.2, S::bell, S::mid },
        { 2500, 12, 1.4, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "VOCAL - Boxy Mids", "VOICE",
      "The cardboard tone of a vocal cut in a small booth, 250-600 Hz. The work stays in the centre, so a "
      "stereo room or double around it is left alone. NOT for a nasal honk -- that sits higher; use Nasal Honk.",
      { 0.3, 0.58, 5, -15, 0.65, 3, 120, 0, 0.5 }, {}, 4,
      { { 220, 0, 1.6, S::lowCut, S::stereo },
        { 800, 0, 1.2, S::highCut, S::stereo },
        { 400, 12, 1.2, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "VOCAL - Nasal Honk", "VOICE",
      "The honk of a nasal voice, 800 Hz to 1.6 kHz, worked in the centre only (M/S). NOT for boxiness -- that "
      "lives an octave lower; use Boxy Mids.",
      { 0.19, 0.63, 4.5, -15, 0.65, 1.5, 70, 2, 0.5 }, {}, 4,
      { { 700, 0, 1.6, S::lowCut, S::stereo },
        { 2000, 0, 1.2, S::highCut, S::stereo },
        { 1100, 12, 1, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "VOCAL - Backing Stack", "VOICE",
      "A stack of backing vocals where the same peak adds up take over take, 2-5 kHz. Left and right on their "
      "own (L/R), for stacks panned apart. NOT for the esses of a stack -- use Stack Esses.",
      { 0.3, 0.47, 6, -10, 0.6, 5, 150, 1, 0.5 }, {}, 3,
      { { 1500, 0, 1.6, S::lowCut, S::stereo },
        { 6000, 0, 1.4, S::highCut, S::stereo },
        { 3000, 9, 1.6, S::bell, S::stereo } } },
    { "DRUMS - Snare Ring", "DRUMS",
      "The ring a snare's top head leaves after every hit, 400 Hz to 1.2 kHz around 700 Hz. The centre is "
      "worked and the sides held softer, so the room keeps some of its ring. NOT for the crack -- use Snare "
      "Crack.",
      { 0.65, 0.68, 4, -24, 0.65, 6, 140, 0, 0.5 }, {}, 4,
      { { 380, 0, 1.6, S::lowCut, S::stereo },
        { 1300, 0, 1.6, S::highCut, S::stereo },
        { 700, 12, 1.2, S::bell, S::mid },
        { 700, -12, 1.2, S::bell, S::side } } },
    { "DRUMS - Kick Box", "DRUMS",
      "The cardboard box of a kick drum, 250-500 Hz, pulled back on each hit while the sub under 200 Hz is "
      "never touched. NOT for the beater's knock -- use Kick Knock.",
      { 0.1, 0.62, 4, -18, 0.6, 5, 90, 0, 0.7 }, {}, 4,
      { { 200, 0, 1.6, S::lowCut, S::stereo },
        { 700, 0, 1.6, S::highCut, S::stereo },
        { 380, 12, 1, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "BASS - DI Honk", "BASS",
      "The honk of a bass DI between 400 Hz and 1 kHz, where the pickup rings on some notes. A slow attack "
      "keeps the pluck, and nothing under 300 Hz is touched. NOT for low notes that jump out -- use Bass Group.",
      { 0.42, 0.63, 5, -15, 0.65, 8, 180, 0, 0.5 }, {}, 4,
      { { 300, 0, 1.6, S::lowCut, S::stereo },
        { 1400, 0, 1.2, S::highCut, S::stereo },
        { 520, 12, 1, S::bell, S::stereo },
        { 900, 6, 1, S::bell, S::stereo } } },
    { "GUITAR - Amp Fizz", "GUITAR",
      "The fizz of a high-gain amp, 3-8 kHz, that turns a wall of guitars into sand. NOT for a clean or "
      "acoustic guitar -- there is no fizz to find.",
      { 0.34, 0.55, 3.5, -15, 0.6, 1, 60, 0, 0.5 }, {}, 3,
      { { 2500, 0, 1.6, S::lowCut, S::stereo },
        { 10000, 0, 1.4, S::highCut, S::stereo },
        { 4000, 12, 1.4, S::bell, S::stereo } } },
    { "KEYS - Piano Clang", "KEYS",
      "The hammer clang of a bright piano, 1-3 kHz, on the attack of every chord. Bands aim it. NOT for an electric"
      " piano -- its bark sits lower.",
      { 0.27, 0.3, 4.5, -15, 0.65, 2, 90, 1, 0.5 }, {}, 3,
      { { 900, 0, 1.6, S::lowCut, S::stereo },
        { 3500, 0, 1.4, S::highCut, S::stereo },
        { 1800, 9, 1.4, S::bell, S::stereo } } },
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
    { "VOCAL - Centre Mid", "VOICE",
      "A vocal in the middle of a stereo bed: only the centre is worked, a little around 1.2 kHz and more "
      "around 3.2 kHz, and the sides are left as they are. NOT for a vocal on its own track -- use Harsh Tamer.",
      { 0.12, 0.66, 4, -18, 0.65, 0.7, 45, 0, 0.5 }, {}, 5,
      { { 800, 0, 1.6, S::lowCut, S::stereo },
        { 9000, 0, 1.6, S::highCut, S::stereo },
        { 1200, 6, 1.4, S::bell, S::mid },
        { 3200, 9, 1.2, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "SYNTH - Needle", "SYNTH",
      "The narrowest ear in the bank: it hears one sharp peak at a time, anywhere above 600 Hz, and leaves "
      "everything wider alone. NOT for broad harshness -- a wide bump never counts as a peak here.",
      { 0.26, 1, 4, -30, 0.8, 0.6, 40, 1, 0.5 }, {}, 1,
      { { 600, 0, 1.6, S::lowCut, S::stereo } } },
    { "BUS - Drum Glare", "BUS",
      "The glare a drum bus takes on from its cymbals and snare, 3-7.5 kHz. Each side on its own (L/R), for "
      "overheads panned wide. NOT for a ring that hangs after the hit -- use Drum Ring.",
      { 0.072, 0.51, 4, -6, 0.55, 2.5, 100, 1, 0.5 }, {}, 3,
      { { 2500, 0, 1.6, S::lowCut, S::stereo },
        { 9000, 0, 1.4, S::highCut, S::stereo },
        { 5000, 12, 1.4, S::bell, S::stereo } } },
    { "DRUMS - Kick Knock", "DRUMS",
      "The knock of the beater on a kick, 1-3 kHz, when it pokes out of the mix like a pencil tap. Fast in and "
      "out, so only the front of each hit is shaped. NOT for the box of the shell -- use Kick Box.",
      { 0.65, 0.68, 4.5, -12, 0.75, 3, 35, 0, 0.9 }, {}, 4,
      { { 600, 0, 1.6, S::lowCut, S::stereo },
        { 4000, 0, 1.4, S::highCut, S::stereo },
        { 1500, 12, 1.2, S::bell, S::stereo },
        { 2800, 6, 1, S::bell, S::stereo } } },
    { "DRUMS - Snare Knock", "DRUMS",
      "The knock of a snare's shell, 150-400 Hz, a wooden thud that clouds the backbeat. NOT for the ring of "
      "the top head -- use Snare Ring.",
      { 0.3, 0.66, 4, -18, 0.64, 1, 60, 0, 0.65 }, {}, 4,
      { { 140, 0, 1.6, S::lowCut, S::stereo },
        { 500, 0, 1.4, S::highCut, S::stereo },
        { 250, 12, 1, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "DRUMS - Snare Crack", "DRUMS",
      "The crack of a snare hit hard, 2-6 kHz, where it turns from bright to painful. NOT for the ring after "
      "the hit -- use Snare Ring.",
      { 0.089, 0.55, 5, -18, 0.58, 0.8, 50, 0, 0.6 }, {}, 3,
      { { 1800, 0, 1.6, S::lowCut, S::stereo },
        { 7000, 0, 1.4, S::highCut, S::stereo },
        { 3500, 9, 1.4, S::bell, S::stereo } } },
    { "DRUMS - Hat Bite", "DRUMS",
      "The chick and the tip of a hi-hat, 4-12 kHz, when it bites. Fast, so each stroke is shaped and not the "
      "wash between them; left and right on their own (L/R). NOT for crash and ride -- use Cymbal Wash.",
      { 0.59, 0.68, 5, -18, 0.68, 0.6, 40, 1, 0.65 }, {}, 4,
      { { 3500, 0, 1.6, S::lowCut, S::stereo },
        { 13000, 0, 1.2, S::highCut, S::stereo },
        { 6000, 12, 1.2, S::bell, S::stereo },
        { 9500, 6, 1, S::bell, S::stereo } } },
    { "DRUMS - Overhead Low Mids", "DRUMS",
      "The low-mid clutter that overheads pick up from the toms and the room, 200-800 Hz. Each side on its own "
      "(L/R). NOT for the cymbals -- use Cymbal Wash.",
      { 0.084, 0.47, 5, -12, 0.52, 6, 140, 1, 0.45 }, {}, 3,
      { { 180, 0, 1.6, S::lowCut, S::stereo },
        { 1000, 0, 1.4, S::highCut, S::stereo },
        { 420, 9, 1.6, S::bell, S::stereo } } },
    { "DRUMS - Room Glare", "DRUMS",
      "Glare in the room mics, 2.5-10 kHz, worked hardest in the sides where the room is widest and more gently "
      "in the centre (M/S). NOT for close mics -- their glare is the drum's own.",
      { 0.36, 0.42, 4.5, -12, 0.5, 3, 120, 2, 0.45 }, {}, 4,
      { { 2200, 0, 1.6, S::lowCut, S::stereo },
        { 11000, 0, 1.4, S::highCut, S::stereo },
        { 5000, 12, 1.8, S::bell, S::side },
        { 5000, 6, 1.8, S::bell, S::mid } } },
    { "DRUMS - Shaker Sizzle", "DRUMS",
      "The sizzle of shakers and tambourines, 6-14 kHz, that sharpens every time they are shaken harder. NOT "
      "for a hi-hat -- use Hat Bite.",
      { 0.61, 0.71, 4.5, -18, 0.8, 0.3, 20, 0, 0.9 }, {}, 3,
      { { 5000, 0, 1.6, S::lowCut, S::stereo },
        { 15000, 0, 1.2, S::highCut, S::stereo },
        { 9000, 12, 1.4, S::bell, S::stereo } } },
    { "BASS - 808 Note Ring", "BASS",
      "An 808 where some notes boom louder than the rest, 40-140 Hz. A slow attack and a narrow ear, so only the "
      "note that jumps out is pulled back and the punch stays. NOT a low cut -- it never thins a bass that is even.",
      { 0.25, 0.66, 5, -12, 0.6, 12, 220, 0, 0.8 }, {}, 3,
      { { 30, 0, 1.6, S::lowCut, S::stereo },
        { 180, 0, 1.2, S::highCut, S::stereo },
        { 70, 9, 1.6, S::bell, S::stereo } } },
    { "BASS - 808 Overtones", "BASS",
      "The overtones that carry an 808 on small speakers, 120-500 Hz, when one of them rings over the rest. NOT "
      "for the note itself -- use 808 Note Ring.",
      { 0.2, 0.62, 3.5, -15, 0.4, 15, 250, 0, 0.5 }, {}, 3,
      { { 100, 0, 1.6, S::lowCut, S::stereo },
        { 600, 0, 1.4, S::highCut, S::stereo },
        { 240, 9, 1.6, S::bell, S::stereo } } },
    { "BASS - Wub Growl", "BASS",
      "The screaming peak of a growl bass as its filter moves, 300 Hz to 3 kHz. Fast in and out, each side on "
      "its own (L/R). NOT for the sub -- nothing under 250 Hz is touched.",
      { 0.52, 0.55, 4.5, -18, 0.66, 0.7, 30, 1, 0.9 }, {}, 3,
      { { 250, 0, 1.6, S::lowCut, S::stereo },
        { 4000, 0, 1.4, S::highCut, S::stereo },
        { 1000, 12, 2, S::bell, S::stereo } } },
    { "GUITAR - Amp Honk", "GUITAR",
      "The honk of a miked guitar cabinet, 600 Hz to 1.6 kHz, right where the vocal wants to be. NOT for fizz "
      "-- use Amp Fizz.",
      { 0.074, 0.58, 5, -15, 0.58, 3, 110, 0, 0.5 }, {}, 3,
      { { 500, 0, 1.6, S::lowCut, S::stereo },
        { 2000, 0, 1.4, S::highCut, S::stereo },
        { 1000, 12, 1.2, S::bell, S::stereo } } },
    { "GUITAR - Pick Attack", "GUITAR",
      "The click of the pick on every note, 2-6 kHz. Fast settings, so the front of each note is softened and "
      "the sustain is left alone. NOT for a strummed acoustic -- use Strum Harsh.",
      { 0.57, 0.6, 5, -15, 0.64, 0.4, 35, 0, 0.7 }, {}, 3,
      { { 1800, 0, 1.6, S::lowCut, S::stereo },
        { 6500, 0, 1.4, S::highCut, S::stereo },
        { 3500, 12, 1.2, S::bell, S::stereo } } },
    { "ACOUSTIC - String Squeak", "GUITAR",
      "Finger squeaks on wound strings, 1.5-5 kHz, as the hand slides between chords. Narrow, fast and on each "
      "side alone (L/R). NOT for the body boom -- use Boom And Squeak.",
      { 0.65, 0.8, 5, -18, 0.74, 0.4, 35, 1, 0.7 }, {}, 4,
      { { 1500, 0, 1.6, S::lowCut, S::stereo },
        { 6000, 0, 1.4, S::highCut, S::stereo },
        { 2500, 12, 1, S::bell, S::stereo },
        { 4000, 9, 1, S::bell, S::stereo } } },
    { "ACOUSTIC - Strum Harsh", "GUITAR",
      "A strummed acoustic that turns hard between 1.5 and 4 kHz when it is played with force. NOT for finger "
      "squeaks -- use String Squeak.",
      { 0.18, 0.55, 5, -15, 0.58, 1.5, 80, 0, 0.5 }, {}, 3,
      { { 1200, 0, 1.6, S::lowCut, S::stereo },
        { 5000, 0, 1.4, S::highCut, S::stereo },
        { 2500, 9, 1.6, S::bell, S::stereo } } },
    { "KEYS - Piano Boom", "KEYS",
      "The boom of a close-miked piano, 80-250 Hz, on low notes that build up under the lid. In M/S, so the "
      "centre is cleaned and the width stays. NOT for the hammer clang -- use Piano Clang.",
      { 0.086, 0.55, 3, -12, 0.58, 8, 180, 2, 0.8 }, {}, 3,
      { { 60, 0, 1.6, S::lowCut, S::stereo },
        { 350, 0, 1.2, S::highCut, S::stereo },
        { 150, 9, 1.4, S::bell, S::mid } } },
    { "KEYS - Piano Upper Bite", "KEYS",
      "The bite of a bright piano's upper octaves, 2.5-6 kHz, when the right hand cuts through too much. NOT "
      "for the hammer clang below it -- use Piano Clang.",
      { 0.32, 0.58, 5, -15, 0.6, 1.5, 70, 0, 0.55 }, {}, 3,
      { { 2200, 0, 1.6, S::lowCut, S::stereo },
        { 7000, 0, 1.4, S::highCut, S::stereo },
        { 4000, 9, 1.4, S::bell, S::stereo } } },
    { "KEYS - Electric Piano Bark", "KEYS",
      "The bark of an electric piano played hard, 400 Hz to 1.2 kHz, where the tines growl on some notes. Each "
      "side on its own (L/R), for a stereo tremolo. NOT for an acoustic piano -- use Piano Clang.",
      { 0.18, 0.66, 5, -15, 0.62, 20, 200, 1, 0.4 }, {}, 3,
      { { 350, 0, 1.6, S::lowCut, S::stereo },
        { 1600, 0, 1.4, S::highCut, S::stereo },
        { 750, 12, 1.2, S::bell, S::stereo } } },
    { "SYNTH - Supersaw Fizz", "SYNTH",
      "The fizz of a wide stack of detuned saws, 4-12 kHz. Light and wide, left and right on their own (L/R). "
      "NOT for a single filter peak -- use Resonance Tamer.",
      { 0.075, 0.28, 4, -12, 0.5, 1, 50, 1, 0.75 }, {}, 3,
      { { 3500, 0, 1.6, S::lowCut, S::stereo },
        { 13000, 0, 1.2, S::highCut, S::stereo },
        { 7000, 9, 1.6, S::bell, S::stereo } } },
    { "SYNTH - Pad Low Mids", "SYNTH",
      "A pad whose chords pile up in the low mids, 200-600 Hz, and cloud everything around them. Slow, so the "
      "notes keep their shape. NOT for a bright pad's top -- nothing above 800 Hz is worked.",
      { 0.31, 0.51, 4.5, -12, 0.55, 10, 200, 0, 0.4 }, {}, 3,
      { { 150, 0, 1.6, S::lowCut, S::stereo },
        { 800, 0, 1.4, S::highCut, S::stereo },
        { 350, 9, 1.6, S::bell, S::stereo } } },
    { "SYNTH - Pluck Ring", "SYNTH",
      "A pluck whose filter envelope rings on some notes, 1-4 kHz. Quick and narrow, each side on its own "
      "(L/R). NOT for a sustained lead -- use Resonance Tamer.",
      { 0.65, 0.74, 4.5, -18, 0.7, 1.5, 70, 1, 0.6 }, {}, 3,
      { { 800, 0, 1.6, S::lowCut, S::stereo },
        { 5000, 0, 1.4, S::highCut, S::stereo },
        { 2000, 12, 1.4, S::bell, S::stereo } } },
    { "STRINGS - Shrill Highs", "KEYS",
      "Violins and high strings that turn shrill and glassy at forte, 2.5-7 kHz. In M/S, so the section keeps "
      "its width. NOT for the body of the section -- nothing under 2 kHz is touched.",
      { 0.38, 0.47, 5, -15, 0.55, 4, 180, 2, 0.45 }, {}, 3,
      { { 2000, 0, 1.6, S::lowCut, S::stereo },
        { 9000, 0, 1.4, S::highCut, S::stereo },
        { 4000, 9, 1.6, S::bell, S::stereo } } },
    { "BRASS - Blare", "KEYS",
      "The blare of brass at full volume, 1-3.5 kHz, where a section turns from bright to shouting. NOT for "
      "soft brass -- played gently, it has nothing to take.",
      { 0.085, 0.58, 5, -15, 0.62, 1, 80, 0, 0.55 }, {}, 3,
      { { 800, 0, 1.6, S::lowCut, S::stereo },
        { 4500, 0, 1.4, S::highCut, S::stereo },
        { 1800, 12, 1.4, S::bell, S::stereo } } },
    { "FX - Siren Whistle", "SYNTH",
      "A whistle or siren sweeping through 1-6 kHz, followed peak by peak as it moves. NOT for a noise riser -- "
      "use Riser Ring.",
      { 0.65, 0.68, 4, -24, 0.78, 0.6, 45, 1, 0.6 }, {}, 2,
      { { 800, 0, 1.6, S::lowCut, S::stereo },
        { 2500, 12, 2.6, S::bell, S::stereo } } },
    { "FX - Riser Ring", "SYNTH",
      "A noise riser or sweep whose filter rings as it climbs, 500 Hz to 8 kHz. NOT for a steady whistle -- use "
      "Siren Whistle.",
      { 0.47, 0.8, 4.5, -18, 0.7, 1, 60, 1, 0.6 }, {}, 3,
      { { 400, 0, 1.6, S::lowCut, S::stereo },
        { 10000, 0, 1.2, S::highCut, S::stereo },
        { 2000, 9, 3.2, S::bell, S::stereo } } },
    { "SIDECHAIN - Kick Carves Bass", "SIDECHAIN",
      "Put it on the bass and the drums in the sidechain: under 250 Hz the bass gives way where the kick lands, on "
      "top of a pass of its own on the low end. Needs that input routed in the host -- without it only its own pass"
      " is left. NOT a pumping compressor.",
      { 0.24, 0.35, 4.5, -12, 0.5, 1, 90, 0, 0.65 }, { 1.0 }, 1,
      { { 250, 0, 1.6, S::highCut, S::stereo } } },
    { "MASTER - Sibilance Only", "MASTER",
      "Esses on a finished master, 5-11 kHz, and nothing else: the lows and the mids never move. NOT a de-esser "
      "for one vocal -- use De-Ess on its track.",
      { 0.44, 0.58, 6, -12, 0.9, 0.5, 40, 2, 1 }, {}, 4,
      { { 5000, 0, 1.6, S::lowCut, S::stereo },
        { 12000, 0, 1.2, S::highCut, S::stereo },
        { 6500, 12, 1.2, S::bell, S::stereo },
        { 9000, 9, 1, S::bell, S::stereo } } },
    { "MASTER - De-Ess Centre", "MASTER",
      "The lead vocal's esses inside a master, 5-10 kHz, worked in the centre only (M/S), so the cymbals in the "
      "sides keep their shine. NOT for esses in the reverb -- put Reverb Esses on the return.",
      { 0.23, 0.66, 5, -12, 0.8, 0.6, 40, 2, 0.85 }, {}, 4,
      { { 4500, 0, 1.6, S::lowCut, S::stereo },
        { 11000, 0, 1.2, S::highCut, S::stereo },
        { 7000, 12, 1.2, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "MASTER - Glare", "MASTER",
      "The glare of a master that tires the ear at volume, 2-5 kHz. NOT for esses -- use Sibilance Only.",
      { 0.19, 0.43, 5, -12, 0.6, 4, 120, 0, 0.45 }, {}, 3,
      { { 1800, 0, 1.6, S::lowCut, S::stereo },
        { 6000, 0, 1.4, S::highCut, S::stereo },
        { 3200, 9, 1.6, S::bell, S::stereo } } },
    { "MASTER - Low Mid Mud", "MASTER",
      "Mud in a master, 180-450 Hz, where the mix loses its definition. Slow and light. NOT for boom below it "
      "-- use Bass Resonance.",
      { 0.08, 0.43, 6, -12, 0.6, 12, 220, 0, 0.4 }, {}, 3,
      { { 140, 0, 1.6, S::lowCut, S::stereo },
        { 600, 0, 1.4, S::highCut, S::stereo },
        { 300, 6, 1.6, S::bell, S::stereo } } },
    { "MASTER - Bass Resonance", "MASTER",
      "The one bass note that booms on a master, 40-120 Hz. Slow, so the kick keeps its punch. NOT for the low "
      "mids -- use Low Mid Mud.",
      { 0.16, 0.66, 6, -12, 0.7, 15, 250, 0, 0.4 }, {}, 3,
      { { 30, 0, 1.6, S::lowCut, S::stereo },
        { 160, 0, 1.2, S::highCut, S::stereo },
        { 65, 9, 1.6, S::bell, S::stereo } } },
    { "MASTER - Even Tone", "MASTER",
      "A light, wide pass over a whole master between 60 Hz and 14 kHz, for a tone that holds steady from note "
      "to note. NOT for one named problem -- pick the preset that names it.",
      { 0.17, 0.35, 7, -12, 0.5, 10, 200, 0, 0.45 }, {}, 2,
      { { 60, 0, 1.6, S::lowCut, S::stereo },
        { 14000, 0, 1.2, S::highCut, S::stereo } } },
    { "MASTER - Loud Fatigue", "MASTER",
      "The edge of a loud master at 2.5-4 kHz, where the ear is most sensitive and tires first. In M/S, so the "
      "centre and the sides are each evened out on their own. NOT for one harsh vocal -- put Harsh Tamer on its "
      "track.",
      { 0.13, 0.39, 4.5, -12, 0.55, 3, 150, 2, 0.45 }, {}, 3,
      { { 2000, 0, 1.6, S::lowCut, S::stereo },
        { 6000, 0, 1.4, S::highCut, S::stereo },
        { 3000, 9, 1.4, S::bell, S::stereo } } },
    { "MASTER - Side Harshness", "MASTER",
      "Harshness in the sides of a master, 2.5-8 kHz -- wide guitars, synths and cymbals -- while the centre is "
      "never touched. NOT for a harsh lead vocal -- it sits in the centre, where this never works.",
      { 0.31, 0.55, 5, -12, 0.62, 2, 90, 2, 0.5 }, {}, 4,
      { { 2000, 0, 1.6, S::lowCut, S::stereo },
        { 9000, 0, 1.4, S::highCut, S::stereo },
        { 4500, 12, 1.6, S::bell, S::side },
        { 40, 0, 1.6, S::highCut, S::mid } } },
    { "MASTER - Mid Honk", "MASTER",
      "Honk in the centre of a master, 600 Hz to 1.6 kHz, often a vocal or a snare pushing through. NOT for "
      "harshness in the sides -- use Side Harshness.",
      { 0.1, 0.51, 5.5, -12, 0.62, 4, 140, 2, 0.45 }, {}, 4,
      { { 500, 0, 1.6, S::lowCut, S::stereo },
        { 2000, 0, 1.4, S::highCut, S::stereo },
        { 1000, 12, 1.2, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "MASTER - Streaming Prep", "MASTER",
      "Takes the spit out of 3-10 kHz before a master goes to a lossy encoder, which makes those peaks worse. "
      "NOT a loudness tool -- set the level after it.",
      { 0.44, 0.58, 5.5, -12, 0.72, 1, 70, 0, 0.85 }, {}, 3,
      { { 2500, 0, 1.6, S::lowCut, S::stereo },
        { 12000, 0, 1.2, S::highCut, S::stereo },
        { 6000, 9, 1.8, S::bell, S::stereo } } },
    { "MASTER - Broadcast", "MASTER",
      "Evens out the speech range of a programme for broadcast, 1-5 kHz in the centre, where the voices sit. "
      "NOT for a music-only master -- use Even Tone.",
      { 0.21, 0.58, 4.5, -12, 0.62, 0.5, 60, 2, 0.55 }, {}, 4,
      { { 800, 0, 1.6, S::lowCut, S::stereo },
        { 6000, 0, 1.4, S::highCut, S::stereo },
        { 2500, 9, 1.6, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "MASTER - Digital Tops", "MASTER",
      "Brittle, digital top end above 7 kHz, hardest around 12 kHz, from harsh converters or too much boost. "
      "NOT for esses -- they sit lower; use Sibilance Only.",
      { 0.43, 0.35, 5, -12, 0.55, 3, 150, 0, 0.45 }, {}, 2,
      { { 7000, 0, 1.2, S::lowCut, S::stereo },
        { 12000, 12, 1.6, S::bell, S::stereo } } },
    { "MASTER - Esses And Mud", "MASTER",
      "Two problems of a vocal-led master at once: mud at 250-400 Hz and esses at 5-9 kHz, with a NEVER band "
      "holding 750 Hz to 3 kHz still between them. NOT for a master with only one of the two -- use Low Mid Mud "
      "or Sibilance Only.",
      { 0.33, 0.58, 5.5, -12, 0.65, 1.5, 90, 0, 0.5 }, {}, 5,
      { { 150, 0, 1.6, S::lowCut, S::stereo },
        { 11000, 0, 1.2, S::highCut, S::stereo },
        { 300, 9, 1.2, S::bell, S::stereo },
        { 7000, 12, 1.2, S::bell, S::stereo },
        { 1500, -24, 2, S::bell, S::stereo } } },
    { "MASTER - Mids Left Alone", "MASTER",
      "Works the lows and the highs of a master and never the mids: a NEVER band holds 700 Hz to 2.8 kHz still, "
      "where the vocal lives. NOT for a honk or a glare -- those are mid problems by definition.",
      { 0.15, 0.51, 5.5, -12, 0.62, 3, 120, 0, 0.45 }, {}, 5,
      { { 90, 0, 1.6, S::lowCut, S::stereo },
        { 13000, 0, 1.2, S::highCut, S::stereo },
        { 1400, -24, 2, S::bell, S::stereo },
        { 250, 6, 1.6, S::bell, S::stereo },
        { 7000, 9, 1.6, S::bell, S::stereo } } },
    { "BUS - Drum Ring", "BUS",
      "Tom and snare rings that hang over a drum bus, 100 Hz to 1 kHz. A slow attack lets each hit through "
      "before the ring is pulled back. NOT for the glare above -- use Drum Glare.",
      { 0.076, 0.66, 5, -12, 0.68, 8, 160, 0, 0.45 }, {}, 3,
      { { 100, 0, 1.6, S::lowCut, S::stereo },
        { 1200, 0, 1.4, S::highCut, S::stereo },
        { 350, 12, 2, S::bell, S::stereo } } },
    { "BUS - Drum Splash", "BUS",
      "The splash of cymbals across a drum bus, 4-12 kHz, taken on each hit with a fast hand. Left and right on "
      "their own (L/R). NOT for the ring of the drums -- use Drum Ring.",
      { 0.6, 0.62, 4.5, -12, 0.75, 0.5, 50, 1, 1 }, {}, 3,
      { { 3500, 0, 1.6, S::lowCut, S::stereo },
        { 14000, 0, 1.2, S::highCut, S::stereo },
        { 7000, 12, 1.6, S::bell, S::stereo } } },
    { "BUS - Music Under Vocal", "BUS",
      "On a music bus under a vocal: it evens out the centre where the voice will sit, 1-4 kHz, and leaves the "
      "sides wide. NOT ducking -- for music that follows the vocal, use Duck For Vocal.",
      { 0.12, 0.51, 5, -12, 0.6, 3, 110, 2, 0.45 }, {}, 4,
      { { 800, 0, 1.6, S::lowCut, S::stereo },
        { 5000, 0, 1.4, S::highCut, S::stereo },
        { 2000, 9, 1.6, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "BUS - Synth Stack", "BUS",
      "Layered synths whose peaks add up, 1-6 kHz, each side on its own (L/R). NOT for a single synth -- the "
      "preset for its own problem is closer.",
      { 0.08, 0.66, 6, -12, 0.7, 0.7, 30, 1, 0.85 }, {}, 3,
      { { 700, 0, 1.6, S::lowCut, S::stereo },
        { 8000, 0, 1.4, S::highCut, S::stereo },
        { 2500, 9, 2, S::bell, S::stereo } } },
    { "BUS - Guitar Stack", "BUS",
      "A wall of doubled guitars: a little work on the boom around 220 Hz, more on the fizz at 3-5 kHz, and a "
      "NEVER band that keeps the body around 900 Hz whole. NOT for a single clean guitar -- use Amp Honk or "
      "Pick Attack.",
      { 0.08, 0.55, 7, -12, 0.65, 1.5, 80, 1, 0.5 }, {}, 5,
      { { 130, 0, 1.6, S::lowCut, S::stereo },
        { 7000, 0, 1.2, S::highCut, S::stereo },
        { 220, 6, 1, S::bell, S::stereo },
        { 3800, 12, 1.4, S::bell, S::stereo },
        { 900, -24, 1.6, S::bell, S::stereo } } },
    { "BUS - Reverb Esses", "BUS",
      "Esses that splash in a reverb return, 5-10 kHz, where they last longer than on the dry voice. NOT for "
      "the dry vocal -- put De-Ess there.",
      { 0.28, 0.55, 5, -12, 0.75, 1.5, 140, 2, 0.85 }, {}, 3,
      { { 4000, 0, 1.6, S::lowCut, S::stereo },
        { 11000, 0, 1.2, S::highCut, S::stereo },
        { 6500, 12, 1.4, S::bell, S::stereo } } },
    { "BUS - Reverb Mud", "BUS",
      "Low mids that bloom in a long reverb return, 200-500 Hz, and fog the mix. Wide and slow. NOT for the "
      "ring of a reverb -- use Reverb Tail.",
      { 0.14, 0.35, 6.5, -12, 0.6, 15, 300, 0, 0.35 }, {}, 3,
      { { 150, 0, 1.6, S::lowCut, S::stereo },
        { 700, 0, 1.2, S::highCut, S::stereo },
        { 300, 9, 1.4, S::bell, S::stereo } } },
    { "BUS - Delay Repeats", "BUS",
      "Delay repeats that pile up on one peak, 1-4 kHz, until the echoes sound harder than the source. Each "
      "side on its own (L/R), for ping-pong delays. NOT for the dry signal -- put it on the return.",
      { 0.36, 0.58, 6.5, -12, 0.75, 3, 150, 1, 0.6 }, {}, 3,
      { { 800, 0, 1.6, S::lowCut, S::stereo },
        { 6000, 0, 1.4, S::highCut, S::stereo },
        { 2000, 9, 1.6, S::bell, S::stereo } } },
    { "BUS - Vocal Group", "BUS",
      "A group of vocals on one bus: bite around 3 kHz and esses around 6.5 kHz, each side on its own (L/R). "
      "NOT for a single lead -- use Harsh Tamer or De-Ess.",
      { 0.36, 0.4, 5, -12, 0.62, 1.5, 60, 1, 0.5 }, {}, 4,
      { { 1500, 0, 1.6, S::lowCut, S::stereo },
        { 10000, 0, 1.2, S::highCut, S::stereo },
        { 3000, 9, 1.2, S::bell, S::stereo },
        { 6500, 9, 1.2, S::bell, S::stereo } } },
    { "BUS - Bass Group", "BUS",
      "A bass bus where some notes jump out, 40-250 Hz, held with the slowest settings in the bank so the "
      "groove never pumps. NOT for honk or clank -- use DI Honk.",
      { 0.12, 0.66, 5, -12, 0.35, 30, 400, 0, 1 }, {}, 3,
      { { 35, 0, 1.6, S::lowCut, S::stereo },
        { 300, 0, 1.2, S::highCut, S::stereo },
        { 90, 9, 1.6, S::bell, S::stereo } } },
    { "BUS - Mix Bus First Pass", "BUS",
      "A first, light pass over a whole mix, 80 Hz to 12 kHz and a little more around 3 kHz, to hear where the "
      "peaks are. NOT the last word -- when a problem stands out, pick the preset that names it.",
      { 0.23, 0.47, 6, -12, 0.58, 4, 140, 0, 0.5 }, {}, 3,
      { { 80, 0, 1.6, S::lowCut, S::stereo },
        { 12000, 0, 1.2, S::highCut, S::stereo },
        { 3000, 6, 2, S::bell, S::stereo } } },
    { "VOCAL - Belt Bite", "VOICE",
      "The bite of a belted high note, 2-4 kHz, that a loud singer pushes out on every chorus. Only in the "
      "centre (M/S), with a slower attack so the consonants come through. NOT for soft singing -- use Presence "
      "Smooth.",
      { 0.65, 0.57, 7.5, -15, 0.75, 6, 120, 2, 0.5 }, {}, 4,
      { { 1500, 0, 1.6, S::lowCut, S::stereo },
        { 5000, 0, 1.4, S::highCut, S::stereo },
        { 2800, 12, 1.2, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "VOCAL - Female Esses", "VOICE",
      "Esses of a higher voice, 6-10 kHz, caught fast. NOT for a lower voice -- its esses sit lower; use Male "
      "Esses.",
      { 0.58, 0.55, 3.5, -15, 0.6, 0.5, 35, 0, 0.5 }, {}, 3,
      { { 5500, 0, 1.6, S::lowCut, S::stereo },
        { 12000, 0, 1.2, S::highCut, S::stereo },
        { 8000, 12, 1.2, S::bell, S::stereo } } },
    { "VOCAL - Male Esses", "VOICE",
      "Esses of a lower voice, 4-8 kHz, caught fast. NOT for a higher voice -- use Female Esses.",
      { 0.65, 0.55, 4, -15, 0.6, 0.6, 40, 0, 0.5 }, {}, 3,
      { { 3500, 0, 1.6, S::lowCut, S::stereo },
        { 9000, 0, 1.2, S::highCut, S::stereo },
        { 5500, 12, 1.2, S::bell, S::stereo } } },
    { "VOCAL - Rap Esses", "VOICE",
      "Fast esses in a dense rap verse, 5-9 kHz, caught with a short release so the next word is not dulled. In "
      "the centre (M/S), where the lead sits. NOT for sung esses -- use Female Esses or Male Esses.",
      { 0.22, 0.55, 4, -15, 0.62, 0.4, 25, 2, 0.65 }, {}, 3,
      { { 4500, 0, 1.6, S::lowCut, S::stereo },
        { 10000, 0, 1.2, S::highCut, S::stereo },
        { 6500, 12, 1, S::bell, S::mid } } },
    { "VOCAL - Feather De-Ess", "VOICE",
      "The lightest de-esser: a soft, wide touch on 5-10 kHz, in the centre only. NOT for a vocal that spits -- "
      "use Surgical De-Ess.",
      { 0.52, 0.4, 5, -15, 0.7, 0.8, 60, 2, 0.5 }, {}, 4,
      { { 4000, 0, 1.6, S::lowCut, S::stereo },
        { 12000, 0, 1.2, S::highCut, S::stereo },
        { 7000, 6, 2, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "VOCAL - Surgical De-Ess", "VOICE",
      "One ess peak, found narrow and taken hard between 5.5 and 8 kHz, and the rest of the top left as it is. "
      "NOT for breathy or spread sibilance -- use Feather De-Ess.",
      { 0.52, 0.62, 3.5, -15, 0.75, 0.4, 30, 0, 0.6 }, {}, 3,
      { { 5000, 0, 1.6, S::lowCut, S::stereo },
        { 9000, 0, 1.2, S::highCut, S::stereo },
        { 6500, 15.8, 0.6, S::bell, S::stereo } } },
    { "VOCAL - Air And Breath", "VOICE",
      "Breath noise and over-bright air on a vocal, 9-15 kHz. NOT for esses -- they sit lower; use De-Ess.",
      { 0.37, 0.43, 5, -15, 0.55, 2, 120, 2, 0.5 }, {}, 2,
      { { 8000, 0, 1.6, S::lowCut, S::stereo },
        { 12000, 9, 1.2, S::bell, S::stereo } } },
    { "VOCAL - Presence Smooth", "VOICE",
      "Smooths the presence of a vocal, 3-6 kHz, slowly and lightly, for a voice that is good but a touch "
      "forward. NOT for a sharp bite -- use Harsh Tamer.",
      { 0.33, 0.39, 6, -15, 0.5, 10, 250, 2, 0.5 }, {}, 4,
      { { 2500, 0, 1.6, S::lowCut, S::stereo },
        { 7000, 0, 1.4, S::highCut, S::stereo },
        { 4200, 6, 1.6, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "VOCAL - Small Room Ring", "VOICE",
      "The ring of a small untreated room around a vocal, 300 Hz to 1.5 kHz. NOT for the boom of a close mic -- "
      "use Proximity Chest.",
      { 0.18, 0.7, 7, -15, 0.72, 8, 220, 0, 0.45 }, {}, 3,
      { { 250, 0, 1.6, S::lowCut, S::stereo },
        { 1800, 0, 1.4, S::highCut, S::stereo },
        { 600, 12, 1.6, S::bell, S::stereo } } },
    { "VOCAL - Proximity Chest", "VOICE",
      "The chesty boom of a singer close to the mic, 100-300 Hz, that comes and goes with the distance. Slow, "
      "so the words keep their weight. NOT a low cut -- a steady low end is left alone.",
      { 0.3, 0.43, 5, -15, 0.6, 10, 200, 0, 0.45 }, {}, 3,
      { { 70, 0, 1.6, S::lowCut, S::stereo },
        { 400, 0, 1.2, S::highCut, S::stereo },
        { 160, 9, 1.4, S::bell, S::stereo } } },
    { "VOCAL - Cheap Mic Edge", "VOICE",
      "The edge of a cheap condenser or a phone mic, 2-6 kHz, a peak that stays put whatever is sung. NOT for "
      "esses -- use De-Ess after it.",
      { 0.65, 0.61, 4.5, -15, 0.7, 1.5, 70, 2, 0.5 }, {}, 4,
      { { 1800, 0, 1.6, S::lowCut, S::stereo },
        { 7000, 0, 1.4, S::highCut, S::stereo },
        { 3500, 12, 1.2, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "VOCAL - Distorted Fizz", "VOICE",
      "The fizz of a distorted or saturated vocal, 4-10 kHz, that smears across the words. NOT for a clean "
      "vocal -- use Harsh Tamer.",
      { 0.1, 0.42, 4, -15, 0.6, 1, 50, 0, 0.5 }, {}, 3,
      { { 3000, 0, 1.6, S::lowCut, S::stereo },
        { 12000, 0, 1.2, S::highCut, S::stereo },
        { 6000, 9, 1.8, S::bell, S::stereo } } },
    { "BACKING - Stack Esses", "VOICE",
      "Esses in a stack of backing vocals, 5-10 kHz, which never land together and smear into a hiss. Each side "
      "on its own (L/R). NOT for the lead -- use De-Ess.",
      { 0.11, 0.65, 4, -15, 0.55, 0.5, 45, 1, 0.5 }, {}, 3,
      { { 4500, 0, 1.6, S::lowCut, S::stereo },
        { 11000, 0, 1.2, S::highCut, S::stereo },
        { 7000, 12, 1.4, S::bell, S::stereo } } },
    { "DOUBLE - Hard Pan Pair", "VOICE",
      "A pair of doubled vocals panned hard left and right: their bite, 1-6 kHz around 2.5 kHz, is worked in "
      "the sides (M/S), and the centre is never touched. NOT for a single centred vocal -- use Harsh Tamer.",
      { 0.65, 0.58, 4, -15, 0.6, 2, 90, 2, 0.5 }, {}, 4,
      { { 900, 0, 1.4, S::lowCut, S::stereo },
        { 6000, 0, 1.4, S::highCut, S::stereo },
        { 2500, 15.8, 2.5, S::bell, S::side },
        { 40, 0, 1.6, S::highCut, S::mid } } },
    { "ADLIB - Hype Shouts", "VOICE",
      "Shouted adlibs and hype tracks, 2-5 kHz, that jump out over the lead. NOT for the lead itself -- use "
      "Harsh Tamer.",
      { 0.58, 0.62, 3.5, -15, 0.65, 0.8, 40, 1, 0.65 }, {}, 3,
      { { 1500, 0, 1.6, S::lowCut, S::stereo },
        { 6000, 0, 1.4, S::highCut, S::stereo },
        { 3000, 12, 1.4, S::bell, S::stereo } } },
    { "VOX BUS - Even Out", "VOICE",
      "A light, wide pass over a vocal bus from 150 Hz to 12 kHz, a little more around 3 kHz, so the voices sit "
      "evenly together. NOT for one problem -- pick the preset that names it.",
      { 0.32, 0.43, 6, -15, 0.6, 3, 120, 2, 0.5 }, {}, 3,
      { { 150, 0, 1.6, S::lowCut, S::stereo },
        { 12000, 0, 1.2, S::highCut, S::stereo },
        { 3000, 6, 2.4, S::bell, S::stereo } } },
    { "VERB RETURN - Ess Splash", "VOICE",
      "The esses that splash across a vocal reverb, 5-10 kHz, worked hardest in the sides where the reverb "
      "spreads them (M/S). NOT for the dry vocal -- put De-Ess there.",
      { 0.39, 0.58, 4, -15, 0.55, 1.5, 80, 2, 0.5 }, {}, 3,
      { { 4500, 0, 1.6, S::lowCut, S::stereo },
        { 12000, 0, 1.2, S::highCut, S::stereo },
        { 7000, 12, 1.4, S::bell, S::side } } },
    { "VERB RETURN - Low Mid Bloom", "VOICE",
      "The low-mid bloom of a vocal reverb, 200-600 Hz, that thickens the voice behind it. Slow and wide. NOT "
      "for esses in the return -- use Ess Splash.",
      { 0.27, 0.43, 6, -15, 0.6, 15, 300, 0, 0.4 }, {}, 3,
      { { 160, 0, 1.6, S::lowCut, S::stereo },
        { 800, 0, 1.2, S::highCut, S::stereo },
        { 350, 9, 1.6, S::bell, S::stereo } } },
    { "DELAY RETURN - Repeat Bite", "VOICE",
      "The bite that builds up in a vocal delay's repeats, 2-5 kHz. Each side on its own (L/R), for a "
      "ping-pong. NOT for the dry vocal -- put it on the return.",
      { 0.22, 0.62, 4.5, -15, 0.6, 2, 100, 1, 0.5 }, {}, 3,
      { { 1500, 0, 1.6, S::lowCut, S::stereo },
        { 6000, 0, 1.4, S::highCut, S::stereo },
        { 3000, 9, 1.4, S::bell, S::stereo } } },
    { "PODCAST - Room Tone", "VOICE",
      "The ring of an untreated room in a spoken recording, 200-800 Hz, heard most in the gaps between words. "
      "NOT a noise reducer -- steady hiss and hum stay in.",
      { 0.16, 0.68, 8, -15, 0.8, 10, 250, 0, 0.4 }, {}, 3,
      { { 150, 0, 1.6, S::lowCut, S::stereo },
        { 1000, 0, 1.2, S::highCut, S::stereo },
        { 400, 9, 1.6, S::bell, S::stereo } } },
    { "PODCAST - Proximity Boom", "VOICE",
      "The boom of a podcast host who leans into the mic, 80-250 Hz. Slow, so the voice keeps its body. NOT for "
      "rumble -- a high-pass filter is the tool for that.",
      { 0.22, 0.43, 7, -15, 0.6, 12, 220, 0, 0.45 }, {}, 3,
      { { 60, 0, 1.6, S::lowCut, S::stereo },
        { 350, 0, 1.2, S::highCut, S::stereo },
        { 150, 12, 1.4, S::bell, S::stereo } } },
    { "PODCAST - Mouth Noise Zone", "VOICE",
      "Softens the region where mouth clicks and lip noise live, 2-7.5 kHz, with the fastest hand in the bank. It "
      "cannot single a click out -- a click is shorter than what the hushwarden listens to. NOT a de-clicker; run "
      "one first.",
      { 0.36, 0.58, 5, -15, 0.8, 0.2, 15, 0, 0.85 }, {}, 3,
      { { 1800, 0, 1.6, S::lowCut, S::stereo },
        { 8000, 0, 1.4, S::highCut, S::stereo },
        { 4000, 9, 1.6, S::bell, S::stereo } } },
    { "DIALOGUE - Plosive Tail", "VOICE",
      "The low thump that trails a plosive in close dialogue, 50-200 Hz. NOT for the pop itself -- cut that by "
      "hand or with a high-pass.",
      { 0.4, 0.43, 5.5, -15, 0.6, 5, 120, 0, 0.6 }, {}, 3,
      { { 40, 0, 1.6, S::lowCut, S::stereo },
        { 250, 0, 1.2, S::highCut, S::stereo },
        { 100, 12, 1.4, S::bell, S::stereo } } },
    { "VOICEOVER - Bright Condenser", "VOICE",
      "The peak of a bright condenser on a voiceover, 4-12 kHz, that makes every s and t hiss. NOT for a dark "
      "dynamic mic -- there is little up there to take.",
      { 0.53, 0.66, 4.5, -15, 0.65, 1, 60, 0, 0.5 }, {}, 3,
      { { 3500, 0, 1.6, S::lowCut, S::stereo },
        { 13000, 0, 1.2, S::highCut, S::stereo },
        { 8000, 9, 1.6, S::bell, S::stereo } } },
    { "DIALOGUE - Location Box", "VOICE",
      "Dialogue recorded in a small, hard room: its box, 300-800 Hz around 450 Hz, is worked and the rest left "
      "alone. Very sensitive, for quiet lines. NOT for studio voiceover -- use Bright Condenser or Proximity "
      "Boom.",
      { 0.12, 0.66, 9, -15, 0.7, 8, 200, 0, 0.45 }, {}, 3,
      { { 250, 0, 1.2, S::lowCut, S::stereo },
        { 900, 0, 1.2, S::highCut, S::stereo },
        { 450, 12, 1.6, S::bell, S::stereo } } },
};
// clang-format on

std::span<const PresetBand> rowBands (const BankRow& row)
{
    // A view over the first bandCount entries of the row's band array, with the count held to
    // 0..maxRowBands: a negative count gives an empty span and a larger one is cut to maxRowBands.
    // The rows above keep bandCount equal to the bands they list, from Needle's 1 up to Boom And
    // Squeak's 6, the longest list in the table; a count above the bands listed would reach
    // entries the table never filled in.
    return { row.bands, (size_t) std::clamp (row.bandCount, 0, maxRowBands) };
}

// Writes the two values a row can set straight into the slot's fields, outside applyUnitSettings:
// the duck amount and the tilt pair. Each is written only when the row asks for it; anything not
// asked for keeps whatever the slot held.
void writeDirectFields (DSP::FxRack& rack, int slot, const DirectWrites& writes)
{
    // An index outside the rack, negative ones included, returns before any field is touched.
    if (! isRackSlot (slot))
        return;
    auto& s = rack.slots[(size_t) slot];
    // A negative duck means no duck write, and NaN fails the test too. Values from zero up are
    // capped only from above: Duck For Vocal's { 0.7 } lands as 0.7f, Kick Carves Bass's { 1.0 }
    // as 1.0f, and a 1.5 would land as 1.0f.
    if (writes.duck >= 0.0)
        s.duck = (float) std::min (writes.duck, 1.0);
    // Tilt is only ever switched on here, never off: a row whose flag is false leaves tiltOn and
    // both tilt values as the slot had them. Resonance Tamer's writes, { noDuck, true, 0.0, 3.0 },
    // are the only ones in the table that name the flag.
    if (writes.tilt)
    {
        s.tiltOn = true;
        // Both tilt values are stored as given, without the -6..6 limit that copyExtras applies
        // when a slot is captured for A/B or written back from it.
        s.tiltHi = (float) writes.tiltAbove;
        s.tiltLo = (float) writes.tiltBelow;
    }
}

// Renders one row into a slot in three steps: the nine settings columns, then the direct writes,
// then the bands. The direct writes come after applyUnitSettings, so within this function they
// have the last word on duck and tilt over whatever that step left. There is no slot check of its
// own; writeDirectFields does nothing for an index outside the rack.
void renderBankRow (const BankRow& row, DSP::FxRack& rack, int slot)
{
    // The row's settings in the column order the table's comment gives: De-Ess, for example,
    // passes amount 0.61, attack 0.6 ms, release 40 ms and stereo mode 0.
    applyUnitSettings (rack, slot, row.settings);
    writeDirectFields (rack, slot, row.writes);
    // The test uses the raw count, so a negative count skips the call just as 0 does. Rows with 0,
    // such as Resonance Tamer and Reverb Tail, never reach setPresetBands, so this function leaves
    // the slot's bands alone for them; a positive count passes through rowBands and its clamp.
    if (row.bandCount > 0)
        setPresetBands (rack, slot, rowBands (row));
}
}  // namespace Wembrix::Hushwarden
