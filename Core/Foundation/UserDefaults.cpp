/*
 * Implements the file-backed settings store and its error type. Reads go through
 * readDefaultsLeniently, which turns any read or parse failure into an empty object, and
 * storedDefaultValue, which also treats a stored null as unset. Every write funnels through
 * storeDefault into updateDefaults, which creates the folder, takes DefaultsWriteLock, reads the
 * current file strictly, applies one edit and replaces the file atomically. The lock is held from
 * before that read until after the write, so no other writer's change can slip between them. The
 * typed getters interpret the raw JSON value anew on each call.
 */
#include "Foundation/UserDefaults.h"

#include "Foundation/AppConfiguration.h"
#include "Foundation/FileDescriptor.h"
#include "Foundation/Files.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <cerrno>
#include <cmath>

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <system_error>

namespace korvessa {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Builds the UserDefaultsError message from its case, the file path and the lower-level detail;
// the trailing return covers a case value outside the enumerators.
std::string describeUserDefaultsError(UserDefaultsError::Case errorCase, const fs::path& file,
                                      const std::string& detail) {
    switch (errorCase) {
        case UserDefaultsError::Case::unreadable:
            return "The settings file " + file.string() + " cannot be read: " + detail;
        case UserDefaultsError::Case::malformed:
            return "The settings file " + file.string() + " is malformed and was left unchanged: " + detail;
        case UserDefaultsError::Case::writeFailed:
            return "The settings file " + file.string() + " cannot be written: " + detail;
    }
    return detail;
}

// The whole store as the file holds it now; empty when the file cannot be read as an object.
json readDefaultsLeniently(const fs::path& file) {
    std::string text;
    try {
        // A filesystem error from readFile makes the store read as empty rather than failing the
        // caller.
        text = readFile(file);
    } catch (const fs::filesystem_error&) {
        return json::object();
    }
    // Parsing without exceptions yields a discarded value for bad text; that value is not an
    // object, so it also reads as empty.
    json document = json::parse(text, nullptr, false);
    return document.is_object() ? document : json::object();
}

std::optional<json> storedDefaultValue(const fs::path& file, const std::string& key) {
    json document = readDefaultsLeniently(file);
    const auto found = document.find(key);
    // A stored null counts the same as a missing key.
    if (found == document.end() || found->is_null()) return std::nullopt;
    return std::move(*found);
}

// Holds an advisory lock on a file beside the store for one read-change-write, so writers
// in both programs (and in several threads) take turns. Readers need none: the store is
// replaced by rename, so they see the old or the new file whole.
class DefaultsWriteLock {
public:
    explicit DefaultsWriteLock(const fs::path& file) {
        // The lock file sits beside the store under a leading dot: for "user-defaults.json" it is
        // ".user-defaults.json.lock".
        const fs::path lockFile = file.parent_path() / ("." + file.filename().string() + ".lock");
        // O_CREAT lets the first writer make the file, and O_CLOEXEC keeps a child process from
        // inheriting the descriptor and, with it, the lock.
        fd_.reset(open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!fd_) fail(lockFile);
        // flock blocks until the lock is free; a signal that interrupts it gives EINTR, which is
        // retried rather than treated as a failure.
        while (flock(fd_.get(), LOCK_EX) != 0) {
            if (errno != EINTR) fail(lockFile);
        }
    }

private:
    [[noreturn]] static void fail(const fs::path& lockFile) {
        // errno is read here, so fail must be called straight after the failing call, before
        // anything else can change it.
        throw fs::filesystem_error("Cannot lock", lockFile, std::error_code(errno, std::generic_category()));
    }

    FileDescriptor fd_;  // closing it releases the lock
};

// Reads the store strictly under the write lock, lets `change` edit it, and writes it back
// when `change` reports an edit.
void updateDefaults(const fs::path& file, const std::function<bool(json&)>& change) {
    using Case = UserDefaultsError::Case;
    try {
        // The folder has to exist before the lock file can be created in it.
        fs::create_directories(file.parent_path());
    } catch (const fs::filesystem_error& error) {
        throw UserDefaultsError(Case::writeFailed, file, error.code().message());
    }
    // The lock is held in an optional so that its constructor's exception can be translated while
    // the lock itself lives until the function returns, covering the write.
    std::optional<DefaultsWriteLock> lock;
    try {
        lock.emplace(file);
    } catch (const fs::filesystem_error& error) {
        throw UserDefaultsError(Case::writeFailed, file, error.what());
    }

    json document = json::object();
    std::error_code existsError;
    // The error_code overload tells a missing file, which starts as an empty object, from one
    // whose existence cannot be checked, which is reported as unreadable.
    if (fs::exists(file, existsError)) {
        std::string text;
        try {
            text = readFile(file);
        } catch (const fs::filesystem_error& error) {
            throw UserDefaultsError(Case::unreadable, file, error.code().message());
        }
        // An empty file holds no settings, so writing over it loses nothing.
        if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
            try {
                // Unlike reads, parsing here is strict: a malformed file throws before the change
                // runs, so it is never overwritten.
                document = json::parse(text);
            } catch (const json::exception& error) {
                throw UserDefaultsError(Case::malformed, file, error.what());
            }
            if (!document.is_object()) throw UserDefaultsError(Case::malformed, file, "it does not hold a JSON object");
        }
    } else if (existsError) {
        throw UserDefaultsError(Case::unreadable, file, existsError.message());
    }

