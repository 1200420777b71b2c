/*
 * Writes metadata edits, field locks and per-item preferences to one server item, with recovery
 * when the server refuses. updateMetadata sends the whole edit as query items of one PUT. When
 * that address grows too long, it sends the summary separately through updateSummary. After a 400
 * it refreshes the item, waits and tries once more. updateItemPreferences drops empty preferences
 * and sends the rest through putItemPreferences. After a 400 it splits explicit values from
 * default resets, retries after a refresh with timed pauses, and reports the keys still not
 * applied. The public overloads turn recovery on, and the inner calls run with it off so the
 * recursion goes one level deep.
 */
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"
#include "PlexAPI/PreferenceMap.h"

#include <algorithm>
#include <array>
#include <iostream>

namespace korvessa::PlexAPI {

using namespace ClientFrame;
using namespace std::chrono_literals;

namespace {

// Longer addresses are refused by servers and proxies alike; the summary is what makes them long.
constexpr std::size_t kLongestEditAddress = 8000;
// The pause between the metadata refresh and the single retry of a refused edit.
constexpr std::chrono::milliseconds kRetryAfterRefresh = 2s;
// The waits before the three attempts of the preference self-healing.
constexpr std::array<std::chrono::milliseconds, 3> kSelfHealingWaits{5s, 5s, 10s};

std::string editPath(const std::string& ratingKey) {
    return "/library/metadata/" + serverSegment(ratingKey);
}

// Self-healing reports its progress on standard output, as the import jobs' console shows it.
void printProgress(const std::string& line) {
    std::cout << "    Self-healing: " << line << '\n' << std::flush;
}

// Keys come out in the map's iteration order and are used only for the progress text and the
// unapplied list.
std::vector<std::string> keysOf(const PreferenceMap& preferences) {
    std::vector<std::string> keys;
    for (const auto& [id, value] : preferences) keys.push_back(id);
    return keys;
}

// For example {"a", "b"} gives "a, b", and an empty list gives empty text.
std::string joined(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys) text += (text.empty() ? "" : ", ") + key;
    return text;
}

}  // namespace

void Client::updateMetadata(const PlexResource& server, const std::string& ratingKey,
                            const MetadataUpdate& update) const {
    // The public entry enables the one retry after a refresh.
    updateMetadata(server, ratingKey, update, true);
}

void Client::updateMetadata(const PlexResource& server, const std::string& ratingKey, const MetadataUpdate& update,
                            bool retryAfterRefresh) const {
    const std::string uri = connectionURI(server);
    const std::string path = editPath(ratingKey);
    (void)serverAddress(uri, path);
    const std::vector<QueryItem> query = update.queryItems();
    // An update with no fields sends no request.
    if (query.empty()) return;
    const std::string url = serverAddress(uri, path, query);

    // For example a 9000-character address is resent without the items named "summary.", and the
    // summary then goes alone through updateSummary.
    if (url.size() > kLongestEditAddress) {
        std::vector<QueryItem> shortened;
        std::ranges::copy_if(query, std::back_inserter(shortened),
                             [](const QueryItem& item) { return !item.name.starts_with("summary."); });
        const std::optional<std::string> shortURL = addressOn(uri, path, shortened);
        // If no summary item was removed, or the shortened address is refused, the edit fails as a
        // 400 before anything is sent.
        if (shortened.size() == query.size() || !shortURL) {
            throw APIError::httpError(400, "URL too long (" + std::to_string(url.size()) + " characters)");
        }
        const HttpResponse response = send(makeRequest("PUT", *shortURL, frameHeaders(tokenFor(server))));
        if (!isHTTPAnswer(response)) throw APIError::invalidResponse();
        if (response.status != 200) throw APIError::httpError(response.status, "URL too long even without summary");
        if (update.summary) {
            std::optional<std::string> locked;
            // The summary lock is "1" when lockedFields names summary and "0" otherwise; without
            // lockedFields no lock is sent.
            if (update.lockedFields) locked = update.lockedFields->contains("summary") ? "1" : "0";
            updateSummary(server, ratingKey, *update.summary, locked);
        }
        // This long-address path ends here and never takes the refresh-and-retry branch below.
        return;
    }

    const HttpResponse response = send(makeRequest("PUT", url, frameHeaders(tokenFor(server))));
    if (!isHTTPAnswer(response)) throw APIError::invalidResponse();
    if (response.status == 200) return;
    // The server refuses edits of an item whose metadata it has not finished matching.
    if (response.status == 400 && retryAfterRefresh) {
        refreshMetadata(server, ratingKey);
        settings_.pause(kRetryAfterRefresh);
        // The retry runs with retryAfterRefresh off, so a second 400 throws the httpError below
        // rather than looping.
        updateMetadata(server, ratingKey, update, false);
        return;
    }
    throw APIError::httpError(response.status, "ratingKey=" + ratingKey);
}

void Client::setFieldsLocked(const PlexResource& server, const std::string& ratingKey,
                             const std::vector<std::string>& fields, bool locked) const {
    std::vector<QueryItem> query;
    // For example fields {"title"} with locked true send "title.locked=1".
    for (const std::string& field : fields) query.push_back({field + ".locked", locked ? "1" : "0"});
    putFieldEdit(server, ratingKey, query);
}

void Client::setFieldValues(const PlexResource& server, const std::string& ratingKey,
                            const std::vector<std::string>& fields, const std::set<std::string>& tagFields) const {
    std::vector<QueryItem> query;
    for (const std::string& field : fields) {
        // A tag field such as "genre" is cleared with "genre[].tag.tag=" and a plain field with
        // "<field>.value="; each is also unlocked with "<field>.locked=0".
        query.push_back({field + (tagFields.contains(field) ? "[].tag.tag" : ".value"), ""});
        query.push_back({field + ".locked", "0"});
    }
    putFieldEdit(server, ratingKey, query);
}

