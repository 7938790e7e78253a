/*
 * Keeps named secrets in the desktop's secret service through libsecret's blocking calls.
 * Desktop() hands out a store once the service has opened a session on the bus; until then a
 * failure means a null store, and afterwards it reaches the caller as a SystemError. Lookup and
 * Store share one schema and one attribute, so what is stored under a name is found by that name.
 */
#include "engine/secrets/SecretStore.h"

#include "engine/core/Error.h"

#include <fmt/format.h>
#include <libsecret/secret.h>

namespace Engine {
namespace {

constexpr const char* kNameAttribute = "name";

const SecretSchema* Schema() {
    // `made{}` zeroes the rest of the attribute array, and the first entry without a name ends the
    // list for libsecret.
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "org.brickvale.Secret";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {kNameAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

/// Takes over the error, and throws when there is one.
void ThrowIfFailed(GError* error, const char* doing) {
    if (error) {
        // The text belongs to the error, so it is copied before the error is freed.
        const std::string message = error->message;
        g_error_free(error);
        throw SystemError(fmt::format("The desktop's secret service failed to {}: {}", doing, message));
    }
}

class DesktopSecretStore final : public SecretStore {
public:
    // Takes over the caller's reference to the service, which the destructor gives back.
    explicit DesktopSecretStore(SecretService* service) : mService(service) {}
    ~DesktopSecretStore() override { g_object_unref(mService); }

    std::optional<std::string> Lookup(const std::string& name) override {
        GError* error = nullptr;
        // The attributes are a variable argument list of names and values, which the last null
        // ends.
        gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, kNameAttribute, name.c_str(), nullptr);
        ThrowIfFailed(error, "look up a secret");
        if (!secret) {
            return std::nullopt;
        }
        std::string found = secret;
        secret_password_free(secret);
        return found;
    }

    void Store(const std::string& name, const std::string& label, const std::string& secret) override {
        GError* error = nullptr;
        // The label is not among the attributes, so storing a name again under another label still
        // replaces the item.
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error,
                                   kNameAttribute, name.c_str(), nullptr);
        ThrowIfFailed(error, "store a secret");
    }

private:
    SecretService* mService;
};

} // namespace

std::unique_ptr<SecretStore> SecretStore::Desktop() {
    // Without a session bus, GLib would try to start one.
    if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) {
        return nullptr;
    }
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (error) {
        g_error_free(error);
        return nullptr;
    }
    // The bus answers for a service that is not there only when it is first asked.
    GError* probe = nullptr;
    if (!secret_service_ensure_session_sync(service, nullptr, &probe)) {
        g_clear_error(&probe);
        g_object_unref(service);
        return nullptr;
    }
    return std::make_unique<DesktopSecretStore>(service);
}

} // namespace Engine
