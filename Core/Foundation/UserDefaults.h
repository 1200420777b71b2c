#pragma once

#include "Foundation/KorvessaError.h"

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvessa {

// The user's small settings ("enableTelemetry", "subtitleOutputDir", ...): one JSON object
// in a file that both programs read and write with the same keys.
//
// The store keeps nothing in memory: every read reads the file again, since the other
// program may have changed it, and every write reads, changes and replaces the file whole
// (atomically, under an advisory lock that both programs take), so neither program undoes
// the other's change. Reads never fail: a missing, unreadable or malformed file reads as
// empty. Writes throw UserDefaultsError, and never replace a malformed file, which may hold
// settings the user still wants. An instance may be used from any thread.
class UserDefaults {
public:
    // The store over `file`; its folder is created by the first write.
    explicit UserDefaults(std::filesystem::path file);

    // The application's store: "user-defaults.json" in the application-support folder.
    [[nodiscard]] static UserDefaults& standard();

    [[nodiscard]] const std::filesystem::path& fileURL() const noexcept { return file_; }

    // True for a stored true, a non-zero number, or the text "true", "yes" or "1" in any
    // case; false for anything else, including a key that is not set.
    [[nodiscard]] bool boolForKey(const std::string& key) const;
    // Absent when the key is not set or holds a value of another kind.
    [[nodiscard]] std::optional<std::string> stringForKey(const std::string& key) const;
    // A whole number; a real number with no fraction counts. Absent otherwise.
    [[nodiscard]] std::optional<int64_t> integerForKey(const std::string& key) const;
    // Any number. Absent otherwise.
    [[nodiscard]] std::optional<double> doubleForKey(const std::string& key) const;
    // The stored JSON value itself, for keys that hold lists or objects.
    [[nodiscard]] std::optional<nlohmann::json> objectForKey(const std::string& key) const;

    void set(const std::string& key, bool value);
    void set(const std::string& key, std::string_view value);
    void set(const std::string& key, const char* value) { set(key, std::string_view(value)); }
    void set(const std::string& key, const std::string& value) { set(key, std::string_view(value)); }
    void set(const std::string& key, double value);
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool>) void set(const std::string& key, Integer value) {
        setInteger(key, static_cast<int64_t>(value));
    }
    // Stores any JSON value (a list, an object); null removes the key.
    void setObject(const std::string& key, const nlohmann::json& value);
    // Removes the key; nothing is written when it was not set.
    void removeObject(const std::string& key);

private:
    void setInteger(const std::string& key, int64_t value);

    std::filesystem::path file_;
};

class UserDefaultsError : public KorvessaError {
public:
    enum class Case { unreadable, malformed, writeFailed };

    UserDefaultsError(Case errorCase, const std::filesystem::path& file, const std::string& detail);

    [[nodiscard]] Case errorCase() const noexcept { return case_; }
    [[nodiscard]] const std::filesystem::path& file() const noexcept { return file_; }

private:
    Case case_;
    std::filesystem::path file_;
};

}  // namespace korvessa
