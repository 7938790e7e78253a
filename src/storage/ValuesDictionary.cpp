/*
 * An open-addressing hash table with linear probing. Entries come in through Store, which may call
 * Grow first, and lookups and stores agree on a place because both ask SlotFor. mSlots holds the
 * entries and mPositions lists their slots, so Item and the sequences built on it walk by
 * position, not by slot. Nested dictionaries are held by shared pointer, and AllItems and
 * ApplyOverrides recurse through them.
 */
#include "storage/ValuesDictionary.h"

#include "engine/core/Utf16.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

using KVCommon::Generator;
using KVCommon::Sequence;
using TypeUtilities::Value;

namespace TemplatesDatabase {
namespace {

using Entry = ValuesDictionary::Entry;

// Doubling from here gives 8, 16, 32 and so on, the powers of two that SlotFor's mask needs.
// Another start would put keys in other slots and so change the order of elements in saved files.
constexpr size_t kInitialCapacity = 8;
/// From this many slots on, keys are also found through an index. Smaller tables, nearly all of them, do without it.
constexpr size_t kIndexedCapacity = 256;

void CheckKey(std::string_view key) {
    if (key.empty()) {
        throw std::invalid_argument("Key must not be null or empty string.");
    }
}

template <typename T>
Sequence<T> Select(Sequence<Entry> entries, T Entry::*field) {
    return Sequence<T>([entries = std::move(entries), field]() -> Generator<T> {
        for (const Entry& entry : entries) {
            co_yield entry.*field;
        }
    });
}

} // namespace

// For "abc" this is 97 + 98 + 99 = 294, which is slot 6 of 8. A key of one character counts it
// three times. The ASCII shortcut must give the same sum as the UTF-16 path, since the sum decides
// the order in files.
int ValuesDictionary::Hash(std::string_view key) {
    CheckKey(key);
    if (std::ranges::all_of(key, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // Each character is one unit of UTF-16.
        return key.front() + key[key.size() / 2] + key.back();
    }
    const std::u16string units = Engine::Text::ToUtf16(key);
    return units.front() + units[units.size() / 2] + units.back();
}

bool ValuesDictionary::ContainsKey(std::string_view key) const {
    CheckKey(key);
    return Find(key) != nullptr;
}

// Null for an empty key too, where ContainsKey would throw, and for a key that holds another type.
ValuesDictionary::Shared ValuesDictionary::FindDictionary(std::string_view key) const {
    return GetValue(key, Shared());
}

// The table keeps its own pointer, so the reference outlasts a growth of the table, until the key
// is given another value.
ValuesDictionary& ValuesDictionary::AddDictionary(std::string_view key) {
    const auto nested = std::make_shared<ValuesDictionary>();
    SetValue(key, nested);
    return *nested;
}

// The reference points into mSlots, so a later store may overwrite the entry or, by growing the
// table, leave the reference dangling.
const Entry& ValuesDictionary::Item(int position) const {
    if (position < 0 || position >= Count()) {
        throw std::out_of_range("ValuesDictionary index of ouf range.");
    }
    return mSlots[mPositions[static_cast<size_t>(position)]];
}

Sequence<Entry> ValuesDictionary::Items() const {
    // Count is read anew on each round, so entries stored during the walk can be met too, but a
    // growth reorders the positions and may repeat or skip some.
    return Sequence<Entry>([this]() -> Generator<Entry> {
        for (int position = 0; position < Count(); ++position) {
            // A copy, since the caller may store values while it holds the entry.
            const Entry entry = Item(position);
            co_yield entry;
        }
    });
}

Sequence<std::string> ValuesDictionary::Keys() const {
    return Select(Items(), &Entry::key);
}

Sequence<Value> ValuesDictionary::Values() const {
    return Select(Items(), &Entry::value);
}

Sequence<Entry> ValuesDictionary::AllItems() const {
    return Sequence<Entry>([this]() -> Generator<Entry> {
        for (const Entry& entry : Items()) {
            co_yield entry;
            if (const Shared* nested = std::get_if<Shared>(&entry.value)) {
                for (const Entry& inner : (*nested)->AllItems()) {
                    co_yield inner;
                }
            }
        }
    });
}

Sequence<std::string> ValuesDictionary::AllKeys() const {
    return Select(AllItems(), &Entry::key);
}

Sequence<Value> ValuesDictionary::AllValues() const {
    return Select(AllItems(), &Entry::value);
}

// {a: 1, b: {c: 2}} overridden with {b: {d: 3}} becomes {a: 1, b: {c: 2, d: 3}}. A plain value
// replaces a dictionary and the reverse. Existing nested dictionaries are changed in place, so
// copies that share them see the change.
void ValuesDictionary::ApplyOverrides(const ValuesDictionary& overrides) {
    for (const auto& [key, value] : overrides.Items()) {
        if (const Shared* nested = std::get_if<Shared>(&value)) {
            const Shared existing = FindDictionary(key);
            (existing ? *existing : AddDictionary(key)).ApplyOverrides(**nested);
        } else {
            Store(key, value);
        }
    }
}

void ValuesDictionary::ThrowWrongType(std::string_view key) {
    throw Engine::DataError(fmt::format("Value \"{}\" in values dictionary is of another type", key));
}

const Value* ValuesDictionary::Find(std::string_view key) const {
    // An empty key would match any free slot, and without slots the mask in SlotFor would wrap
    // round.
    if (key.empty() || mSlots.empty()) {
        return nullptr;
    }
    const Entry& entry = mSlots[SlotFor(key)];
    return entry.key.empty() ? nullptr : &entry.value;
}

const Value& ValuesDictionary::Require(std::string_view key) const {
    CheckKey(key);
    const Value* value = Find(key);
    if (!value) {
        throw Engine::DataError(fmt::format("Required value \"{}\" not found in values dictionary", key));
    }
    return *value;
}

/// The slot that holds `key`, or else the free one that it would take.
size_t ValuesDictionary::SlotFor(std::string_view key) const {
    const size_t mask = mSlots.size() - 1;
    size_t slot = static_cast<size_t>(Hash(key)) & mask;
    if (mIndexed) {
        // Nothing is ever removed, so a key that is not held takes the first free slot from its hash on.
        if (const auto found = mIndex.find(key); found != mIndex.end()) {
            return found->second;
        }
        while (!mSlots[slot].key.empty()) {
            slot = (slot + 1) & mask;
        }
        return slot;
    }
    // The probe wraps from the last slot to the first. It ends because at least half of the slots
    // are free.
    while (!mSlots[slot].key.empty() && mSlots[slot].key != key) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

void ValuesDictionary::Store(std::string key, Value value) {
    // Both checks come before Grow, so a refused entry leaves the table as it was.
    CheckKey(key);
    if (const Shared* nested = std::get_if<Shared>(&value); nested && !*nested) {
        throw std::invalid_argument("Value must not be null.");
    }
    // Even replacing a value may grow the table. The order of elements in files follows from that.
    if (2 * mPositions.size() >= mSlots.size()) {
        Grow();
    }
    const size_t slot = SlotFor(key);
    // A replaced value keeps its slot and its position. The index copies the key here, before the
    // key is moved into the slot below.
    if (mSlots[slot].key.empty()) {
        mPositions.push_back(slot);
        if (mIndexed) {
            mIndex.emplace(key, slot);
        }
    }
    mSlots[slot] = {std::move(key), std::move(value)};
}

void ValuesDictionary::Grow() {
    const size_t capacity = std::max(kInitialCapacity, 2 * mSlots.size());
    std::vector<Entry> oldSlots = std::exchange(mSlots, std::vector<Entry>(capacity));
    mPositions.clear();
    mIndex.clear();
    mIndexed = capacity >= kIndexedCapacity;
    // Storing in old slot order is what reorders the positions. At most half of the old slots were
    // taken, so the doubled table cannot grow again within this loop, and Store refills the index
    // if mIndexed was just set.
    for (Entry& entry : oldSlots) {
        if (!entry.key.empty()) {
            Store(std::move(entry.key), std::move(entry.value));
        }
    }
}

} // namespace TemplatesDatabase
