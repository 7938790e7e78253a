/*
 * Keeps an event's subscriptions so that handlers may change them during a raise. Removal only
 * marks an entry, which a running Dispatch checks before each call; adding builds a new list and
 * leaves the old one to the raise that holds it.
 */
#include "engine/core/Event.h"

#include <algorithm>

namespace Engine {

void EventBase::Unsubscribe(const Object& subscriber) {
    if (!mEntries) {
        return;
    }
    const Object::AliveFlag flag = subscriber.GetAliveFlag();
    for (const auto& entry : *mEntries) {
        entry->removed |= entry->subscriber == flag;
    }
}

void EventBase::Clear() {
    if (const auto entries = std::move(mEntries)) {
        for (const auto& entry : *entries) {
            entry->removed = true;
        }
    }
}

bool EventBase::IsSubscribed(const Object& subscriber) const {
    const Object::AliveFlag flag = subscriber.GetAliveFlag();
    return mEntries && std::ranges::any_of(
                           *mEntries, [&](const auto& entry) { return entry->IsLive() && entry->subscriber == flag; });
}

bool EventBase::HasSubscribers() const {
    return mEntries && std::ranges::any_of(*mEntries, &Entry::IsLive);
}

void EventBase::Add(std::shared_ptr<Entry> entry) {
    auto entries = std::make_shared<Entries>();
    if (mEntries) {
        // Dead entries are dropped here, so they stay in the list until the next subscription.
        std::ranges::copy_if(*mEntries, std::back_inserter(*entries), &Entry::IsLive);
    }
    entries->push_back(std::move(entry));
    mEntries = std::move(entries);
}

void EventBase::Dispatch(const std::function<void(Entry&)>& call) const {
    // This share keeps the list alive if a handler destroys the event.
    const std::shared_ptr<const Entries> entries = mEntries;
    if (!entries) {
        return;
    }
    for (const auto& entry : *entries) {
        if (entry->IsLive()) {
            // Marked before the call, so a handler that raises the same event again is not called
            // twice.
            entry->removed = entry->once;
            Guarded("an event handler", [&] { call(*entry); });
        }
    }
}

} // namespace Engine
