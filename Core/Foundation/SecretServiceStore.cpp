/*
 * Keeps byte values in the Secret Service through libsecret's synchronous password calls. Each
 * method passes the shared schema and the "service" and "account" attribute pairs, ended by
 * nullptr, and treats a null result or a set GError as absent or false. GErrorSlot and
 * SecretValuePtr own the GLib objects they receive and free them when the call's scope ends.
 */
#include "Foundation/SecretServiceStore.h"

#include <libsecret/secret.h>

#include <memory>
#include <utility>

namespace korvessa {

namespace {

// Receives a GError from a GLib call and frees it.
class GErrorSlot {
public:
    GErrorSlot() noexcept = default;
    GErrorSlot(const GErrorSlot&) = delete;
    GErrorSlot& operator=(const GErrorSlot&) = delete;
    GErrorSlot(GErrorSlot&&) = delete;
    GErrorSlot& operator=(GErrorSlot&&) = delete;
    // Frees the error only when libsecret set one.
    ~GErrorSlot() {
        if (error_ != nullptr) g_error_free(error_);
    }

    // Passed to libsecret as the GError** out-parameter, which starts as nullptr.
    [[nodiscard]] GError** out() noexcept { return &error_; }
    [[nodiscard]] bool isSet() const noexcept { return error_ != nullptr; }

private:
    GError* error_ = nullptr;
};

struct SecretValueUnref {
    void operator()(SecretValue* value) const noexcept { secret_value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;

// Items are matched by their two attributes alone, not by the schema name libsecret also
// records, so an item of this service and account is found whoever stored it.
const SecretSchema* secretStoreSchema() {
    // Built once on first use; the lambda fills only the name, flags and two attributes, leaving
    // the remaining attribute slots zeroed.
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "com.brellwick.Korvessa.GenericPassword";
        made.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        made.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

}  // namespace

SecretServiceStore::SecretServiceStore(std::string service) : service_(std::move(service)) {}

std::optional<std::string> SecretServiceStore::lookup(const std::string& account) const {
    GErrorSlot error;
    // The attribute list is variadic name/value pairs and must end with nullptr.
    const SecretValuePtr value(secret_password_lookup_binary_sync(
        secretStoreSchema(), nullptr, error.out(), "service", service_.c_str(), "account", account.c_str(), nullptr));
    // Either a null value or a set error counts as no value.
    if (!value || error.isSet()) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    // A value without bytes is returned as an empty string, not as absent.
    if (bytes == nullptr) return std::string();
    return std::string(bytes, length);
}

bool SecretServiceStore::store(const std::string& account, std::string_view value) const {
    const SecretValuePtr secret(
        secret_value_new(value.empty() ? "" : value.data(), static_cast<gssize>(value.size()), "text/plain"));
    if (!secret) return false;
    // For account "alice" and service "tokens" the label is "alice (tokens)".
    const std::string label = account + " (" + service_ + ")";
    GErrorSlot error;
    const gboolean stored = secret_password_store_binary_sync(
        secretStoreSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.get(), nullptr, error.out(), "service",
        service_.c_str(), "account", account.c_str(), nullptr);
    // Stored only when libsecret returned TRUE and also set no error.
    return stored != FALSE && !error.isSet();
}

bool SecretServiceStore::remove(const std::string& account) const {
    GErrorSlot error;
    // FALSE without an error means nothing matched: the item is gone all the same.
    (void)secret_password_clear_sync(secretStoreSchema(), nullptr, error.out(), "service", service_.c_str(), "account",
                                     account.c_str(), nullptr);
    return !error.isSet();
}

}  // namespace korvessa
