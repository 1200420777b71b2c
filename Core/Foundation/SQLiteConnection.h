#pragma once

#include "Foundation/Date.h"

#include <chrono>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace korvessa {

// One parameter of a query or change. Converts implicitly from the types the stores pass, so
// call sites read `db.run("... VALUES (?, ?)", {name, std::optional<int64_t>{}})`; an absent
// optional (at any depth), nullptr and std::nullopt are NULL. Bound as: text → TEXT,
// integers → INTEGER, reals → REAL, bool → INTEGER 1/0, Date → ISO-8601 UTC TEXT
// ("2024-05-01T12:00:00Z"), bytes → BLOB (an empty buffer is a zero-length BLOB, not NULL).
class SQLiteValue {
public:
    using Blob = std::vector<std::uint8_t>;
    using Storage = std::variant<std::monostate, std::string, std::int64_t, double, bool, Date, Blob>;

    SQLiteValue() noexcept = default;
    SQLiteValue(std::nullopt_t) noexcept {}
    SQLiteValue(std::nullptr_t) noexcept {}
    SQLiteValue(std::string text) noexcept : storage_(std::move(text)) {}
    SQLiteValue(std::string_view text) : storage_(std::string(text)) {}
    SQLiteValue(const char* text) {
        if (text != nullptr) storage_ = std::string(text);
    }
    // Any signed integer, and unsigned ones narrow enough to fit; a 64-bit unsigned value
    // (a size, say) must be cast by the caller, who knows whether it can overflow.
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool> && !std::same_as<Integer, char> &&
             (std::signed_integral<Integer> || sizeof(Integer) < sizeof(std::int64_t))) SQLiteValue(Integer value)
    noexcept : storage_(static_cast<std::int64_t>(value)) {}
    template <std::floating_point Real>
    SQLiteValue(Real value) noexcept : storage_(static_cast<double>(value)) {}
    // A template so that pointers do not silently turn into Booleans.
    template <std::same_as<bool> Boolean>
    SQLiteValue(Boolean value) noexcept : storage_(static_cast<bool>(value)) {}
    template <class Duration>
    SQLiteValue(std::chrono::sys_time<Duration> date) noexcept
        : storage_(std::chrono::time_point_cast<Date::duration>(date)) {}
    SQLiteValue(Blob bytes) noexcept : storage_(std::move(bytes)) {}
    template <class T>
    requires std::constructible_from<SQLiteValue, const T&> SQLiteValue(const std::optional<T>& value) {
        if (value) *this = SQLiteValue(*value);
    }

    [[nodiscard]] const Storage& storage() const noexcept { return storage_; }
    [[nodiscard]] bool isNull() const noexcept { return std::holds_alternative<std::monostate>(storage_); }

    bool operator==(const SQLiteValue&) const = default;

private:
    Storage storage_;
};

// A column's value by its storage type in the row: INTEGER, REAL (FLOAT), TEXT, BLOB.
using SQLiteColumnValue = std::variant<std::int64_t, double, std::string, std::vector<std::uint8_t>>;

// One result row, keyed by column name. NULL columns and zero-length BLOBs have no entry.
class SQLiteRow {
public:
    using Values = std::map<std::string, SQLiteColumnValue, std::less<>>;

    SQLiteRow() = default;
    explicit SQLiteRow(Values values) : values_(std::move(values)) {}

    [[nodiscard]] const Values& values() const noexcept { return values_; }
    [[nodiscard]] std::size_t size() const noexcept { return values_.size(); }
    [[nodiscard]] bool contains(std::string_view column) const { return values_.find(column) != values_.end(); }
    // The column's value, or nullptr when it has none.
    [[nodiscard]] const SQLiteColumnValue* find(std::string_view column) const;

    // Typed reads: absent when the column has no entry or holds another storage type,
    // except that real() also reads an INTEGER.
    [[nodiscard]] std::optional<std::string> text(std::string_view column) const;
    [[nodiscard]] std::optional<std::int64_t> integer(std::string_view column) const;
    [[nodiscard]] std::optional<double> real(std::string_view column) const;
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> blob(std::string_view column) const;

    // Sets or replaces a column's value.
    void set(std::string column, SQLiteColumnValue value) {
        values_.insert_or_assign(std::move(column), std::move(value));
    }

    bool operator==(const SQLiteRow&) const = default;

private:
    Values values_;
};

