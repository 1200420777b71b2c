/*
 * Wraps one SQLite database handle. The constructor creates the folder, opens the file and applies
 * the WAL and foreign-key settings; execute, query and run each take the recursive mutex before
 * preparing, binding and stepping statements. Parameters are bound by visiting each SQLiteValue
 * with SQLiteParameterBinder, and result rows are copied into SQLiteRow maps keyed by column name.
 * SQLiteTransaction holds the same mutex and keeps a depth counter on the connection: BEGIN
 * IMMEDIATE at depth 1, named savepoints deeper, so nested transactions commit or roll back in
 * stack order. Each failure is thrown as a TempiroStoreError whose case names the stage.
 */
#include "Foundation/SQLiteConnection.h"

#include "Foundation/ISO8601.h"
#include "Foundation/TempiroStoreError.h"

#include <sqlite3.h>

#include <thread>

#include <algorithm>
#include <climits>
#include <system_error>

namespace korvessa {

namespace fs = std::filesystem;

namespace {

using ErrorCase = TempiroStoreError::Case;

// Binds one parameter value at one position; returns SQLite's result code.
struct SQLiteParameterBinder {
    sqlite3_stmt* statement;
    // SQLite numbers parameters from 1.
    int position;

    int operator()(std::monostate) const { return sqlite3_bind_null(statement, position); }
    int operator()(const std::string& text) const {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go away right after
        // binding; the explicit size keeps embedded NUL bytes.
        return sqlite3_bind_text64(statement, position, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    int operator()(std::int64_t integer) const { return sqlite3_bind_int64(statement, position, integer); }
    int operator()(double real) const { return sqlite3_bind_double(statement, position, real); }
    int operator()(bool flag) const { return sqlite3_bind_int(statement, position, flag ? 1 : 0); }
    // A Date is bound through the text overload, as its ISO-8601 form.
    int operator()(Date date) const { return (*this)(formatISO8601(date)); }
    int operator()(const SQLiteValue::Blob& bytes) const {
        // An empty vector may have no data pointer, and a null pointer would bind NULL.
        if (bytes.empty()) return sqlite3_bind_zeroblob(statement, position, 0);
        return sqlite3_bind_blob64(statement, position, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    }
};

// Deleter that hands an sqlite3_exec error message back to SQLite's allocator.
struct SQLiteMessageFree {
    void operator()(char* message) const noexcept { sqlite3_free(message); }
};

// Column names of the statement; read after the first step, when any re-preparation is done.
std::vector<std::string> columnNames(sqlite3_stmt* statement) {
    const int count = sqlite3_column_count(statement);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int column = 0; column < count; ++column) {
        const char* name = sqlite3_column_name(statement, column);
        // A null name becomes an empty key.
        names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

SQLiteRow readRow(sqlite3_stmt* statement, const std::vector<std::string>& names) {
    SQLiteRow row;
    const int count = static_cast<int>(names.size());
    // Values are read by index under the names captured from the first row; set replaces, so a
    // later column with a duplicate name overwrites an earlier one.
    for (int column = 0; column < count; ++column) {
        const std::string& name = names[static_cast<std::size_t>(column)];
        switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER:
                row.set(name, static_cast<std::int64_t>(sqlite3_column_int64(statement, column)));
                break;
            case SQLITE_FLOAT: row.set(name, sqlite3_column_double(statement, column)); break;
            case SQLITE_TEXT: {
                // Pointer first, then size, as SQLite asks.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                const int length = sqlite3_column_bytes(statement, column);
                row.set(name, std::string(text != nullptr ? text : "", static_cast<std::size_t>(length)));
                break;
            }
            case SQLITE_BLOB: {
                const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
                const int length = sqlite3_column_bytes(statement, column);
                // A zero-length BLOB gets no entry, just like NULL; e.g. X'' leaves the column
                // absent.
                if (bytes != nullptr && length > 0) row.set(name, std::vector<std::uint8_t>(bytes, bytes + length));
                break;
            }
            default:  // NULL: no entry (an earlier column of the same name keeps its value)
                break;
        }
    }
    return row;
}

}  // namespace

// ---- SQLiteRow

const SQLiteColumnValue* SQLiteRow::find(std::string_view column) const {
    // values_ compares with std::less<>, so a string_view is looked up without building a
    // std::string.
    const auto found = values_.find(column);
    return found != values_.end() ? &found->second : nullptr;
}

std::optional<std::string> SQLiteRow::text(std::string_view column) const {
    const SQLiteColumnValue* value = find(column);
    if (const auto* text = value != nullptr ? std::get_if<std::string>(value) : nullptr) return *text;
    return std::nullopt;
}

std::optional<std::int64_t> SQLiteRow::integer(std::string_view column) const {
    const SQLiteColumnValue* value = find(column);
    if (const auto* integer = value != nullptr ? std::get_if<std::int64_t>(value) : nullptr) return *integer;
    return std::nullopt;
}

std::optional<double> SQLiteRow::real(std::string_view column) const {
    const SQLiteColumnValue* value = find(column);
    if (value == nullptr) return std::nullopt;
    if (const auto* real = std::get_if<double>(value)) return *real;
    // An INTEGER is widened to double, e.g. 3 reads as 3.0.
    if (const auto* integer = std::get_if<std::int64_t>(value)) return static_cast<double>(*integer);
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> SQLiteRow::blob(std::string_view column) const {
    const SQLiteColumnValue* value = find(column);
    if (const auto* bytes = value != nullptr ? std::get_if<std::vector<std::uint8_t>>(value) : nullptr) return *bytes;
    return std::nullopt;
}

// ---- SQLiteConnection

void SQLiteConnection::ConnectionCloser::operator()(sqlite3* db) const noexcept {
    // close_v2 defers the actual close until any statements still outstanding are finalized.
    sqlite3_close_v2(db);
}

void SQLiteConnection::StatementFinalizer::operator()(sqlite3_stmt* statement) const noexcept {
    sqlite3_finalize(statement);
}

SQLiteConnection::SQLiteConnection(const fs::path& path, std::chrono::milliseconds busyTimeout) : path_(path) {
    // The platform's folder error is reported as openFailed, so that callers catch one type.
    const fs::path folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) {
            throw TempiroStoreError(ErrorCase::openFailed,
                                    "cannot create the folder \"" + folder.string() + "\": " + error.message());
        }
    }

    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &opened,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    db_.reset(opened);  // closed on every failure below, too
    // On failure SQLite may still hand back a handle carrying a message; without one, the generic
    // text for the code is used.
    if (result != SQLITE_OK) {
        throw TempiroStoreError(ErrorCase::openFailed,
                                opened != nullptr ? sqlite3_errmsg(opened) : sqlite3_errstr(result));
    }

    // The application and the agent share databases: wait for the other's lock, then fail.
    const auto milliseconds = std::clamp<std::chrono::milliseconds::rep>(busyTimeout.count(), 0, INT_MAX);
    // The time-out is clamped to the int range sqlite3_busy_timeout accepts; e.g. a negative
    // duration becomes 0.
    sqlite3_busy_timeout(db_.get(), static_cast<int>(milliseconds));

    // One deadline covers both settings, so together they wait about the busy time-out at most.
    const auto deadline = std::chrono::steady_clock::now() + busyTimeout;
    for (const char* setting : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON"}) {
        // A failure's code may be an extended one; the & 0xff keeps only the primary code, so
        // every extended SQLITE_BUSY variant counts as busy.
        std::optional<ExecuteFailure> failure = executeStatements(setting);
        // Switching a new file to WAL skips SQLite's busy wait when another program opens it
        // at the same moment, so wait here as the busy time-out would.
        while (failure && (failure->code & 0xff) == SQLITE_BUSY && std::chrono::steady_clock::now() < deadline) {
            // Retries every 5 ms; with the default 5000 ms time-out that is at most about a
            // thousand attempts.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            failure = executeStatements(setting);
        }
        if (failure) {
            // SQLite opens lazily: a file that is not a database shows only at the first read.
            const int primary = failure->code & 0xff;
            // Any other failure becomes executeFailed.
            const bool unusableFile = primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN;
            throw TempiroStoreError(unusableFile ? ErrorCase::openFailed : ErrorCase::executeFailed, failure->message);
        }
    }
}

SQLiteConnection::~SQLiteConnection() = default;

// Reports failure as a code and message instead of throwing, which lets the noexcept rollback use
// it.
std::optional<SQLiteConnection::ExecuteFailure> SQLiteConnection::executeStatements(const char* sql) noexcept {
    char* raw = nullptr;
    const int result = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &raw);
    // The message is owned at once, so sqlite3_free runs on every return path.
    const std::unique_ptr<char, SQLiteMessageFree> message(raw);
    if (result == SQLITE_OK) return std::nullopt;
    // SQLite can fail without a message, so a fixed text is used then.
    return ExecuteFailure{result, message ? std::string(message.get()) : std::string("Unknown error")};
}

void SQLiteConnection::execute(const std::string& sql) {
    // The mutex is recursive, so a thread already inside a transaction can call execute again.
    const std::lock_guard lock(mutex_);
    if (const std::optional<ExecuteFailure> failure = executeStatements(sql.c_str())) {
        throw TempiroStoreError(ErrorCase::executeFailed, failure->message);
    }
}

std::string SQLiteConnection::errorMessage() const {
    // Reads the handle's latest error, so it is only meaningful while the mutex is still held and
    // before another call on this connection.
    return sqlite3_errmsg(db_.get());
}

SQLiteConnection::Statement SQLiteConnection::prepare(std::string_view sql) {
    // sqlite3_prepare_v2 takes the length as int, so a longer text is refused before the cast.
    if (sql.size() > static_cast<std::size_t>(INT_MAX)) {
        throw TempiroStoreError(ErrorCase::prepareFailed, "statement text too long");
    }
    sqlite3_stmt* prepared = nullptr;
    // Only the first statement is compiled; with a null tail pointer any text after it is ignored.
    const int result = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &prepared, nullptr);
    // Owned before the result is checked, so a statement returned alongside an error is still
    // finalized.
    Statement statement(prepared);
    if (result != SQLITE_OK) throw TempiroStoreError(ErrorCase::prepareFailed, errorMessage());
    // Empty text or only a comment compiles to no statement; stepping that would be misuse.
    if (!statement) throw TempiroStoreError(ErrorCase::prepareFailed, "no SQL statement in the text");
    return statement;
}

void SQLiteConnection::bind(const std::vector<SQLiteValue>& parameters, sqlite3_stmt* statement) {
    // The counter is raised before each bind, so three values go to positions 1, 2 and 3.
    int position = 0;
    for (const SQLiteValue& parameter : parameters) {
        ++position;
        // std::visit picks the binder overload for the value's active alternative.
        if (std::visit(SQLiteParameterBinder{statement, position}, parameter.storage()) != SQLITE_OK) {
            throw TempiroStoreError(ErrorCase::bindFailed, "Failed to bind parameter " + std::to_string(position));
        }
    }
}

std::vector<SQLiteRow> SQLiteConnection::query(std::string_view sql, const std::vector<SQLiteValue>& parameters) {
    const std::lock_guard lock(mutex_);
    const Statement statement = prepare(sql);
    bind(parameters, statement.get());

    std::vector<SQLiteRow> rows;
    std::vector<std::string> names;
    for (;;) {
        const int result = sqlite3_step(statement.get());
        if (result == SQLITE_DONE) break;
        // A failed step is an error, never a shorter result.
        if (result != SQLITE_ROW) throw TempiroStoreError(ErrorCase::executeFailed, errorMessage());
        // Names are read once, on the first row, and reused for every row; a query with no rows
        // never reads them.
        if (rows.empty()) names = columnNames(statement.get());
        rows.push_back(readRow(statement.get(), names));
    }
    return rows;
}

std::int64_t SQLiteConnection::run(std::string_view sql, const std::vector<SQLiteValue>& parameters) {
    const std::lock_guard lock(mutex_);
    const Statement statement = prepare(sql);
    bind(parameters, statement.get());
    // A statement that yields a row stops at SQLITE_ROW and is reported as executeFailed.
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        throw TempiroStoreError(ErrorCase::executeFailed, errorMessage());
    }
    // e.g. an UPDATE touching two rows returns 2.
    return sqlite3_changes64(db_.get());
}

