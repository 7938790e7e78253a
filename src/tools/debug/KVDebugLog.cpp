/*
 * Copies log lines to a text label while passing them on to the log handler that was installed
 * before. A line is noted under a lock on the thread that logs it and waits until the late update
 * calls `Flush`. The forwarding function and the handler object share their state through a shared
 * pointer, so the function stays usable after the object is gone.
 */
#include "tools/debug/KVDebugLog.h"

#include "engine/core/Node.h"
#include "engine/core/Text.h"
#include "engine/text/TextLabel.h"

#include <utility>

using namespace Engine;

namespace Brickvale {

namespace {

/// The last `count` characters of the text.
std::string_view Suffix(std::string_view text, size_t count) {
    const size_t length = Text::CharacterCount(text);
    // Kept at 0 for a text that already fits, since the unsigned difference would wrap. With 5
    // characters and a count of 3, two are taken off the front.
    size_t excess = length > count ? length - count : 0;
    while (excess-- > 0) {
        Text::TakeCharacter(text);
    }
    return text;
}

void Forward(const Engine::Log::Handler& handler, Engine::Log::Level level, std::string_view message) {
    if (handler) {
        handler(level, message);
    } else {
        Engine::Log::WriteToConsole(level, message);
    }
}

} // namespace

KVDebugLog::MyUILogHandler::MyUILogHandler(Ref<TextLabel> display) : display(std::move(display)) {
    const std::shared_ptr<Shared> shared = mShared;
    // In one step, since the new handler may be called for at once on another thread.
    Engine::Log::WrapHandler([&shared](Engine::Log::Handler replaced) {
        {
            const std::scoped_lock lock(shared->lock);
            shared->m_DefaultLogHandler = std::move(replaced);
        }
        return [shared](Engine::Log::Level level, std::string_view message) {
            Engine::Log::Handler previous;
            {
                // The lock covers only the noting and the copying of the handler. `Forward` runs
                // after its release, because a handler that logs again would come back here, and
                // `std::mutex` can't be locked twice by one thread.
                const std::scoped_lock lock(shared->lock);
                if (!shared->reset && !Engine::Log::IsWritingException()) {
                    shared->deferredLogs.emplace_back(message);
                }
                previous = shared->m_DefaultLogHandler;
            }
            Forward(previous, level, message);
        };
    });
}

KVDebugLog::MyUILogHandler::~MyUILogHandler() {
    Reset();
}

void KVDebugLog::MyUILogHandler::LogFormat(Engine::Log::Level level, std::string_view message) {
    Engine::Log::Write(level, message);
}

void KVDebugLog::MyUILogHandler::LogException(Engine::Log::Level level, std::string_view message) {
    Engine::Log::Handler previous;
    {
        const std::scoped_lock lock(mShared->lock);
        previous = mShared->m_DefaultLogHandler;
    }
    Forward(previous, level, message);
}

void KVDebugLog::MyUILogHandler::Reset() {
    Engine::Log::Handler previous;
    {
        const std::scoped_lock lock(mShared->lock);
        // Only the first call goes on, so the destructor may follow an explicit `Reset` without
        // replacing the handler again.
        if (std::exchange(mShared->reset, true)) {
            return;
        }
        mShared->deferredLogs.clear();
        // Copied, not moved: a later handler may still call the forwarding function, which needs
        // this one.
        previous = mShared->m_DefaultLogHandler;
    }
    Engine::Log::SetHandler(std::move(previous));
    Engine::Log::Info("KVLog reset");
}

void KVDebugLog::MyUILogHandler::Flush() {
    const std::scoped_lock lock(mShared->lock);
    if (display) {
        const size_t kept = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
        for (const std::string& line : mShared->deferredLogs) {
            // A string of its own, because `Suffix` returns a view into it that must stay valid
            // during the assignment to the label.
            const std::string text = display->text + line + "\n";
            display->text = Suffix(text, kept);
        }
    }
    // Cleared without a label too, or the list would grow for as long as lines are logged.
    mShared->deferredLogs.clear();
}

std::vector<std::string> KVDebugLog::MyUILogHandler::DeferredLogs() const {
    const std::scoped_lock lock(mShared->lock);
    return mShared->deferredLogs;
}

void KVDebugLog::Log(std::string_view text) {
    // The text goes in as an argument, so braces in it are not read as placeholders.
    Engine::Log::Info("{}", text);
}

void KVDebugLog::OnStart() {
    if (!display) {
        display = GetNode().GetComponent<TextLabel>();
    }
    myLogHandler = std::make_unique<MyUILogHandler>(display);
    Log("Start");
}

void KVDebugLog::OnLateUpdate() {
    if (myLogHandler) {
        myLogHandler->Flush();
    }
}

void KVDebugLog::OnDestroy() {
    myLogHandler.reset();
}

} // namespace Brickvale