// One open connection to one SQLite file, the only way the system talks to SQLite. Opened
// read-write (created when missing) in serialized mode, write-ahead journal and foreign keys
// on, and a busy time-out so that the two programs sharing a database wait for each other's
// write lock instead of failing at once. Every failure is a TempiroStoreError.
//
// Shared between threads: every call holds the connection's own (recursive) lock, and a
// transaction holds it from BEGIN to COMMIT or ROLLBACK, so another thread's statements never
// land inside it and an error message always belongs to the failing call.
class SQLiteConnection {
public:
    using Row = SQLiteRow;
    using Value = SQLiteValue;

    static constexpr std::chrono::milliseconds defaultBusyTimeout{5000};

    // Creates the file's folder with its parents, opens the file and applies the settings.
    // Throws openFailed (folder or file unusable, file not a database) or executeFailed.
    explicit SQLiteConnection(const std::filesystem::path& path,
                              std::chrono::milliseconds busyTimeout = defaultBusyTimeout);
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;
    SQLiteConnection(SQLiteConnection&&) = delete;
    SQLiteConnection& operator=(SQLiteConnection&&) = delete;
    ~SQLiteConnection();

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

    // Runs one or more statements without parameters. Throws executeFailed.
    void execute(const std::string& sql);

    // Runs the first statement of `sql` and returns all its rows. Throws prepareFailed,
    // bindFailed, or executeFailed when a step fails (busy, constraint, I/O, ...).
    [[nodiscard]] std::vector<SQLiteRow> query(std::string_view sql, const std::vector<SQLiteValue>& parameters = {});

    // Runs the first statement of `sql` to completion and returns the number of rows changed
    // by the connection's most recent INSERT, UPDATE or DELETE. A statement that yields a row
    // fails. Throws prepareFailed, bindFailed or executeFailed.
    std::int64_t run(std::string_view sql, const std::vector<SQLiteValue>& parameters = {});

    // Runs `body` in one transaction (BEGIN IMMEDIATE ... COMMIT; a savepoint when nested) and
    // returns its result; an exception from `body` rolls everything back and propagates.
    template <std::invocable Body>
    std::invoke_result_t<Body> transaction(Body&& body);

private:
    friend class SQLiteTransaction;

    struct ConnectionCloser {
        void operator()(sqlite3* db) const noexcept;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const noexcept;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    struct ExecuteFailure {
        int code;
        std::string message;
    };
    [[nodiscard]] std::optional<ExecuteFailure> executeStatements(const char* sql) noexcept;
    [[nodiscard]] Statement prepare(std::string_view sql);
    void bind(const std::vector<SQLiteValue>& parameters, sqlite3_stmt* statement);
    [[nodiscard]] std::string errorMessage() const;

    std::filesystem::path path_;
    std::unique_ptr<sqlite3, ConnectionCloser> db_;
    std::recursive_mutex mutex_;
    int transactionDepth_ = 0;  // guarded by mutex_
};

// One transaction on a connection, held from construction to commit() or destruction:
// BEGIN IMMEDIATE (takes the write lock at once, waiting up to the busy time-out, so the
// transaction never fails half-way on a lock upgrade), or a SAVEPOINT inside an open one.
// Destroyed without commit(), it rolls back. Holds the connection's lock throughout, so it
// must end on the thread that began it.
class SQLiteTransaction {
public:
    explicit SQLiteTransaction(SQLiteConnection& connection);
    SQLiteTransaction(const SQLiteTransaction&) = delete;
    SQLiteTransaction& operator=(const SQLiteTransaction&) = delete;
    SQLiteTransaction(SQLiteTransaction&&) = delete;
    SQLiteTransaction& operator=(SQLiteTransaction&&) = delete;
    ~SQLiteTransaction();

    // Throws executeFailed; the transaction then stays open and rolls back on destruction.
    void commit();
    // Rolls back now; does nothing after commit() or an earlier rollback().
    void rollback() noexcept;

private:
    [[nodiscard]] std::string savepointName() const;

    SQLiteConnection& connection_;
    std::unique_lock<std::recursive_mutex> lock_;
    int depth_ = 0;  // 1 for the outermost transaction
    bool open_ = false;
};

template <std::invocable Body>
std::invoke_result_t<Body> SQLiteConnection::transaction(Body&& body) {
    SQLiteTransaction transaction(*this);
    if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
        std::invoke(std::forward<Body>(body));
        transaction.commit();
    } else {
        std::invoke_result_t<Body> result = std::invoke(std::forward<Body>(body));
        transaction.commit();
        return result;
    }
}

}  // namespace korvessa
