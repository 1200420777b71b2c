/*
 * Implements the queue's one behaviour, dropping the legacy completed-job history from the user
 * defaults; the constructor only sets the parent.
 */
#include "Services/CompoundJobQueue.h"

#include "Foundation/Logger.h"

#include <nlohmann/json.hpp>

#include <string>

namespace korvessa::gui {

CompoundJobQueue::CompoundJobQueue(QObject* parent) : QObject(parent) {}

void CompoundJobQueue::removeLegacyHistory(UserDefaults& defaults) {
    const std::string key(kLegacyHistoryKey);
    const std::optional<nlohmann::json> value = defaults.objectForKey(key);
    // A missing key, or a scalar stored under it, is left untouched.
    if (!value || !(value->is_array() || value->is_object())) return;
    try {
        defaults.removeObject(key);
    } catch (const UserDefaultsError& error) {
        Logger::shared().warning("CompoundJobQueue: cannot remove the legacy history: " + error.message(),
                                 LogCategory::config);
    }
}

}  // namespace korvessa::gui
