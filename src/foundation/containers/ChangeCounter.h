/*
 * Detects changes to a container during a walk by comparing version numbers. The container calls
 * `Count` on a change; an iterator remembers the version at its creation and compares it before
 * each step. The iterator points to the counter, so the counter must outlive it and stay at its
 * address.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace KVCommon::Container {

/// Counts a container's changes, so that a walk over it fails instead of reading elements that have moved.
class ChangeCounter {
public:
    // Keeps the pointer, not the text, so the name must live as long as the counter; a string
    // literal does.
    explicit ChangeCounter(const char* containerName) : mContainerName(containerName) {}

    void Count() { ++mVersion; }
    uint32_t Version() const { return mVersion; }

    void RequireVersion(uint32_t version) const {
        if (version != mVersion) {
            throw std::logic_error(std::string(mContainerName) + " was modified, enumeration cannot continue.");
        }
    }

private:
    const char* mContainerName;
    uint32_t mVersion = 0;
};

/// A forward iterator whose next step throws `std::logic_error` once its container has changed.
template <typename Inner>
class CheckedIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using difference_type = std::ptrdiff_t;
    using reference = std::iter_reference_t<Inner>;
    using value_type = std::remove_cvref_t<reference>;
    using pointer = std::add_pointer_t<reference>;

    // Has no counter, so it must be assigned from a real iterator before it is stepped.
    CheckedIterator() = default;
    CheckedIterator(Inner position, const ChangeCounter& changes)
        : mPosition(position), mChanges(&changes), mVersion(changes.Version()) {}

    // Access does not check the version; only stepping does.
    reference operator*() const { return *mPosition; }
    pointer operator->() const { return &*mPosition; }
    bool operator==(const CheckedIterator& other) const { return mPosition == other.mPosition; }

    CheckedIterator& operator++() {
        // Must come before the step, since advancing an invalidated inner iterator is already
        // undefined.
        mChanges->RequireVersion(mVersion);
        ++mPosition;
        return *this;
    }

    CheckedIterator operator++(int) {
        const CheckedIterator before = *this;
        ++*this;
        return before;
    }

private:
    Inner mPosition{};
    const ChangeCounter* mChanges = nullptr;
    uint32_t mVersion = 0;
};

} // namespace KVCommon::Container
