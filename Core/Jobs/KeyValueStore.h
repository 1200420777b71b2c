#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvessa {

// The narrow view of the user defaults that the job model reads, so it does not depend on
// how the defaults are kept.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // The bytes of the data value under `key`; absent when the key is missing or holds
    // another kind of value.
    [[nodiscard]] virtual std::optional<std::string> data(std::string_view key) const = 0;

protected:
    KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = default;
    KeyValueStore& operator=(const KeyValueStore&) = default;
    KeyValueStore(KeyValueStore&&) = default;
    KeyValueStore& operator=(KeyValueStore&&) = default;
};

}  // namespace korvessa