// ---- SQLiteTransaction

SQLiteTransaction::SQLiteTransaction(SQLiteConnection& connection)
    : connection_(connection), lock_(connection.mutex_), depth_(connection.transactionDepth_ + 1) {
    // Members initialise in declaration order, so lock_ holds the mutex before depth_ reads
    // transactionDepth_; e.g. with one transaction open, depth_ is 2 and this issues SAVEPOINT
    // korvessa_transaction_2.
    connection_.execute(depth_ == 1 ? std::string("BEGIN IMMEDIATE") : "SAVEPOINT " + savepointName());
    // Set only after BEGIN succeeds; if execute throws, the destructor does not run, and lock_
    // releases the mutex as a constructed member.
    connection_.transactionDepth_ = depth_;
    open_ = true;
}

SQLiteTransaction::~SQLiteTransaction() {
    rollback();
}

std::string SQLiteTransaction::savepointName() const {
    // The depth is part of the name, so each nesting level has its own savepoint.
    return "korvessa_transaction_" + std::to_string(depth_);
}

void SQLiteTransaction::commit() {
    if (!open_) throw TempiroStoreError(TempiroStoreError::Case::executeFailed, "the transaction is no longer open");
    // If execute throws, open_ and the depth stay as they were, so destruction still rolls back.
    connection_.execute(depth_ == 1 ? std::string("COMMIT") : "RELEASE " + savepointName());
    open_ = false;
    // Restores the depth of the enclosing transaction.
    connection_.transactionDepth_ = depth_ - 1;
}

void SQLiteTransaction::rollback() noexcept {
    if (!open_) return;
    // State is reset before SQLite is called, so a rollback happens at most once even when it
    // reports an error.
    open_ = false;
    connection_.transactionDepth_ = depth_ - 1;
    // Errors are ignored: SQLite may already have rolled back on its own (I/O error, full disk).
    if (depth_ == 1) {
        (void)connection_.executeStatements("ROLLBACK");
    } else {
        // Rolling back to a savepoint leaves it in place, so it is also released; the enclosing
        // transaction stays open.
        const std::string name = savepointName();
        (void)connection_.executeStatements(("ROLLBACK TO " + name + "; RELEASE " + name).c_str());
    }
}

}  // namespace korvessa
