#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Engine {

/// Small secrets that the desktop keeps for the user and unlocks with their login, each under a name of ours. One
/// thread at a time.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    /// The desktop's secret service, or null when none runs on the session bus. May wait for the bus.
    static std::unique_ptr<SecretStore> Desktop();

    /// Nothing when none is stored under the name. Throws `SystemError` when the store fails.
    virtual std::optional<std::string> Lookup(const std::string& name) = 0;
    /// Replaces what the name held. `label` is what the desktop shows. Throws `SystemError`.
    virtual void Store(const std::string& name, const std::string& label, const std::string& secret) = 0;
};

} // namespace Engine
