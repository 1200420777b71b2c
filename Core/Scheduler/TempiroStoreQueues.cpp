/*
 * Stores scheduler queues in queues and the servers assigned to them in queue_servers. Every read
 * parses a queue row with parseQueue, then fills its server lists with one more query through
 * withServers. assignServer deletes a server's old mapping before inserting the new one, so a
 * server ends up under one queue. defaultQueue creates the default queue on first use.
 */
#include "Foundation/TempiroStoreError.h"
#include "Foundation/UUID.h"
#include "Scheduler/TempiroStore.h"

namespace korvessa {

namespace {

constexpr const char* kQueueServersQuery = "SELECT server_id, server_name FROM queue_servers WHERE queue_id = ?";

// Only id and name are required. A missing created_at becomes now, sort_order becomes 0, and an
// unmappable state becomes running.
TempiroQueue parseQueue(const SQLiteRow& row) {
    std::optional<std::string> id = row.text("id");
    std::optional<std::string> name = row.text("name");
    if (!id || !name) throw TempiroStoreError(TempiroStoreError::Case::parseFailed, "Missing required queue fields");
    TempiroQueue queue;
    queue.id = std::move(*id);
    queue.name = std::move(*name);
    queue.createdAt = TempiroStore::parseDate(row.text("created_at")).value_or(std::chrono::system_clock::now());
    queue.sortOrder = row.integer("sort_order").value_or(0);
    // An absent value compares unequal to 1, so only a stored 1 makes the queue the default.
    queue.isDefault = row.integer("is_default") == 1;
    queue.state = fromRaw<QueueState>(row.text("state").value_or("")).value_or(QueueState::running);
    return queue;
}

}  // namespace

// Appends each server in query order. A null column becomes an empty string, so serverIds and
// serverNames keep the same length and matching indexes.
TempiroQueue TempiroStore::withServers(TempiroQueue queue) {
    for (const SQLiteRow& row : db_.query(kQueueServersQuery, {queue.id})) {
        queue.serverIds.push_back(row.text("server_id").value_or(""));
        queue.serverNames.push_back(row.text("server_name").value_or(""));
    }
    return queue;
}

std::vector<TempiroQueue> TempiroStore::fetchQueues() {
    const std::vector<SQLiteRow> rows =
        db_.query("SELECT id, name, created_at, sort_order, is_default, state FROM queues ORDER BY sort_order, name");
    std::vector<TempiroQueue> queues;
    queues.reserve(rows.size());
    for (const SQLiteRow& row : rows) queues.push_back(parseQueue(row));
    // Servers are loaded after all queues are parsed, one query per queue.
    for (TempiroQueue& queue : queues) queue = withServers(std::move(queue));
    return queues;
}

std::optional<TempiroQueue> TempiroStore::fetchQueue(const std::string& id) {
    const std::vector<SQLiteRow> rows = db_.query("SELECT * FROM queues WHERE id = ?", {id});
    if (rows.empty()) return std::nullopt;
    return withServers(parseQueue(rows.front()));
}

void TempiroStore::insertQueue(const TempiroQueue& queue) {
    db_.run("INSERT INTO queues (id, name, created_at, sort_order, is_default, state) VALUES (?, ?, ?, ?, ?, ?)",
            {queue.id, queue.name, queue.createdAt, queue.sortOrder, queue.isDefault, toRaw(queue.state)});
}

void TempiroStore::updateQueue(const TempiroQueue& queue) {
    db_.run("UPDATE queues SET name = ?, sort_order = ?, is_default = ?, state = ? WHERE id = ?",
            {queue.name, queue.sortOrder, queue.isDefault, toRaw(queue.state), queue.id});
}

void TempiroStore::assignServer(const std::string& serverId, const std::string& serverName,
                                const std::string& toQueue) {
    db_.transaction([&] {
        // Clearing every earlier mapping of the server first moves it rather than listing it under
        // two queues; both statements run in one transaction call.
        db_.run("DELETE FROM queue_servers WHERE server_id = ?", {serverId});
        db_.run("INSERT INTO queue_servers (queue_id, server_id, server_name) VALUES (?, ?, ?)",
                {toQueue, serverId, serverName});
    });
}

std::optional<TempiroQueue> TempiroStore::queue(const std::string& forServer) {
    const std::vector<SQLiteRow> rows =
        db_.query("SELECT queue_id FROM queue_servers WHERE server_id = ?", {forServer});
    // No mapping, a null queue_id, or a queue row that no longer exists all give nullopt.
    if (rows.empty()) return std::nullopt;
    const std::optional<std::string> queueId = rows.front().text("queue_id");
    if (!queueId) return std::nullopt;
    return fetchQueue(*queueId);
}

TempiroQueue TempiroStore::defaultQueue() {
    // Under the write lock, so that two programs asking at once make one default queue.
    return db_.transaction([&] {
        const std::vector<SQLiteRow> rows = db_.query("SELECT * FROM queues WHERE is_default = 1");
        // With several rows marked default, the first one the query returns is used.
        if (!rows.empty()) return withServers(parseQueue(rows.front()));
        TempiroQueue queue;
        queue.id = UUID::random().text();
        queue.name = "Default";
        queue.createdAt = std::chrono::system_clock::now();
        queue.sortOrder = 0;
        queue.isDefault = true;
        queue.state = QueueState::running;
        insertQueue(queue);
        return queue;
    });
}

void TempiroStore::deleteAllQueues() {
    // The server mappings are cleared too, so none are left pointing at removed queues.
    db_.transaction([&] {
        db_.run("DELETE FROM queues");
        db_.run("DELETE FROM queue_servers");
    });
}

}  // namespace korvessa
