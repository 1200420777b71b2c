/*
 * Stores and reads the per-server butler settings and task lists, and converts maintenance times
 * between ScheduleTime and "HH:MM" text. The row parsers read leniently: missing or unknown values
 * become defaults (off, enabled, no time) instead of errors. Settings are written as an upsert. A
 * task list is replaced by deleting and inserting inside one transaction.
 */
#include "Scheduler/TempiroStore.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace korvessa {

namespace {

// A decimal whole number with an optional sign, and nothing else.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    // from_chars accepts a leading '-' but not '+', so a plus is stripped by hand. "+-5" is
    // rejected so that the sign cannot appear twice.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, and an out-of-range value fails too. Example: "+07" gives
    // 7, while "7a" and "" give nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// fallbackServerId is used only when the row's server_id is NULL. An unknown or NULL integration
// level reads as off.
ButlerConfig parseButlerConfig(const SQLiteRow& row, const std::string& fallbackServerId) {
    return {row.text("server_id").value_or(fallbackServerId),
            fromRaw<ButlerIntegrationLevel>(row.text("integration_level").value_or(""))
                .value_or(ButlerIntegrationLevel::off),
            TempiroStore::parseMaintenanceTime(row.text("maintenance_start")),
            TempiroStore::parseMaintenanceTime(row.text("maintenance_end")),
            TempiroStore::parseDate(row.text("last_synced_at"))};
}

ButlerTask parseButlerTask(const SQLiteRow& row, const std::string& fallbackServerId) {
    // A NULL enabled counts as enabled; any other value but 1, 2 included, counts as disabled.
    const std::optional<std::int64_t> enabled = row.integer("enabled");
    return {row.text("server_id").value_or(fallbackServerId), row.text("task_name").value_or(""),
            !enabled || *enabled == 1, TempiroStore::parseDate(row.text("last_run_at")), row.real("avg_duration")};
}

std::optional<std::string> maintenanceText(const std::optional<ScheduleTime>& time) {
    if (!time) return std::nullopt;
    return TempiroStore::formatMaintenanceTime(*time);
}

}  // namespace

std::string TempiroStore::formatMaintenanceTime(const ScheduleTime& time) {
    // 48 bytes hold two 64-bit numbers of any value plus the colon, so an out-of-range hour is
    // written in full and not cut short. Example: 9 and 5 give "09:05".
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(time.hour),
                  static_cast<long long>(time.minute));
    return text;
}

// Splits on every colon, keeps only the pieces that are whole numbers and requires exactly two of
// them. Example: "25:70" clamps to 23:59, "7:x:30" gives 07:30 because "x" is dropped, and "07" or
// "1:2:3" give no time.
std::optional<ScheduleTime> TempiroStore::parseMaintenanceTime(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::vector<std::int64_t> numbers;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view piece = rest.substr(0, colon);
        if (const std::optional<std::int64_t> number = wholeNumber(piece)) numbers.push_back(*number);
        // Once no colon is left, the last piece was the whole remainder and the loop ends.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    if (numbers.size() != 2) return std::nullopt;
    return ScheduleTime{std::clamp<std::int64_t>(numbers[0], 0, 23), std::clamp<std::int64_t>(numbers[1], 0, 59)};
}

std::optional<ButlerConfig> TempiroStore::butlerConfig(const std::string& serverId) {
    const std::vector<SQLiteRow> rows = db_.query("SELECT * FROM butler_config WHERE server_id = ?", {serverId});
    if (rows.empty()) return std::nullopt;
    // The requested id is the fallback, for a row whose server_id reads as NULL.
    return parseButlerConfig(rows.front(), serverId);
}

void TempiroStore::saveButlerConfig(const ButlerConfig& config) {
    db_.run(
        "INSERT INTO butler_config (server_id, integration_level, maintenance_start, maintenance_end, "
        "last_synced_at) VALUES (?, ?, ?, ?, ?)\n"
        "ON CONFLICT(server_id) DO UPDATE SET integration_level = excluded.integration_level, "
        "maintenance_start = excluded.maintenance_start, maintenance_end = excluded.maintenance_end, "
        "last_synced_at = excluded.last_synced_at",
        {config.serverId, toRaw(config.integrationLevel), maintenanceText(config.maintenanceStart),
         maintenanceText(config.maintenanceEnd), config.lastSyncedAt});
}

std::vector<ButlerTask> TempiroStore::butlerTasks(const std::string& serverId) {
    std::vector<ButlerTask> tasks;
    for (const SQLiteRow& row :
         db_.query("SELECT * FROM butler_tasks WHERE server_id = ? ORDER BY task_name", {serverId})) {
        tasks.push_back(parseButlerTask(row, serverId));
    }
    return tasks;
}

std::vector<ButlerConfig> TempiroStore::allButlerConfigs() {
    std::vector<ButlerConfig> configs;
    // The empty fallback applies only to a row whose server_id reads as NULL; rows come in the
    // database's own order.
    for (const SQLiteRow& row : db_.query("SELECT * FROM butler_config")) configs.push_back(parseButlerConfig(row, ""));
    return configs;
}

std::vector<ButlerTask> TempiroStore::allButlerTasks() {
    std::vector<ButlerTask> tasks;
    for (const SQLiteRow& row : db_.query("SELECT * FROM butler_tasks")) tasks.push_back(parseButlerTask(row, ""));
    return tasks;
}

void TempiroStore::deleteAllButlerData() {
    // Tasks are deleted before settings, and both deletes commit together or not at all.
    db_.transaction([&] {
        db_.run("DELETE FROM butler_tasks");
        db_.run("DELETE FROM butler_config");
    });
}

void TempiroStore::replaceButlerTasks(const std::vector<ButlerTask>& tasks, const std::string& serverId) {
    db_.transaction([&] {
        // The settings row is created first, so that every inserted task's server_id has a
        // butler_config row to reference. An existing row keeps its settings.
        db_.run("INSERT INTO butler_config (server_id) VALUES (?)\nON CONFLICT(server_id) DO NOTHING", {serverId});
        db_.run("DELETE FROM butler_tasks WHERE server_id = ?", {serverId});
        for (const ButlerTask& task : tasks) {
            // task.serverId is ignored. An empty list leaves the server with no tasks but still
            // with its settings row.
            db_.run(
                "INSERT INTO butler_tasks (server_id, task_name, enabled, last_run_at, avg_duration) "
                "VALUES (?, ?, ?, ?, ?)",
                {serverId, task.taskName, task.enabled, task.lastRunAt, task.avgDuration});
        }
    });
}

}  // namespace korvessa
