#pragma once

#include <coroutine>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>

namespace KVCommon {

/// One pass over the values that a coroutine yields, and its own input iterator.
/// An exception in the coroutine reaches whoever pulled the next value.
template <typename T>
class Generator {
public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;

    struct promise_type {
        const T* current = nullptr;

        Generator get_return_object() { return Generator(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(const T& value) noexcept {
            current = std::addressof(value);
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() { throw; }
    };

    Generator(Generator&& other) noexcept : mHandle(std::exchange(other.mHandle, {})) {}
    Generator& operator=(Generator&& other) noexcept {
        std::swap(mHandle, other.mHandle);
        return *this;
    }
    ~Generator() {
        if (mHandle) {
            mHandle.destroy();
        }
    }

    const T& operator*() const { return *mHandle.promise().current; }
    Generator& operator++() {
        mHandle.resume();
        return *this;
    }
    void operator++(int) { mHandle.resume(); }
    bool operator==(std::default_sentinel_t) const { return mHandle.done(); }

private:
    using Handle = std::coroutine_handle<promise_type>;

    explicit Generator(Handle handle) : mHandle(handle) {}

    Handle mHandle;
};

/// A lazy range: values are made as they are pulled, and every loop over it starts from the beginning.
/// It must outlive its iterators, since a coroutine lambda reads its captures from here.
template <typename T>
class Sequence {
public:
    explicit Sequence(std::function<Generator<T>()> start) : mStart(std::move(start)) {}

    Generator<T> begin() const {
        Generator<T> pass = mStart();
        ++pass;
        return pass;
    }

    std::default_sentinel_t end() const { return {}; }

private:
    std::function<Generator<T>()> mStart;
};

} // namespace KVCommon
