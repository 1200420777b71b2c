#include "Foundation/TempiroStoreError.h"
#include "Scheduler/TempiroStore.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>

namespace korvessa {

namespace {

constexpr const char* kQueueServersQuery = "SELECT server_id, server_name FROM queue_servers WHERE queue_id = ?";

// A new random UUID (version 4) in upper-case 8-4-4-4-12 text form.
std::string newQueueIdentifier() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw TempiroStoreError(TempiroStoreError::Case::executeFailed, "no random bytes for a new identifier");
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        std::array<char, 3> digits{};
        std::snprintf(digits.data(), digits.size(), "%02X", bytes[i]);
        text += digits.data();
    }
    return text;
}

TempiroQueue parseQueue(const SQLiteRow& row) {
    std::optional<std::string> id = row.text("id");
    std::optional<std::string> name = row.text("name");
    if (!id || !name) throw TempiroStoreError(TempiroStoreError::Case::parseFailed, "Missing required queue fields");
    TempiroQueue queue;
    queue.id = std::move(*id);
    queue.name = std::move(*name);
    queue.createdAt = TempiroStore::parseDate(row.text("created_at")).value_or(std::chrono::system_clock::now());
    queue.sortOrder = row.integer("sort_order").value_or(0);
    queue.isDefault = row.integer("is_default") == 1;
    queue.state = fromRaw<QueueState>(row.text("state").value_or("")).value_or(QueueState::running);
    return queue;
}

}  // namespace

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
        db_.run("DELETE FROM queue_servers WHERE server_id = ?", {serverId});
        db_.run("INSERT INTO queue_servers (queue_id, server_id, server_name) VALUES (?, ?, ?)",
                {toQueue, serverId, serverName});
    });
}

std::optional<TempiroQueue> TempiroStore::queue(const std::string& forServer) {
    const std::vector<SQLiteRow> rows =
        db_.query("SELECT queue_id FROM queue_servers WHERE server_id = ?", {forServer});
    if (rows.empty()) return std::nullopt;
    const std::optional<std::string> queueId = rows.front().text("queue_id");
    if (!queueId) return std::nullopt;
    return fetchQueue(*queueId);
}

TempiroQueue TempiroStore::defaultQueue() {
    // Under the write lock, so that two programs asking at once make one default queue.
    return db_.transaction([&] {
        const std::vector<SQLiteRow> rows = db_.query("SELECT * FROM queues WHERE is_default = 1");
        if (!rows.empty()) return withServers(parseQueue(rows.front()));
        TempiroQueue queue;
        queue.id = newQueueIdentifier();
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
    db_.transaction([&] {
        db_.run("DELETE FROM queues");
        db_.run("DELETE FROM queue_servers");
    });
}

}  // namespace korvessa
