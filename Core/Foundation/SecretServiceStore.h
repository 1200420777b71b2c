#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvessa {

// Generic-password items of the freedesktop Secret Service (through libsecret), each found
// by two attributes: "service" and "account". Values are kept as bytes, exactly as given.
// Every call is synchronous and may be made from any thread. When no Secret Service
// answers (no session bus, no service on it, a locked or refused store), lookups are
// absent and changes fail; nothing throws.
class SecretServiceStore {
public:
    explicit SecretServiceStore(std::string service);

    [[nodiscard]] const std::string& service() const noexcept { return service_; }

    // The value of the item of this service and `account`, or absent when there is none
    // or the store cannot be read.
    [[nodiscard]] std::optional<std::string> lookup(const std::string& account) const;

    // Adds the item to the default collection (the store itself replaces an item with the
    // same attributes); true when it was stored.
    [[nodiscard]] bool store(const std::string& account, std::string_view value) const;

    // Deletes every item of this service and `account`; true when none is left, so a
    // missing item counts as deleted.
    [[nodiscard]] bool remove(const std::string& account) const;

private:
    std::string service_;
};

}  // namespace korvessa