void Client::putFieldEdit(const PlexResource& server, const std::string& ratingKey,
                          const std::vector<QueryItem>& query) const {
    const std::string uri = connectionURI(server);
    const std::string path = editPath(ratingKey);
    (void)serverAddress(uri, path);
    // As in updateMetadata, the address is validated first and an empty edit sends nothing.
    if (query.empty()) return;
    const std::string url = serverAddress(uri, path, query);
    // These edits go out without a version header.
    const HttpHeaders headers{{"X-Plex-Token", tokenFor(server)},
                              {"Accept", "application/json"},
                              {"X-Plex-Client-Identifier", std::string(kClientIdentifier)},
                              {"X-Plex-Product", std::string(kProduct)}};
    const HttpResponse response = sendPassingTransportErrors(makeRequest("PUT", url, headers));
    // Any status but 200, including a non-HTTP answer, is invalidResponse.
    if (!isHTTPAnswer(response) || response.status != 200) throw APIError::invalidResponse();
}

PreferenceUpdateResult Client::updateItemPreferences(const PlexResource& server, const std::string& ratingKey,
                                                     const std::map<std::string, std::string>& preferences) const {
    // The public entry enables self-healing.
    return updateItemPreferences(server, ratingKey, preferences, true);
}

PreferenceUpdateResult Client::updateItemPreferences(const PlexResource& server, const std::string& ratingKey,
                                                     const std::map<std::string, std::string>& preferences,
                                                     bool selfHeal) const {
    const PreferenceMap remaining = nonEmptyPreferences(preferences);
    // When nonEmptyPreferences keeps nothing, no request is sent and the result is empty.
    if (remaining.empty()) return {};
    const std::string uri = connectionURI(server);
    const std::string& token = tokenFor(server);

    // The first attempt sends everything at once. Only a 400 leads to recovery; any other failure
    // status throws at once.
    const int status = putItemPreferences(uri, ratingKey, remaining, token);
    if (status == 200) return {};
    if (status != 400) throw APIError::httpError(status, "preferences update failed");

    const PreferenceMap resets = defaultResets(remaining);
    const PreferenceMap explicitValues = explicitPreferences(remaining);
    const std::vector<std::string> resetKeys = keysOf(resets);

    // A server that has not matched the item yet refuses default resets until it is refreshed.
    const auto recoverDefaultResets = [&]() -> PreferenceUpdateResult {
        refreshMetadata(server, ratingKey);
        for (std::size_t attempt = 1; attempt <= kSelfHealingWaits.size(); ++attempt) {
            settings_.pause(kSelfHealingWaits[attempt - 1]);
            printProgress("Retry attempt " + std::to_string(attempt) + "/" + std::to_string(kSelfHealingWaits.size()) +
                          " for default resets...");
            if (putItemPreferences(uri, ratingKey, resets, token) == 200) {
                printProgress("Succeeded on attempt " + std::to_string(attempt));
                return {.unappliedKeys = {}, .selfHealed = true};
            }
        }
        printProgress("Failed after " + std::to_string(kSelfHealingWaits.size()) + " attempts (" + joined(resetKeys) +
                      ")");
        return {.unappliedKeys = resetKeys, .selfHealed = true};
    };
    // Retries the whole original set through the inner call with self-healing off. If that call
    // still has its explicit values refused, it throws, which ends the loop before the remaining
    // attempts.
    const auto recoverSettings = [&]() -> PreferenceUpdateResult {
        refreshMetadata(server, ratingKey);
        std::vector<std::string> unapplied;
        for (std::size_t attempt = 1; attempt <= kSelfHealingWaits.size(); ++attempt) {
            settings_.pause(kSelfHealingWaits[attempt - 1]);
            printProgress("Retry attempt " + std::to_string(attempt) + "/" + std::to_string(kSelfHealingWaits.size()) +
                          "...");
            unapplied = updateItemPreferences(server, ratingKey, preferences, false).unappliedKeys;
            if (unapplied.empty()) {
                printProgress("Succeeded on attempt " + std::to_string(attempt));
                return {.unappliedKeys = {}, .selfHealed = true};
            }
        }
        printProgress("Failed after " + std::to_string(kSelfHealingWaits.size()) + " attempts (" + joined(unapplied) +
                      ")");
        return {.unappliedKeys = unapplied, .selfHealed = true};
    };

    // When the explicit values go through alone, only the resets need recovery; when they are
    // refused, the whole set is retried.
    if (!explicitValues.empty()) {
        if (putItemPreferences(uri, ratingKey, explicitValues, token) == 200) {
            if (resets.empty()) return {};
            // Without self-healing a refused reset is reported in the unapplied keys, not thrown.
            if (!selfHeal) return {.unappliedKeys = resetKeys, .selfHealed = false};
            printProgress("Default preference reset failed (HTTP 400), attempting metadata refresh...");
            return recoverDefaultResets();
        }
        if (!selfHeal) throw APIError::httpError(400, "preferences update failed");
        printProgress("Advanced settings failed (HTTP 400), attempting metadata refresh...");
        return recoverSettings();
    }
    // With no explicit values, only the resets are left to recover.
    if (!selfHeal) return {.unappliedKeys = resetKeys, .selfHealed = false};
    printProgress("All-default preference reset failed (HTTP 400), attempting metadata refresh...");
    return recoverDefaultResets();
}

}  // namespace korvessa::PlexAPI
