// Every row of the factory bank against the bank's pattern: its band count, bands within the
// bank's ranges, and a description of one to three sentences whose frequencies its bands cover.
#include "presets/FactoryBank.h"
#include "presets/PresetTestSupport.h"
#include "shell/ValueMappings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <utility>
#include <vector>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using DSP::WorkBand;

namespace
{
// The bank's band count per row, row 0 first.
constexpr int bandCounts[100] = {
    3, 4, 3, 3, 3, 6, 3, 3, 5, 4, 4, 3, 4, 4, 4, 3, 3, 0, 0, 5, 3, 5, 5, 1, 3, 4, 4, 3, 4, 3, 4, 3, 3, 3,
    3, 3, 3, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 1, 4, 4, 3, 3, 3, 2, 3, 4, 4, 3, 4, 2, 5, 5, 3, 3, 4, 3,
    5, 3, 3, 3, 4, 3, 3, 4, 3, 3, 3, 4, 3, 2, 4, 3, 3, 4, 3, 3, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
};

// The band amounts the bank's pattern uses, in dB.
constexpr float bankAmounts[] = { -24.0f, -12.0f, 0.0f, 6.0f, 9.0f, 12.0f, 15.8f };

// Only bands with a frequency above 0 count as present, so a row's band count is its number of
// nonzero-frequency bands.
std::vector<WorkBand> renderedBands (const FactoryPreset& row)
{
    auto rack = Testing::hushwardenRack();
    row.apply (*rack, 0);
    std::vector<WorkBand> bands;
    for (int b = 0; b < DSP::workBandCount; ++b)
        if (const auto band = Testing::storedBand (*rack, 0, b); band.hz > 0.0f)
            bands.push_back (band);
    return bands;
}

// The frequency ranges the bands cover: a bell's width around its frequency, and the stretch
// from a LOW CUT up to the next HIGH CUT of its target (or the end of the audio range).
std::vector<std::pair<double, double>> coveredRanges (const std::vector<WorkBand>& bands)
{
    std::vector<std::pair<double, double>> ranges;
    for (const auto& band : bands)
    {
        if (band.shape == WorkBand::bell)
        {
            // Width is taken in octaves around the centre: 3000 Hz at width 1 covers 3000/√2 to
            // 3000·√2, about 2121 to 4243 Hz.
            ranges.push_back ({ band.hz * std::exp2 (-band.width / 2.0), band.hz * std::exp2 (band.width / 2.0) });
            continue;
        }
        const bool low = band.shape == WorkBand::lowCut;
        // With no matching opposite cut, the range runs to 20 kHz for a low cut or down to 20 Hz
        // for a high cut.
        double other = low ? 20000.0 : 20.0;
        for (const auto& cut : bands)
        {
            // Only the opposite kind of cut on the same target can close the range.
            if (cut.target != band.target || cut.shape != (low ? WorkBand::highCut : WorkBand::lowCut))
                continue;
            // A low cut takes the nearest high cut above it, and a high cut the nearest low cut
            // below it. A 110 Hz low cut and a 700 Hz high cut on stereo both give 110 to 700 Hz.
            if (low && cut.hz > band.hz)
                other = std::min (other, (double) cut.hz);
            if (! low && cut.hz < band.hz)
                other = std::max (other, (double) cut.hz);
        }
        ranges.push_back (low ? std::pair<double, double> { band.hz, other }
                              : std::pair<double, double> { other, band.hz });
    }
    return ranges;
}

// Every frequency a text names: "5 kHz", "40-140 Hz", "700 Hz to 2.8 kHz", "between 250 and 500 Hz".
std::vector<double> namedFrequencies (const std::string& text)
{
    // One number, optionally a second joined by "-", "to" or "and", then Hz or kHz. The unit
    // scales both numbers, so "3-5 kHz" gives 3000 and 5000, while "700 Hz to 2.8 kHz" matches
    // twice. A number with no unit, such as "808", is skipped.
    static const std::regex pattern (R"((\d+(?:\.\d+)?)(?:\s*(?:-|to|and)\s*(\d+(?:\.\d+)?))?\s*(k?Hz)\b)");
    std::vector<double> hz;
    for (auto it = std::sregex_iterator (text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    {
        const double scale = (*it)[3] == "kHz" ? 1000.0 : 1.0;
        hz.push_back (std::stod ((*it)[1]) * scale);
        if ((*it)[2].matched)
            hz.push_back (std::stod ((*it)[2]) * scale);
    }
    return hz;
}

std::vector<std::string> sentencesOf (const std::string& text)
{
    // A split falls after . ! or ? followed by whitespace and a capital letter. The lookahead
    // keeps the capital in the next sentence, and "2.8" never splits because no space follows its
    // dot.
    static const std::regex end (R"([.!?]\s+(?=[A-Z]))");
    std::vector<std::string> sentences;
    for (auto it = std::sregex_token_iterator (text.begin(), text.end(), end, -1); it != std::sregex_token_iterator();
         ++it)
        sentences.push_back (*it);
    return sentences;
}

// Sentences, or clauses after a dash, that begin with "NOT".
int notLedParts (const std::vector<std::string>& sentences)
{
    int count = 0;
    for (const auto& sentence : sentences)
    {
        // rfind from position 0 tests only for a leading "NOT ".
        count += sentence.rfind ("NOT ", 0) == 0 ? 1 : 0;
        for (size_t at = sentence.find (" -- NOT "); at != std::string::npos; at = sentence.find (" -- NOT ", at + 1))
            ++count;
    }
    return count;
}

int wordCount (const std::string& text, const std::string& word)
{
    // Whole words compared case-sensitively, so "not" and words that merely contain NOT do not
    // count.
    static const std::regex words (R"(\b[A-Za-z]+\b)");
    int count = 0;
    for (auto it = std::sregex_iterator (text.begin(), text.end(), words); it != std::sregex_iterator(); ++it)
        count += it->str() == word ? 1 : 0;
    return count;
}
}  // namespace

TEST (FactoryBankTable, EveryRowHasItsBandsAndADescriptionTheyCover)
{
    const auto bank = factoryBank();
    ASSERT_EQ (bank.size(), std::size (bandCounts));
    for (size_t r = 0; r < bank.size(); ++r)
    {
        const auto& row = bank[r];
        SCOPED_TRACE (row.name);
        const auto bands = renderedBands (row);
        EXPECT_EQ ((int) bands.size(), bandCounts[r]);

        // Row 0 is exempt from the band range checks; only its band count and description are
        // checked.
        if (r > 0)
        {
            for (const auto& band : bands)
            {
                EXPECT_GE (band.hz, 25.0f);
                EXPECT_LE (band.hz, 15000.0f);
                EXPECT_GE (band.width, 0.4f);
                EXPECT_LE (band.width, 3.2f);
                EXPECT_EQ (band.on, 1);
                const bool cut = band.isCutShape();
                EXPECT_TRUE (cut || band.shape == WorkBand::bell) << band.hz << " Hz";
                // The weight must equal exactly the weight of one of the bank's dB amounts, with
                // no tolerance.
                const auto* amount =
                    std::find_if (std::begin (bankAmounts), std::end (bankAmounts),
                                  [&] (float db) { return DSP::amountDbToWeight (db) == band.weight; });
                ASSERT_NE (amount, std::end (bankAmounts)) << band.hz << " Hz weight " << band.weight;
                // The cuts bracket at 0 dB; a bell always leans one way.
                EXPECT_EQ (*amount == 0.0f, cut) << band.hz << " Hz";
            }
        }

        const std::string text = row.description;
        const auto sentences = sentencesOf (text);
        EXPECT_GE (sentences.size(), 1u);
        EXPECT_LE (sentences.size(), 3u);
        EXPECT_TRUE (! text.empty() && text.back() == '.');
        // Exactly one NOT in the whole text, and it must open a sentence or a dash clause.
        EXPECT_EQ (notLedParts (sentences), 1);
        EXPECT_EQ (wordCount (text, "NOT"), 1);

        const auto ranges = coveredRanges (bands);
        for (double hz : namedFrequencies (text))
        {
            const bool covered = std::any_of (ranges.begin(), ranges.end(),
                                              [hz] (const auto& range)
                                              { return hz >= range.first * 0.99 && hz <= range.second * 1.01; });
            EXPECT_TRUE (covered) << hz << " Hz is named but no band covers it";
        }
    }
}

TEST (FactoryBankTable, TheDescriptionCheckReadsFrequenciesAndSentences)
{
    EXPECT_EQ (namedFrequencies ("near 200 Hz and finger noise at 3-5 kHz"), (std::vector<double> { 200, 3000, 5000 }));
    EXPECT_EQ (namedFrequencies ("between 250 and 500 Hz with a LOW CUT at 110 Hz"),
               (std::vector<double> { 250, 500, 110 }));
    EXPECT_EQ (namedFrequencies ("holds 700 Hz to 2.8 kHz still"), (std::vector<double> { 700, 2800 }));
    // No unit follows "808", so nothing is read.
    EXPECT_TRUE (namedFrequencies ("An 808 where some notes boom").empty());

    // The dot inside "2.8" and the "(L/R)" before the first real break leave three sentences.
    const auto three = sentencesOf ("A filter at 2.8 kHz (L/R). TILT lifts it. NOT for a pad -- a pad is wide.");
    EXPECT_EQ (three.size(), 3u);
    EXPECT_EQ (notLedParts (three), 1);
    EXPECT_EQ (notLedParts (sentencesOf ("Needs the input: without it DUCK sits dim -- NOT a preset.")), 1);
    // A NOT in the middle of a sentence does not count.
    EXPECT_EQ (notLedParts (sentencesOf ("It is NOT for a pad.")), 0);

    const std::vector<WorkBand> bands = {
        { 110.0f, 0.0f, 1.6f, WorkBand::lowCut, WorkBand::stereo, 1 },
        { 700.0f, 0.0f, 1.6f, WorkBand::highCut, WorkBand::stereo, 1 },
        { 3000.0f, 0.6667f, 1.0f, WorkBand::bell, WorkBand::mid, 1 },
        { 40.0f, 0.0f, 1.6f, WorkBand::highCut, WorkBand::side, 1 },
    };
    const auto ranges = coveredRanges (bands);
    // The low cut and the high cut share 110 to 700 Hz, the bell covers 3000/√2 to 3000·√2, and
    // the side high cut runs from the 20 Hz floor to 40 Hz.
    const std::vector<std::pair<double, double>> expected = {
        { 110.0, 700.0 }, { 110.0, 700.0 }, { 3000.0 / std::sqrt (2.0), 3000.0 * std::sqrt (2.0) }, { 20.0, 40.0 }
    };
    ASSERT_EQ (ranges.size(), expected.size());
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        EXPECT_NEAR (ranges[i].first, expected[i].first, 1e-3) << i;
        EXPECT_NEAR (ranges[i].second, expected[i].second, 1e-3) << i;
    }
}