    // An edit that changes nothing leaves the file as it is; it is not even rewritten.
    if (!change(document)) return;

    std::string text;
    try {
        // nlohmann's dump throws when a stored string is not valid UTF-8, and that is reported as
        // a write failure.
        text = document.dump(2) + "\n";
    } catch (const json::exception& error) {
        throw UserDefaultsError(Case::writeFailed, file, error.what());
    }
    try {
        // Replacing the file whole lets readers without the lock see either the old or the new
        // content; the new file is readable and writable by its owner only.
        writeFileAtomically(file, text, fs::perms::owner_read | fs::perms::owner_write);
    } catch (const fs::filesystem_error& error) {
        throw UserDefaultsError(Case::writeFailed, file, error.code().message());
    }
}

void storeDefault(const fs::path& file, const std::string& key, json value) {
    updateDefaults(file, [&](json& document) {
        // erase returns the number of entries removed, so removing an absent key reports no edit
        // and nothing is written.
        if (value.is_null()) return document.erase(key) > 0;
        document[key] = std::move(value);
        return true;
    });
}

}  // namespace

UserDefaultsError::UserDefaultsError(Case errorCase, const fs::path& file, const std::string& detail)
    : KorvessaError(describeUserDefaultsError(errorCase, file, detail)), case_(errorCase), file_(file) {}

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) {}

UserDefaults& UserDefaults::standard() {
    // The first call builds the path, and every later call shares the same instance.
    static UserDefaults instance(AppConfiguration::applicationSupportURL() / "user-defaults.json");
    return instance;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    const std::optional<json> value = storedDefaultValue(file_, key);
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    // Any number is compared as a double: 0 and 0.0 give false, while 0.5 and -1 give true.
    if (value->is_number()) return value->get<double>() != 0.0;
    if (value->is_string()) {
        std::string text = value->get<std::string>();
        // The text is lowered byte by byte, so "YES" and "True" count as true while "on" does not.
        std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text == "true" || text == "yes" || text == "1";
    }
    return false;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    const std::optional<json> value = storedDefaultValue(file_, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<int64_t> UserDefaults::integerForKey(const std::string& key) const {
    const std::optional<json> value = storedDefaultValue(file_, key);
    if (!value) return std::nullopt;
    // nlohmann counts unsigned numbers as integers too, so they are left out here and
    // range-checked below.
    if (value->is_number_integer() && !value->is_number_unsigned()) return value->get<int64_t>();
    if (value->is_number_unsigned()) {
        const auto number = value->get<uint64_t>();
        // A value above the int64_t maximum, such as 2^63, reads as absent rather than wrapping.
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (value->is_number_float()) {
        const auto number = value->get<double>();
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        constexpr double kLimit = 9223372036854775808.0;
        // Only finite whole values in range convert: 42.0 gives 42, while 42.5 and 1e19 give
        // absent; -2^63 itself is accepted because it fits exactly.
        if (!std::isfinite(number) || std::trunc(number) != number || number >= kLimit || number < -kLimit) {
            return std::nullopt;
        }
        return static_cast<int64_t>(number);
    }
    return std::nullopt;
}

std::optional<double> UserDefaults::doubleForKey(const std::string& key) const {
    const std::optional<json> value = storedDefaultValue(file_, key);
    if (!value || !value->is_number()) return std::nullopt;
    // Integers are converted to double, so those beyond 2^53 may lose precision.
    return value->get<double>();
}

std::optional<json> UserDefaults::objectForKey(const std::string& key) const {
    return storedDefaultValue(file_, key);
}

void UserDefaults::set(const std::string& key, bool value) {
    storeDefault(file_, key, value);
}

void UserDefaults::set(const std::string& key, std::string_view value) {
    // The view is copied into an owned string before it becomes a JSON value.
    storeDefault(file_, key, std::string(value));
}

void UserDefaults::set(const std::string& key, double value) {
    // JSON has no NaN or infinity; nlohmann would write null, which reads as unset.
    if (!std::isfinite(value)) {
        throw UserDefaultsError(UserDefaultsError::Case::writeFailed, file_,
                                "the value of \"" + key + "\" is not a finite number");
    }
    storeDefault(file_, key, value);
}

void UserDefaults::setInteger(const std::string& key, int64_t value) {
    // Reached from the integral set() template once the value has been converted to int64_t.
    storeDefault(file_, key, value);
}

void UserDefaults::setObject(const std::string& key, const json& value) {
    // A null value removes the key, as removeObject does.
    storeDefault(file_, key, value);
}

void UserDefaults::removeObject(const std::string& key) {
    // Storing null takes the erase path in storeDefault, so removing an unset key causes no write.
    storeDefault(file_, key, nullptr);
}

}  // namespace korvessa
