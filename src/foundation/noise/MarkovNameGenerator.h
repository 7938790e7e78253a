#pragma once

#include "foundation/noise/KVRandom.h"

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace KVCommon {

/// Invents names that sound like its samples: each letter is drawn from those that followed the previous `order`
/// letters in a sample. The samples are ASCII.
class MarkovNameGenerator {
public:
    /// First names to learn from where the caller has none.
    static std::span<const std::string_view> DefaultSamples();

    /// Each sample may hold several names, separated by commas. `order` and `minLength` count as at least 1.
    MarkovNameGenerator(std::span<const std::string_view> sampleNames, int order, int minLength,
                        const KVRandom& random = {});

    /// A name not returned before. Throws `std::logic_error` when the samples yield no further one.
    std::string NextName();

    /// Forgets the names returned so far.
    void Reset() { mUsed.clear(); }

    /// A letter that followed the upper-case token in a sample, or '?'.
    char GetLetter(const std::string& token);

private:
    void Learn(std::string word);
    std::string Invent();
    size_t Pick(size_t count);

    size_t mOrder;
    size_t mMinLength;
    std::unordered_map<std::string, std::string> mChains;
    std::vector<std::string> mSamples;
    std::set<std::string> mUsed;
    KVRandom mRandom;
};

} // namespace KVCommon
