#pragma once

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class TextLabel;
}

namespace Brickvale {

/// Shows the log on a text label, for a device without a console. Every line still reaches the handler that was
/// installed before. Place it on a node with a `TextLabel`, or set `display`.
class KVDebugLog final : public Engine::Component {
public:
    /// Stands in front of the engine's log handler from its construction until `Reset`. Lines may come from any
    /// thread; the label changes only in `Flush`, on the main thread.
    class MyUILogHandler {
    public:
        explicit MyUILogHandler(Engine::Ref<Engine::TextLabel> display);
        MyUILogHandler(const MyUILogHandler&) = delete;
        /// Resets, unless that was done.
        ~MyUILogHandler();

        /// Notes the line for the label and passes it on.
        void LogFormat(Engine::Log::Level level, std::string_view message);
        /// Passes an exception's report on, but keeps it off the label.
        void LogException(Engine::Log::Level level, std::string_view message);
        /// Puts the previous handler back and logs "KVLog reset", which only that handler sees. From then on nothing is
        /// noted. A handler installed after this one that still calls it reaches the previous one.
        void Reset();

        /// Appends the lines noted since the last call to the label, which keeps the last `maxLength` characters.
        void Flush();

        /// Characters, not bytes: a character is never cut in two.
        int32_t maxLength = 1024;
        Engine::Ref<Engine::TextLabel> display;

        /// The lines since the last `Flush`, in order.
        std::vector<std::string> DeferredLogs() const;

    private:
        /// Outlives the handler, as long as the engine or a later handler holds on to the forwarding function.
        struct Shared {
            std::mutex lock;
            std::vector<std::string> deferredLogs;
            Engine::Log::Handler m_DefaultLogHandler;
            bool reset = false;
        };

        std::shared_ptr<Shared> mShared = std::make_shared<Shared>();
    };

    Engine::Ref<Engine::TextLabel> display;
    std::unique_ptr<MyUILogHandler> myLogHandler;

    /// Writes the text to the log, and so to every console.
    static void Log(std::string_view text);

protected:
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroy() override;
};

} // namespace Brickvale
