/*
 * Locates, reads, validates and writes the configuration file as JSON. load first runs the layout
 * migration, then reads the file through readExisting, which turns read failures and JSON failures
 * into ConfigurationError. It then moves any token found in the file into the secret store and
 * rewrites the file without it. save refuses to overwrite a file that exists but cannot be read or
 * decoded; otherwise it writes the encoded record atomically after creating its folder. decode and
 * encode hold the key names, so a new field needs both.
 */
#include "Foundation/AppConfiguration.h"

#include "Foundation/Files.h"
#include "Foundation/KeychainManager.h"
#include "Foundation/Locations.h"
#include "Foundation/PrettyJSON.h"

#include <nlohmann/json.hpp>

namespace korvessa {

namespace fs = std::filesystem;
using nlohmann::json;

// Function-local statics are built on the first call, with thread-safe initialisation, and then
// return the same reference for the life of the process.
const fs::path& AppConfiguration::applicationSupportURL() {
    static const fs::path url = Locations::dataHome() / "Korvessa";
    return url;
}

// Nested inside the application-support folder; migrateAppSupportIfNeeded moves files from the
// outer folder into this one.
const fs::path& AppConfiguration::configDirectoryURL() {
    static const fs::path url = applicationSupportURL() / "korvesa";
    return url;
}

const fs::path& AppConfiguration::configFileURL() {
    static const fs::path url = configDirectoryURL() / "config.json";
    return url;
}

namespace {

// Builds the message passed to KorvessaError. The final return runs only for a Case value outside
// the three named ones, and then gives the bare detail.
std::string describe(ConfigurationError::Case errorCase, const fs::path& file, const std::string& detail) {
    switch (errorCase) {
        case ConfigurationError::Case::unreadable:
            return "The configuration file " + file.string() + " cannot be read: " + detail;
        case ConfigurationError::Case::malformed:
            return "The configuration file " + file.string() + " is malformed: " + detail;
        case ConfigurationError::Case::writeFailed:
            return "The configuration file " + file.string() + " cannot be written: " + detail;
    }
    return detail;
}

// Strict reading: a present key of the wrong type fails; a missing or null key is absent.
template <typename T>
std::optional<T> optionalField(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    // get<T> throws json::type_error on a type mismatch, such as a number where text is expected;
    // readExisting reports that as a malformed file.
    return found->get<T>();
}

// Unlike optionalField, a null or missing key fails here, as does any value that is not text.
std::string requiredText(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        throw json::other_error::create(501, std::string("a path mapping needs the text \"") + key + "\"", &object);
    }
    return found->get<std::string>();
}

AppConfiguration::PathMapping decodeMapping(const json& object) {
    // A mapping without serverName is one of the global mappings used by the path translation
    // passes.
    if (!object.is_object()) throw json::type_error::create(302, "a path mapping must be an object", &object);
    return {requiredText(object, "serverPath"), requiredText(object, "localPath"),
            optionalField<std::string>(object, "serverName")};
}

// Parse errors from json::parse and every type error thrown below derive from json::exception, so
// readExisting reports all of them as malformed.
AppConfiguration decode(const std::string& text) {
    const json document = json::parse(text);
    if (!document.is_object()) throw json::type_error::create(302, "the configuration must be a JSON object", &document);

    AppConfiguration configuration;
    configuration.plexToken = optionalField<std::string>(document, "plexToken");
    configuration.defaultServerName = optionalField<std::string>(document, "defaultServerName");
    // Read as raw JSON first so a value that is not a list gets its own message; each element is
    // then checked by decodeMapping, and one bad element fails the whole file.
    if (const auto mappings = optionalField<json>(document, "pathMappings")) {
        if (!mappings->is_array()) throw json::type_error::create(302, "\"pathMappings\" must be a list", &*mappings);
        std::vector<AppConfiguration::PathMapping> decoded;
        for (const json& mapping : *mappings) decoded.push_back(decodeMapping(mapping));
        // An empty list stays present rather than absent, so encode writes it back as an empty
        // list.
        configuration.pathMappings = std::move(decoded);
    }
    configuration.disabledServerIds = optionalField<std::vector<std::string>>(document, "disabledServerIds");
    configuration.primaryLibraryLocations =
        optionalField<std::map<std::string, std::string>>(document, "primaryLibraryLocations");
    configuration.backupLocation = optionalField<std::string>(document, "backupLocation");
    // Checked by hand because get<int64_t> would also accept a floating-point number such as 2.5
    // and truncate it; this check rejects it instead.
    if (const auto count = optionalField<json>(document, "backupRetentionCount")) {
        if (!count->is_number_integer()) {
            throw json::type_error::create(302, "\"backupRetentionCount\" must be an integer", &*count);
        }
        configuration.backupRetentionCount = count->get<int64_t>();
    }
    return configuration;
}

// Keys come out sorted (json objects are ordered maps); absent fields and the token are left out.
std::string encode(const AppConfiguration& configuration) {
    // Each optional field is written only when present, so an absent field stays absent across a
    // save and reload.
    json document = json::object();
    if (configuration.defaultServerName) document["defaultServerName"] = *configuration.defaultServerName;
    if (configuration.pathMappings) {
        json mappings = json::array();
        for (const auto& mapping : *configuration.pathMappings) {
            json entry = {{"serverPath", mapping.serverPath}, {"localPath", mapping.localPath}};
            if (mapping.serverName) entry["serverName"] = *mapping.serverName;
            mappings.push_back(std::move(entry));
        }
        document["pathMappings"] = std::move(mappings);
    }
    if (configuration.disabledServerIds) document["disabledServerIds"] = *configuration.disabledServerIds;
    if (configuration.primaryLibraryLocations) {
        document["primaryLibraryLocations"] = *configuration.primaryLibraryLocations;
    }
    if (configuration.backupLocation) document["backupLocation"] = *configuration.backupLocation;
    if (configuration.backupRetentionCount) document["backupRetentionCount"] = *configuration.backupRetentionCount;
    return prettyJSON(document);
}

// Reads and decodes the file at `url`, which must exist.
AppConfiguration readExisting(const fs::path& url) {
    // Reading and decoding are caught separately so the error names the right case: a
    // filesystem_error becomes unreadable with the OS message, and a json::exception becomes
    // malformed.
    std::string text;
    try {
        text = readFile(url);
    } catch (const fs::filesystem_error& error) {
        throw ConfigurationError(ConfigurationError::Case::unreadable, url, error.code().message());
    }
    try {
        return decode(text);
    } catch (const json::exception& error) {
        throw ConfigurationError(ConfigurationError::Case::malformed, url, error.what());
    }
}

}  // namespace

