#pragma once

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace Engine {

/// Stands in as the subscriber for code that is no `Object`: its subscriptions end when it does.
class Subscriber final : public Object {};

/// The bookkeeping that every `Event` shares. A copy has no subscriptions.
class EventBase {
public:
    /// Removes every handler of that subscriber.
    void Unsubscribe(const Object& subscriber);
    void Clear();
    bool IsSubscribed(const Object& subscriber) const;
    bool HasSubscribers() const;

protected:
    struct Entry {
        Object::AliveFlag subscriber;
        bool once = false;
        bool removed = false;

        bool IsLive() const { return !removed && *subscriber; }
    };

    EventBase() = default;
    EventBase(const EventBase&) {}
    EventBase& operator=(const EventBase&) { return *this; }
    ~EventBase() { Clear(); }

    void Add(std::shared_ptr<Entry> entry);
    void Dispatch(const std::function<void(Entry&)>& call) const;

private:
    using Entries = std::vector<std::shared_ptr<Entry>>;

    /// Replaced and never changed, so that a raise can go on over the list that it started with.
    std::shared_ptr<const Entries> mEntries;
};

/// Calls its handlers in subscription order. During a raise, a handler that is removed is no longer called, one that
/// is added waits for the next raise, and the event itself may be destroyed. An exception ends only its handler, and
/// is logged. A subscription ends with its subscriber. Main thread only.
template <class... Args>
class Event final : public EventBase {
public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(const Object& subscriber, Handler handler) { Add(subscriber, std::move(handler), false); }

    /// Subscribes a member function, which takes either the event's arguments or none.
    template <class T, class Method>
    requires std::is_member_function_pointer_v<Method>
    void Subscribe(T& subscriber, Method method) {
        Subscribe(subscriber, Handler([&subscriber, method]([[maybe_unused]] Args... arguments) {
                      if constexpr (std::is_invocable_v<Method, T&, Args...>) {
                          (subscriber.*method)(arguments...);
                      } else {
                          (subscriber.*method)();
                      }
                  }));
    }

    /// The handler is removed just before its first call.
    void SubscribeOnce(const Object& subscriber, Handler handler) { Add(subscriber, std::move(handler), true); }

    void Raise(Args... arguments) const {
        const auto call = [&](Entry& entry) { static_cast<TypedEntry&>(entry).handler(arguments...); };
        Dispatch(std::cref(call));
    }

private:
    struct TypedEntry : Entry {
        Handler handler;
    };

    void Add(const Object& subscriber, Handler handler, bool once) {
        EventBase::Add(std::make_shared<TypedEntry>(TypedEntry{{subscriber.GetAliveFlag(), once}, std::move(handler)}));
    }
};

} // namespace Engine
