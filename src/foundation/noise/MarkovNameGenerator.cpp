/*
 * Learns which letters follow each other in sample names and draws new names from that.
 * Construction splits, trims and upper-cases the samples and files each letter under the `order`
 * letters before it. `NextName` then invents candidates until one is long enough and unused. The
 * chains stay in upper case and only a finished name is capitalised, so lookups need upper-case
 * tokens.
 */
#include "foundation/noise/MarkovNameGenerator.h"

#include "engine/core/Text.h"

#include <algorithm>
#include <stdexcept>

namespace KVCommon {

using namespace Engine;

namespace {

constexpr char kNoLetter = '?';
constexpr int kMaxAttempts = 10000;

/// Lower-cases all but the first letter of each word of an upper-case name, and leaves single spaces between words.
std::string Capitalize(const std::string& name) {
    std::string result;
    for (const std::string& word : Text::Split(name, ' ')) {
        if (!word.empty()) {
            result += result.empty() ? "" : " ";
            result += word.front() + Text::ToLower(word.substr(1));
        }
    }
    return result;
}

} // namespace

std::span<const std::string_view> MarkovNameGenerator::DefaultSamples() {
    static constexpr std::string_view kNames[] = {
        "ALMA",     "BARNABY", "CORDELIA", "DORIAN",  "ELSPETH",  "FERDINAND", "GRETA",  "HAMISH",
        "ISOLDE",   "JASPER",  "KATRINA",  "LEANDER", "MARIGOLD", "NORMAN",    "ODETTE", "PERCIVAL",
        "ROSALIND", "SILAS",   "THEODORA", "ULRIC",   "VERENA",   "WILFRED",   "YOLANDA"};
    return kNames;
}

MarkovNameGenerator::MarkovNameGenerator(std::span<const std::string_view> sampleNames, int order, int minLength,
                                         const KVRandom& random)
    : mOrder(std::max(order, 1)), mMinLength(std::max(minLength, 1)), mRandom(random) {
    for (const std::string_view sample : sampleNames) {
        for (const std::string& name : Text::Split(sample, ',')) {
            Learn(Text::ToUpper(Text::Trim(name)));
        }
    }
}

std::string MarkovNameGenerator::NextName() {
    for (int attempt = 0; attempt < kMaxAttempts && !mSamples.empty(); ++attempt) {
        std::string name = Invent();
        // The length is tested after capitalising, which can drop spaces. A failed insert means
        // that the name was returned before.
        if (name.size() >= mMinLength && mUsed.insert(name).second) {
            return name;
        }
    }
    throw std::logic_error("The sample names yield no further name");
}

char MarkovNameGenerator::GetLetter(const std::string& token) {
    const auto chain = mChains.find(token);
    // Followers are stored with their repeats, so an even pick favours the common ones: from "NNE"
    // it draws N two times in three.
    return chain == mChains.end() ? kNoLetter : chain->second[Pick(chain->second.size())];
}

void MarkovNameGenerator::Learn(std::string word) {
    // A word this short has no letter after its first token. Skipping it also keeps the counts
    // that `Invent` passes to `Pick` at 1 or more.
    if (word.size() <= mOrder) {
        return;
    }
    for (size_t start = 0; start + mOrder < word.size(); ++start) {
        mChains[word.substr(start, mOrder)] += word[start + mOrder];
    }
    mSamples.push_back(std::move(word));
}

std::string MarkovNameGenerator::Invent() {
    const std::string& model = mSamples[Pick(mSamples.size())];
    // The start leaves at least one letter after the token, so its chain exists. With order 2,
    // GRETA can start at GR, RE or ET, and the name grows to five letters at most.
    std::string name = model.substr(Pick(model.size() - mOrder), mOrder);
    while (name.size() < model.size()) {
        const char letter = GetLetter(name.substr(name.size() - mOrder));
        if (letter == kNoLetter) {
            break;
        }
        name += letter;
    }
    return Capitalize(name);
}

size_t MarkovNameGenerator::Pick(size_t count) {
    return mRandom.Next(static_cast<int>(count));
}

} // namespace KVCommon