// The case and the file are kept beside the message for callers that need more than its text.
ConfigurationError::ConfigurationError(Case errorCase, const fs::path& file, const std::string& detail)
    : KorvessaError(describe(errorCase, file, detail)), case_(errorCase), file_(file) {}

// The migration runs first, so a configuration still in the older folder is in place before url is
// checked when url is configFileURL().
AppConfiguration AppConfiguration::load(const fs::path& url) {
    migrateAppSupportIfNeeded();

    std::error_code error;
    // fs::exists with an error code does not throw; a failed check reads as false, and the empty
    // configuration is used.
    AppConfiguration configuration = fs::exists(url, error) ? readExisting(url) : AppConfiguration{};

    // An empty token is neither moved to the secret store nor stripped from the file.
    if (configuration.plexToken && !configuration.plexToken->empty()) {
        (void)KeychainManager::savePlexToken(*configuration.plexToken);
        // A copy is saved so that the record returned to the caller is not changed by the reset.
        AppConfiguration withoutToken = configuration;
        withoutToken.plexToken.reset();
        try {
            withoutToken.save(url);
        } catch (const KorvessaError&) {
            // The token stays in the file and moves again at the next load.
        }
    }
    // Whatever the file held, the returned token is what KeychainManager::loadPlexToken gives.
    configuration.plexToken = KeychainManager::loadPlexToken();
    return configuration;
}

// The existing file is decoded before anything is written, and an unreadable file is refused as
// well, since readExisting throws for both cases.
void AppConfiguration::save(const fs::path& url) const {
    std::error_code error;
    if (fs::exists(url, error)) {
        try {
            (void)readExisting(url);
        } catch (const ConfigurationError& existing) {
            throw ConfigurationError(ConfigurationError::Case::writeFailed, url,
                                     "the file on disk is not a valid configuration and is kept as it is; "
                                     "fix or remove it first (" + existing.message() + ")");
        }
    }
    try {
        // create_directories makes the folder on the first save. Only filesystem_error is
        // translated here; other exceptions pass through unchanged.
        fs::create_directories(url.parent_path());
        writeFileAtomically(url, encode(*this));
    } catch (const fs::filesystem_error& failure) {
        throw ConfigurationError(ConfigurationError::Case::writeFailed, url, failure.code().message());
    }
}

// optional's == with a string is true only when a name is present and equal, so a mapping or
// default without a name never matches.
void AppConfiguration::renameServer(const std::string& oldName, const std::string& newName) {
    if (pathMappings) {
        for (auto& mapping : *pathMappings) {
            if (mapping.serverName == oldName) mapping.serverName = newName;
        }
    }
    if (defaultServerName == oldName) defaultServerName = newName;
    try {
        // Always saves to configFileURL(), not to a path that was given to load.
        save(configFileURL());
    } catch (const KorvessaError&) {
        // The in-memory record keeps the new name; the next successful save records it.
    }
}

}  // namespace korvessa
