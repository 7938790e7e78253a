#pragma once

#include "engine/formats/Stream.h"
#include "engine/formats/Xml.h"
#include "foundation/containers/Sequence.h"
#include "storage/Value.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace TemplatesDatabase {

/// A tree of named, typed values with an XML form (docs/formats.md): every settings, account, player and project file.
///
/// It is a hash table of its own because the order of its slots is the order of the elements in a file.
/// Keys are never removed. A copy shares its nested dictionaries with the original. One thread at a time.
class ValuesDictionary {
public:
    /// The value type of a nested dictionary.
    using Shared = std::shared_ptr<ValuesDictionary>;

    /// The most entries that one document holds, counted over all its levels, nested dictionaries included. Reading
    /// and writing both refuse more, so that whatever is read can be written again. Keys that share a hash make
    /// filling a level take quadratic time, so this is also what bounds the time that reading a document takes. Our
    /// files hold tens of keys; a player's records are documents of their own inside the project information.
    static constexpr size_t kMaxEntries = 1024;
    /// The longest document that is read or written, in bytes, checked before a document is parsed. Ours are a few
    /// kilobytes; the largest, a project information, would need the records of some hundred thousand players.
    static constexpr size_t kMaxDocumentSize = Engine::kMaxXmlDocumentSize;

    struct Entry {
        std::string key;
        TypeUtilities::Value value;
    };

    /// The sum of the first, middle and last UTF-16 code units of a key that is not empty.
    static int Hash(std::string_view key);

    int Count() const { return static_cast<int>(mPositions.size()); }

    /// Throws std::invalid_argument for an empty key.
    bool ContainsKey(std::string_view key) const;

    /// Throws Engine::DataError if the key is not held, or holds another type: an int does not read as a float.
    template <typename T>
    T GetValue(std::string_view key) const {
        std::optional<T> value = TypeUtilities::FromValue<T>(Require(key));
        if (!value) {
            ThrowWrongType(key);
        }
        return std::move(*value);
    }

    /// Gives `defaultValue`, whose type is the type asked for, wherever the first form would fail.
    template <typename T>
    T GetValue(std::string_view key, T defaultValue) const {
        return FindValue<T>(key).value_or(std::move(defaultValue));
    }

    std::string GetValue(std::string_view key, const char* defaultValue) const {
        return GetValue<std::string>(key, std::string(defaultValue));
    }

    /// Nothing wherever `GetValue` without a default would fail.
    template <typename T>
    std::optional<T> FindValue(std::string_view key) const {
        const TypeUtilities::Value* value = Find(key);
        return value ? TypeUtilities::FromValue<T>(*value) : std::nullopt;
    }

    /// Stores `value` as exactly its own type. Throws std::invalid_argument for an empty key or a null dictionary.
    template <typename T>
    void SetValue(std::string_view key, T value) {
        Store(std::string(key), TypeUtilities::ToValue(std::move(value)));
    }

    /// The nested dictionary under `key`, or null.
    Shared FindDictionary(std::string_view key) const;
    /// Stores a new, empty nested dictionary under `key`, in place of whatever was there.
    ValuesDictionary& AddDictionary(std::string_view key);

    /// Positions run in the order of insertion, until growing the table puts the entries so far into slot order.
    /// Throws std::out_of_range.
    const Entry& Item(int position) const;

    /// This level in position order. The dictionary must outlive the sequence.
    KVCommon::Sequence<Entry> Items() const;
    KVCommon::Sequence<std::string> Keys() const;
    KVCommon::Sequence<TypeUtilities::Value> Values() const;

    /// The whole tree, each nested dictionary's entries directly after its own.
    KVCommon::Sequence<Entry> AllItems() const;
    KVCommon::Sequence<std::string> AllKeys() const;
    KVCommon::Sequence<TypeUtilities::Value> AllValues() const;

    /// Merges `overrides` into this tree, level by level.
    void ApplyOverrides(const ValuesDictionary& overrides);

    /// Appends the entries to `node`. Throws Engine::DataError for anything that could not be read back.
    void Save(Engine::XmlElement& node) const;
    /// Adds the entries below `node`, less those of this level that are named in `ignored`. The whole tree may then
    /// hold at most `maxEntries`: a caller that adds keys of its own before it saves again leaves room for them.
    /// Throws Engine::DataError; the entries before the faulty one stay.
    void Load(const Engine::XmlElement& node, std::span<const std::string_view> ignored = {},
              size_t maxEntries = kMaxEntries);

    /// Writes one whole document or, if it throws, nothing.
    void SaveToStream(Engine::Stream& stream) const;
    /// `Load` of the document between the stream's position and its end. One that is too long is refused before any of
    /// it is read.
    void LoadFromStream(Engine::Stream& stream, size_t maxEntries = kMaxEntries);

    /// The same two for a document in memory.
    Engine::Bytes SaveToBytes() const;
    void LoadFromBytes(Engine::ByteSpan document, size_t maxEntries = kMaxEntries);

    /// The entries of the whole tree, nested dictionaries included.
    size_t TotalCount() const;
    /// What a program stores on the top level before it saves again.
    struct Additions {
        /// Of values, or of dictionaries that it fills in place.
        std::span<const std::string_view> keys;
        /// Dictionaries that it stores anew, in place of whatever the file held there, with at most this many entries.
        std::span<const std::pair<std::string_view, size_t>> dictionaries;
    };
    /// Throws Engine::DataError unless the tree could still be written after the additions. A reader whose program
    /// adds entries before it saves again calls it, so that it refuses a file that could never be saved again.
    void RequireRoomFor(const Additions& additions) const;

private:
    [[noreturn]] static void ThrowWrongType(std::string_view key);

    const TypeUtilities::Value* Find(std::string_view key) const;
    const TypeUtilities::Value& Require(std::string_view key) const;
    size_t SlotFor(std::string_view key) const;
    void Store(std::string key, TypeUtilities::Value value);
    void Grow();
    /// What is left of the entries that a document may hold.
    struct Budget;
    void SaveLevel(Engine::XmlElement& node, int depth, Budget& budget) const;
    void LoadLevel(const Engine::XmlElement& node, std::span<const std::string_view> ignored, int depth,
                   Budget& budget);

    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    /// A power of two in size, or none before the first key, and never more than half full. A free slot has no key.
    std::vector<Entry> mSlots;
    /// The slot of the entry at each position.
    std::vector<size_t> mPositions;
    /// The slot of each key, kept once the table is large: the slots' own hash is weak, and a document may give any
    /// number of keys the same one, which would each be compared with all the others.
    std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> mIndex;
    bool mIndexed = false;
};

} // namespace TemplatesDatabase
