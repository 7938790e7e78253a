#pragma once

#include "foundation/containers/ChangeCounter.h"

#include <stdexcept>
#include <vector>

namespace KVCommon::Container {

/// A fixed number of instances, made up front and lent out. Walking the pool visits the lent ones in slot order.
template <typename T>
class InstancesPool {
    class LentCursor;

public:
    using Iterator = CheckedIterator<LentCursor>;

    explicit InstancesPool(size_t capacity) : mSlots(capacity) {}
    InstancesPool(const InstancesPool&) = delete;
    InstancesPool& operator=(const InstancesPool&) = delete;

    int Capacity() const { return static_cast<int>(mSlots.size()); }

    /// The slot's instance while it is lent, else null. Throws `std::out_of_range`.
    T* operator[](int index) {
        Slot& slot = mSlots.at(index);
        return slot.lent ? &slot.instance : nullptr;
    }

    /// Lends the lowest free slot. When there is none, all callers share one spare instance: it never allocates.
    T& New() {
        mChanges.Count();
        for (Slot& slot : mSlots) {
            if (!slot.lent) {
                slot.lent = true;
                return slot.instance;
            }
        }
        return mSpare;
    }

    /// Takes back what `New` returned. Throws `std::invalid_argument` for anything that is not lent.
    void Delete(const T& instance) {
        mChanges.Count();
        if (&instance == &mSpare) {
            return;
        }
        for (Slot& slot : mSlots) {
            if (slot.lent && &slot.instance == &instance) {
                slot.lent = false;
                return;
            }
        }
        throw std::invalid_argument("Instance not found.");
    }

    Iterator begin() { return {LentCursor(mSlots.data(), SlotsEnd()), mChanges}; }
    Iterator end() { return {LentCursor(SlotsEnd(), SlotsEnd()), mChanges}; }

private:
    struct Slot {
        T instance{};
        bool lent = false;
    };

    class LentCursor {
    public:
        LentCursor() = default;
        LentCursor(Slot* slot, Slot* end) : mSlot(slot), mEnd(end) { SkipFree(); }

        T& operator*() const { return mSlot->instance; }
        bool operator==(const LentCursor&) const = default;

        void operator++() {
            ++mSlot;
            SkipFree();
        }

    private:
        void SkipFree() {
            while (mSlot != mEnd && !mSlot->lent) {
                ++mSlot;
            }
        }

        Slot* mSlot = nullptr;
        Slot* mEnd = nullptr;
    };

    Slot* SlotsEnd() { return mSlots.data() + mSlots.size(); }

    T mSpare{};
    std::vector<Slot> mSlots;
    ChangeCounter mChanges{"InstancesPool"};
};

} // namespace KVCommon::Container
