/*
 * Tests SQLiteConnection, which opens a database file and runs SQL on it. Opening creates the
 * folders, switches to WAL, turns foreign keys on and sets a busy time-out. Statements run through
 * execute, run and query; parameters bind from SQLiteValue; rows come back as SQLiteRow maps from
 * column name to value; work can be wrapped in a transaction body or a SQLiteTransaction object.
 * Every failure is a TempiroStoreError whose case names the phase that failed: open, prepare,
 * bind, execute or parsing a row. The tests use real files in a temporary folder, and the later
 * groups put two connections or several threads on one file to check locking, waiting and
 * savepoint nesting.
 */
#include "Foundation/SQLiteConnection.h"

#include "Foundation/TempiroStoreError.h"
#include "Support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korvessa::SQLiteConnection;
using korvessa::SQLiteRow;
using korvessa::SQLiteTransaction;
using korvessa::SQLiteValue;
using korvessa::TempiroStoreError;
using korvessa::testing::TemporaryDirectory;
using ErrorCase = TempiroStoreError::Case;
using Blob = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// The TempiroStoreError that `call` throws, or absent (and a test failure) when it throws none.
template <class Call>
std::optional<TempiroStoreError> storeErrorFrom(Call&& call) {
    // Only TempiroStoreError is caught; any other exception leaves the helper and fails the test
    // through gtest.
    try {
        call();
    } catch (const TempiroStoreError& error) {
        return error;
    }
    // Reached only when call returned normally.
    ADD_FAILURE() << "expected a TempiroStoreError";
    return std::nullopt;
}

std::int64_t countRows(SQLiteConnection& db, const std::string& table) {
    // at(0) throws if there is no row and value() throws if n is not an integer; count(*) always
    // gives one integer row, so neither throw is expected here.
    return db.query("SELECT count(*) AS n FROM " + table).at(0).integer("n").value();
}

class SQLiteConnectionTest : public ::testing::Test {
protected:
    TemporaryDirectory folder;
    // Initialized after folder because members are initialized in declaration order. The db
    // subfolder does not exist yet, so every open here also creates a folder.
    fs::path databasePath = folder / "db" / "test.db";
};

// ---- TempiroStoreError

TEST(TempiroStoreErrorTest, DescriptionIsTheCasePrefixFollowedByTheText) {
    // Each case puts its own prefix before the text. message() and what() give the same string,
    // also when read through the KorvessaError base.
    const std::vector<std::pair<ErrorCase, std::string>> expected{
        {ErrorCase::openFailed, "Failed to open Tempiro database: boom"},
        {ErrorCase::executeFailed, "SQLite execution failed: boom"},
        {ErrorCase::prepareFailed, "SQLite prepare failed: boom"},
        {ErrorCase::bindFailed, "SQLite bind failed: boom"},
        {ErrorCase::parseFailed, "Failed to parse database row: boom"},
    };
    for (const auto& [errorCase, description] : expected) {
        const TempiroStoreError error(errorCase, "boom");
        EXPECT_EQ(error.errorCase(), errorCase);
        EXPECT_EQ(error.text(), "boom");
        EXPECT_EQ(error.message(), description);
        EXPECT_STREQ(error.what(), description.c_str());
        const korvessa::KorvessaError& base = error;
        EXPECT_EQ(base.message(), description);
    }
}

// ---- Open

TEST_F(SQLiteConnectionTest, OpenCreatesTheFoldersAndAWalDatabaseWithForeignKeysOn) {
    // Three missing folder levels must be created by the open.
    const fs::path deep = folder / "a" / "b" / "c" / "new.db";
    {
        SQLiteConnection db(deep);
        EXPECT_TRUE(fs::is_regular_file(deep));
        EXPECT_EQ(db.path(), deep);
        EXPECT_EQ(db.query("PRAGMA journal_mode").at(0).text("journal_mode"), "wal");
        EXPECT_EQ(db.query("PRAGMA foreign_keys").at(0).integer("foreign_keys"), 1);
        EXPECT_TRUE(db.query("SELECT name FROM sqlite_master").empty());

        // execute runs several statements separated by semicolons.
        db.execute("CREATE TABLE parent(id INTEGER PRIMARY KEY); CREATE TABLE child(parent_id REFERENCES parent(id))");
        // Foreign keys are enforced: 42 has no parent row, so the insert fails while stepping and
        // is reported as executeFailed, not prepareFailed.
        const auto error = storeErrorFrom([&] { db.run("INSERT INTO child VALUES (?)", {42}); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->errorCase(), ErrorCase::executeFailed);
        EXPECT_EQ(error->message(), "SQLite execution failed: FOREIGN KEY constraint failed");
    }
    // The journal mode is a property of the file; foreign keys are switched on at every open.
    SQLiteConnection again(deep);
    EXPECT_EQ(again.query("PRAGMA journal_mode").at(0).text("journal_mode"), "wal");
    EXPECT_EQ(again.query("PRAGMA foreign_keys").at(0).integer("foreign_keys"), 1);
}

TEST_F(SQLiteConnectionTest, OpenSetsTheBusyTimeOut) {
    SQLiteConnection db(databasePath);
    EXPECT_EQ(db.query("PRAGMA busy_timeout").at(0).integer("timeout"), 5000);
    SQLiteConnection quick(databasePath, 250ms);
    EXPECT_EQ(quick.query("PRAGMA busy_timeout").at(0).integer("timeout"), 250);
}

TEST_F(SQLiteConnectionTest, AFileThatIsNotADatabaseFailsToOpen) {
    const fs::path notADatabase = folder / "notes.db";
    // A file of 4096 text bytes is rejected by SQLite as not a database, and the error surfaces
    // while opening.
    korvessa::testing::writeTextFile(notADatabase, std::string(4096, 'x'));
    const auto error = storeErrorFrom([&] { SQLiteConnection db(notADatabase); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), ErrorCase::openFailed);
    EXPECT_EQ(error->message(), "Failed to open Tempiro database: file is not a database");
}

TEST_F(SQLiteConnectionTest, AFolderInPlaceOfTheFileFailsToOpen) {
    fs::create_directories(folder / "taken.db");
    const auto error = storeErrorFrom([&] { SQLiteConnection db(folder / "taken.db"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), ErrorCase::openFailed);
    // SQLite's own error text is passed through unchanged as text().
    EXPECT_EQ(error->text(), "unable to open database file");
}

TEST_F(SQLiteConnectionTest, AFolderThatCannotBeCreatedFailsToOpen) {
    korvessa::testing::writeTextFile(folder / "plain-file", "x");
    const auto error = storeErrorFrom([&] { SQLiteConnection db(folder / "plain-file" / "sub" / "x.db"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), ErrorCase::openFailed);
    // A plain file stands where the folder must be created, so the open fails with the wrapper's
    // own text rather than one from SQLite.
    EXPECT_THAT(error->message(), ::testing::StartsWith("Failed to open Tempiro database: cannot create the folder"));
}

// ---- Rows

TEST_F(SQLiteConnectionTest, ARowHoldsIntegerRealTextAndBlobAndLeavesNullOut) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(i INTEGER, r REAL, s TEXT, b BLOB, n TEXT)");
    // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold exactly, so it shows
    // integers are kept without passing through double.
    db.execute("INSERT INTO t VALUES (9007199254740993, 2.5, 'héllo', X'00FF10', NULL)");

    const std::vector<SQLiteRow> rows = db.query("SELECT * FROM t");
    ASSERT_EQ(rows.size(), 1U);
    const SQLiteRow& row = rows[0];
    // Five columns but four entries: a NULL column gets no entry in the row.
    EXPECT_EQ(row.size(), 4U);
    EXPECT_EQ(row.values().at("i"), korvessa::SQLiteColumnValue(std::int64_t{9007199254740993}));
    EXPECT_EQ(row.values().at("r"), korvessa::SQLiteColumnValue(2.5));
    EXPECT_EQ(row.values().at("s"), korvessa::SQLiteColumnValue(std::string("héllo")));
    EXPECT_EQ(row.values().at("b"), korvessa::SQLiteColumnValue(Blob{0x00, 0xFF, 0x10}));
    EXPECT_FALSE(row.contains("n"));
    EXPECT_EQ(row.find("n"), nullptr);

    EXPECT_EQ(row.integer("i"), 9007199254740993);
    EXPECT_EQ(row.real("r"), 2.5);
    EXPECT_EQ(row.text("s"), "héllo");
    EXPECT_EQ(row.blob("b"), (Blob{0x00, 0xFF, 0x10}));
    EXPECT_EQ(row.text("n"), std::nullopt);
    // Accessors read one storage type; real() also widens an integer.
    EXPECT_EQ(row.integer("s"), std::nullopt);
    EXPECT_EQ(row.text("i"), std::nullopt);
    // real() widens the integer to double, and 2^53 + 1 rounds to 2^53, which is 9007199254740992.
    EXPECT_EQ(row.real("i"), 9007199254740992.0);
    EXPECT_EQ(row.blob("s"), std::nullopt);
}

TEST_F(SQLiteConnectionTest, TheTypeIsTakenPerRowFromTheStoredValue) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(v)");
    db.execute("INSERT INTO t VALUES (1), ('1'), (1.5), (NULL)");
    const auto rows = db.query("SELECT v FROM t ORDER BY rowid");
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0].integer("v"), 1);
    EXPECT_EQ(rows[1].text("v"), "1");
    EXPECT_EQ(rows[2].real("v"), 1.5);
    // The NULL value leaves this row with no entries at all.
    EXPECT_EQ(rows[3].size(), 0U);
}

TEST_F(SQLiteConnectionTest, AZeroLengthBlobIsMissingFromItsRow) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(id INTEGER, b BLOB)");
    db.execute("INSERT INTO t VALUES (1, X''), (2, zeroblob(0))");
    const auto rows = db.query("SELECT id, b, typeof(b) AS type FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), 2U);
    for (const SQLiteRow& row : rows) {
        // Both forms are stored as zero-length blobs, as typeof shows, yet the row leaves them out
        // just like NULL.
        EXPECT_FALSE(row.contains("b"));
        EXPECT_EQ(row.text("type"), "blob");
    }
}

TEST_F(SQLiteConnectionTest, ALaterColumnOfTheSameNameWins) {
    SQLiteConnection db(databasePath);
    // Both columns are named v; the row is keyed by name, so the second value overwrites the first
    // and one entry remains.
    const auto rows = db.query("SELECT 1 AS v, 'two' AS v");
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].size(), 1U);
    EXPECT_EQ(rows[0].text("v"), "two");
}

TEST_F(SQLiteConnectionTest, AQueryWithoutRowsReturnsAnEmptyList) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(v)");
    EXPECT_TRUE(db.query("SELECT v FROM t WHERE v = ?", {1}).empty());
}

// ---- Binding

TEST_F(SQLiteConnectionTest, ValuesBindByTheTable) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(id INTEGER PRIMARY KEY, v)");
    const auto date = std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} + 12h + 123ms;
    // Each SQLiteValue form is paired with the SQLite type it must store. Empty optionals, a
    // nested empty optional, nullopt, nullptr and a default SQLiteValue all store NULL; bools
    // store integers; a time point stores text.
    const std::vector<std::pair<SQLiteValue, std::string>> cases{
        {std::optional<std::int64_t>{}, "null"},
        {std::optional<std::optional<std::string>>{std::optional<std::string>{}}, "null"},
        {std::nullopt, "null"},
        {nullptr, "null"},
        {SQLiteValue{}, "null"},
        {Blob{}, "blob"},
        {Blob{1, 2}, "blob"},
        {true, "integer"},
        {false, "integer"},
        {date, "text"},
        {std::string("text"), "text"},
        {"literal", "text"},
        {std::optional<std::string>{"wrapped"}, "text"},
        {std::int64_t{-7}, "integer"},
        {42, "integer"},
        {std::optional<int>{5}, "integer"},
        {0.25, "real"},
    };
    // Rows get ids 1 to 17 in case order, so after ORDER BY id rows[i] matches cases[i].
    for (const auto& [value, type] : cases) db.run("INSERT INTO t(v) VALUES (?)", {value});

    const auto rows = db.query("SELECT id, v, typeof(v) AS type, length(v) AS length FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), cases.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].text("type"), cases[i].second) << "case " << i;
    EXPECT_EQ(rows[5].integer("length"), 0);  // an empty buffer is a zero-length BLOB, not NULL
    EXPECT_EQ(rows[6].blob("v"), (Blob{1, 2}));
    EXPECT_EQ(rows[7].integer("v"), 1);
    EXPECT_EQ(rows[8].integer("v"), 0);
    // The time point is stored as UTC text with whole seconds, so the 123 ms added to it do not
    // appear.
    EXPECT_EQ(rows[9].text("v"), "2024-05-01T12:00:00Z");
    EXPECT_EQ(rows[10].text("v"), "text");
    EXPECT_EQ(rows[11].text("v"), "literal");
    EXPECT_EQ(rows[12].text("v"), "wrapped");
    EXPECT_EQ(rows[13].integer("v"), -7);
    EXPECT_EQ(rows[14].integer("v"), 42);
    EXPECT_EQ(rows[15].integer("v"), 5);
    EXPECT_EQ(rows[16].real("v"), 0.25);
}

TEST_F(SQLiteConnectionTest, BoundTextAndBytesAreCopied) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(s, b)");
    {
        std::vector<SQLiteValue> parameters{std::string(100, 'a'), Blob(100, 7)};
        db.run("INSERT INTO t VALUES (?, ?)", parameters);
    }  // the parameters are gone before the read
    // A correct read after the vector has been destroyed shows the bound text and bytes were
    // copied at bind time.
    const auto row = db.query("SELECT s, b FROM t").at(0);
    EXPECT_EQ(row.text("s"), std::string(100, 'a'));
    EXPECT_EQ(row.blob("b"), Blob(100, 7));
}

TEST_F(SQLiteConnectionTest, TextWithAnEmbeddedNulRoundTrips) {
    SQLiteConnection db(databasePath);
    // Built with an explicit length of 3 so the NUL byte stays in the string; binding must pass
    // that length rather than stop at the NUL.
    const std::string text("a\0b", 3);
    EXPECT_EQ(db.query("SELECT ? AS v", {text}).at(0).text("v"), text);
}

TEST_F(SQLiteConnectionTest, TooManyParametersFailWithThePosition) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(a, b)");
    for (const bool viaQuery : {false, true}) {
        const auto error = storeErrorFrom([&] {
            if (viaQuery) {
                (void)db.query("SELECT * FROM t WHERE a = ? AND b = ?", {1, 2, 3});
            } else {
                db.run("INSERT INTO t VALUES (?, ?)", {1, 2, 3});
            }
        });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->errorCase(), ErrorCase::bindFailed);
        // Positions count from 1, so the third value for two placeholders is position 3; query and
        // run report it the same way.
        EXPECT_EQ(error->text(), "Failed to bind parameter 3");
        EXPECT_EQ(error->message(), "SQLite bind failed: Failed to bind parameter 3");
    }
    // Binding fails before any step, so no row is inserted.
    EXPECT_EQ(countRows(db, "t"), 0);
}

TEST_F(SQLiteConnectionTest, PlaceholdersBeyondTheParametersStayNull) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(a, b)");
    // Only one value is given for two placeholders; the second stays NULL and the row is still
    // inserted.
    EXPECT_EQ(db.run("INSERT INTO t VALUES (?, ?)", {"only"}), 1);
    const auto row = db.query("SELECT a, b FROM t").at(0);
    EXPECT_EQ(row.text("a"), "only");
    EXPECT_FALSE(row.contains("b"));
}

// ---- Run and execute

TEST_F(SQLiteConnectionTest, RunReturnsTheNumberOfChangedRows) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)");
    // Updating a row that does not exist changes 0 rows and raises no error.
    EXPECT_EQ(db.run("UPDATE t SET v = ? WHERE id = ?", {"x", 1}), 0);
    EXPECT_EQ(db.run("INSERT INTO t(id, v) VALUES (?, ?)", {1, "a"}), 1);
    db.run("INSERT INTO t(id, v) VALUES (?, ?)", {2, "b"});
    EXPECT_EQ(db.run("UPDATE t SET v = ?", {"c"}), 2);
    EXPECT_EQ(db.run("DELETE FROM t WHERE id = ?", {2}), 1);
}

TEST_F(SQLiteConnectionTest, ASelectGivenToRunFails) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(v); INSERT INTO t VALUES (1)");
    // run expects the statement to finish in one step. A SELECT that yields a row is reported as
    // executeFailed with SQLite's text for a pending row.
    const auto error = storeErrorFrom([&] { db.run("SELECT v FROM t"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), ErrorCase::executeFailed);
    EXPECT_EQ(error->text(), "another row available");
}

TEST_F(SQLiteConnectionTest, AConstraintViolationFailsRunAndExecute) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(id INTEGER PRIMARY KEY)");
    db.run("INSERT INTO t VALUES (?)", {1});
    const auto fromRun = storeErrorFrom([&] { db.run("INSERT INTO t VALUES (?)", {1}); });
    ASSERT_TRUE(fromRun);
    EXPECT_EQ(fromRun->errorCase(), ErrorCase::executeFailed);
    EXPECT_EQ(fromRun->text(), "UNIQUE constraint failed: t.id");
    const auto fromExecute = storeErrorFrom([&] { db.execute("INSERT INTO t VALUES (1)"); });
    ASSERT_TRUE(fromExecute);
    EXPECT_EQ(fromExecute->errorCase(), ErrorCase::executeFailed);
    EXPECT_EQ(fromExecute->text(), "UNIQUE constraint failed: t.id");
}

TEST_F(SQLiteConnectionTest, SyntaxErrorsFailToPrepareInQueryAndRunAndToExecuteInExecute) {
    SQLiteConnection db(databasePath);
    // A typo and a missing table both fail when SQLite prepares the statement. query and run
    // report prepareFailed, while execute reports executeFailed with the same SQLite text.
    for (const std::string sql : {"SELEC 1", "SELECT * FROM missing"}) {
        const auto fromQuery = storeErrorFrom([&] { (void)db.query(sql); });
        ASSERT_TRUE(fromQuery);
        EXPECT_EQ(fromQuery->errorCase(), ErrorCase::prepareFailed);
        const auto fromRun = storeErrorFrom([&] { db.run(sql); });
        ASSERT_TRUE(fromRun);
        EXPECT_EQ(fromRun->errorCase(), ErrorCase::prepareFailed);
        EXPECT_EQ(fromRun->text(), fromQuery->text());
        const auto fromExecute = storeErrorFrom([&] { db.execute(sql); });
        ASSERT_TRUE(fromExecute);
        EXPECT_EQ(fromExecute->errorCase(), ErrorCase::executeFailed);
        EXPECT_EQ(fromExecute->text(), fromQuery->text());
    }
    const auto missing = storeErrorFrom([&] { (void)db.query("SELECT * FROM missing"); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->message(), "SQLite prepare failed: no such table: missing");
}

TEST_F(SQLiteConnectionTest, ATextWithoutAStatementIsRefusedByQueryAndRun) {
    SQLiteConnection db(databasePath);
    // A text holding only a comment compiles to no statement: query refuses it as prepareFailed,
    // while execute accepts it.
    const auto error = storeErrorFrom([&] { (void)db.query("-- nothing"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), ErrorCase::prepareFailed);
    EXPECT_NO_THROW(db.execute("-- nothing"));
}

TEST_F(SQLiteConnectionTest, OnlyTheFirstStatementOfAQueryRuns) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(v)");
    // Only the first statement runs; the second insert is ignored without an error, so one changed
    // row is returned.
    EXPECT_EQ(db.run("INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)"), 1);
    EXPECT_EQ(countRows(db, "t"), 1);
}

// ---- Failed steps in a query (mended: the rows read so far are not a result)

TEST_F(SQLiteConnectionTest, AQueryWhoseStepFailsThrowsInsteadOfReturningThePartialRows) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(id INTEGER, v INTEGER)");
    db.run("INSERT INTO t VALUES (?, ?)", {1, -5});
    // abs of INT64_MIN has no int64 result, so the step for the second row fails with integer
    // overflow while the first row alone reads fine.
    db.run("INSERT INTO t VALUES (?, ?)", {2, INT64_MIN});
    EXPECT_EQ(db.query("SELECT abs(v) AS a FROM t WHERE id = 1").size(), 1U);
    // The first row was read before the failure, yet the query throws instead of returning that
    // one row.
    const auto error = storeErrorFrom([&] { (void)db.query("SELECT abs(v) AS a FROM t ORDER BY id"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), ErrorCase::executeFailed);
    EXPECT_EQ(error->message(), "SQLite execution failed: integer overflow");
}

TEST_F(SQLiteConnectionTest, AConstraintViolationInAQueryThrows) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(id INTEGER PRIMARY KEY)");
    // A RETURNING insert goes through query; the duplicate's constraint failure happens while
    // stepping and is thrown.
    EXPECT_EQ(db.query("INSERT INTO t VALUES (?) RETURNING id", {1}).at(0).integer("id"), 1);
    const auto error = storeErrorFrom([&] { (void)db.query("INSERT INTO t VALUES (?) RETURNING id", {1}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), ErrorCase::executeFailed);
    EXPECT_EQ(error->text(), "UNIQUE constraint failed: t.id");
}

// ---- Transactions

TEST_F(SQLiteConnectionTest, ATransactionCommitsItsChangesAndReturnsTheBodysResult) {
    SQLiteConnection db(databasePath);
    // A second connection on the same file sees the rows only once they are committed.
    SQLiteConnection other(databasePath);
    db.execute("CREATE TABLE t(v)");
    // transaction returns whatever the body returns, here the sum of the counts from run: 3 × 1.
    const std::int64_t inserted = db.transaction([&] {
        std::int64_t count = 0;
        for (int i = 0; i < 3; ++i) count += db.run("INSERT INTO t VALUES (?)", {i});
        return count;
    });
    EXPECT_EQ(inserted, 3);
    EXPECT_EQ(countRows(other, "t"), 3);
    EXPECT_EQ(db.query("PRAGMA main.journal_mode").size(), 1U);  // the connection is usable again
}

TEST_F(SQLiteConnectionTest, AnExceptionInTheBodyRollsTheTransactionBack) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(v)");
    db.run("INSERT INTO t VALUES (?)", {0});
    // The runtime_error from the body comes out of transaction unchanged, after the insert and the
    // update have been undone.
    EXPECT_THROW(db.transaction([&] {
        db.run("INSERT INTO t VALUES (?)", {1});
        db.run("UPDATE t SET v = v + 10");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(countRows(db, "t"), 1);
    EXPECT_EQ(db.query("SELECT v FROM t").at(0).integer("v"), 0);
    // A later transaction starts cleanly.
    db.transaction([&] { db.run("INSERT INTO t VALUES (?)", {2}); });
    EXPECT_EQ(countRows(db, "t"), 2);
}

TEST_F(SQLiteConnectionTest, AStoreErrorInTheBodyRollsBackAndPropagates) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(id INTEGER PRIMARY KEY)");
    const auto error = storeErrorFrom([&] {
        db.transaction([&] {
            db.run("INSERT INTO t VALUES (?)", {1});
            // The second insert of id 1 fails; the store error passes out of transaction, and the
            // first insert is rolled back too, which leaves 0 rows.
            db.run("INSERT INTO t VALUES (?)", {1});
        });
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), ErrorCase::executeFailed);
    EXPECT_EQ(countRows(db, "t"), 0);
}

TEST_F(SQLiteConnectionTest, ATransactionObjectRollsBackUnlessCommitted) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(v)");
    {
        // The destructor rolls back a transaction that was neither committed nor rolled back.
        SQLiteTransaction transaction(db);
        db.run("INSERT INTO t VALUES (?)", {1});
    }
    EXPECT_EQ(countRows(db, "t"), 0);
    {
        SQLiteTransaction transaction(db);
        db.run("INSERT INTO t VALUES (?)", {1});
        transaction.commit();
    }
    EXPECT_EQ(countRows(db, "t"), 1);
    {
        SQLiteTransaction transaction(db);
        db.run("INSERT INTO t VALUES (?)", {2});
        // After an explicit rollback the object is finished, so commit throws a store error, and
        // the block then ends without any further error.
        transaction.rollback();
        EXPECT_EQ(countRows(db, "t"), 1);
        EXPECT_THROW(transaction.commit(), TempiroStoreError);
    }
}

TEST_F(SQLiteConnectionTest, NestedTransactionsUseSavepoints) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(v)");
    // The inner transaction runs as a savepoint: its failure undoes only its own insert, and the
    // outer body carries on.
    db.transaction([&] {
        db.run("INSERT INTO t VALUES (?)", {"outer"});
        EXPECT_THROW(db.transaction([&] {
            db.run("INSERT INTO t VALUES (?)", {"inner, rolled back"});
            throw std::runtime_error("inner");
        }),
                     std::runtime_error);
        db.transaction([&] { db.run("INSERT INTO t VALUES (?)", {"inner, kept"}); });
    });
    const auto rows = db.query("SELECT v FROM t ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].text("v"), "outer");
    EXPECT_EQ(rows[1].text("v"), "inner, kept");

    // A committed inner savepoint is still undone when the outer transaction fails, so the count
    // stays at 2.
    EXPECT_THROW(db.transaction([&] {
        db.transaction([&] { db.run("INSERT INTO t VALUES (?)", {"inner of a failed outer"}); });
        throw std::runtime_error("outer");
    }),
                 std::runtime_error);
    EXPECT_EQ(countRows(db, "t"), 2);
}

TEST_F(SQLiteConnectionTest, AFailedCommitLeavesNothingBehind) {
    SQLiteConnection db(databasePath);
    // DEFERRABLE INITIALLY DEFERRED moves the foreign key check to COMMIT, so the insert succeeds
    // and the commit fails.
    db.execute(
        "CREATE TABLE parent(id INTEGER PRIMARY KEY);"
        "CREATE TABLE child(parent_id REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
    const auto error = storeErrorFrom([&] { db.transaction([&] { db.run("INSERT INTO child VALUES (?)", {7}); }); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), ErrorCase::executeFailed);
    EXPECT_EQ(error->text(), "FOREIGN KEY constraint failed");
    // The failed commit has been rolled back completely, and the next transaction on the same
    // connection works.
    EXPECT_EQ(countRows(db, "child"), 0);
    db.transaction([&] {
        db.run("INSERT INTO parent VALUES (?)", {7});
        db.run("INSERT INTO child VALUES (?)", {7});
    });
    EXPECT_EQ(countRows(db, "child"), 1);
}

// ---- Two connections on one file (mended: busy time-out, failed steps reported)

TEST_F(SQLiteConnectionTest, AReaderInWalReadsWhileAnotherConnectionHoldsTheWriteLock) {
    SQLiteConnection writer(databasePath);
    SQLiteConnection reader(databasePath, 0ms);  // would fail at once if it had to wait
    writer.execute("CREATE TABLE t(v)");
    writer.run("INSERT INTO t VALUES (?)", {1});

    // The writer's open transaction holds the write lock; in WAL mode the reader still sees the
    // last committed state without waiting.
    SQLiteTransaction transaction(writer);
    writer.run("INSERT INTO t VALUES (?)", {2});
    EXPECT_EQ(countRows(reader, "t"), 1);  // the committed state
    transaction.commit();
    EXPECT_EQ(countRows(reader, "t"), 2);
}

TEST_F(SQLiteConnectionTest, ASecondWriterWaitsForTheBusyTimeOutThenFails) {
    SQLiteConnection holder(databasePath);
    SQLiteConnection writer(databasePath, 300ms);
    holder.execute("CREATE TABLE t(v)");
    SQLiteTransaction transaction(holder);
    holder.run("INSERT INTO t VALUES (?)", {1});

    // Each call must wait about the 300 ms time-out, with 250 ms allowing for timer slack, and
    // then fail as executeFailed with database is locked.
    const auto expectLockedAfterWaiting = [&](auto&& call) {
        const auto start = std::chrono::steady_clock::now();
        const auto error = storeErrorFrom(call);
        const auto waited = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(error);
        EXPECT_EQ(error->errorCase(), ErrorCase::executeFailed);
        EXPECT_EQ(error->text(), "database is locked");
        EXPECT_GE(waited, 250ms);
    };
    expectLockedAfterWaiting([&] { writer.run("INSERT INTO t VALUES (?)", {2}); });
    expectLockedAfterWaiting([&] { writer.execute("INSERT INTO t VALUES (3)"); });
    // In a query the locked step is an error too, not an empty result.
    expectLockedAfterWaiting([&] { (void)writer.query("INSERT INTO t VALUES (?) RETURNING v", {4}); });
    // Even beginning a SQLiteTransaction waits and fails, so the begin already asks for the write
    // lock.
    expectLockedAfterWaiting([&] { SQLiteTransaction second(writer); });

    transaction.commit();
    EXPECT_EQ(writer.run("INSERT INTO t VALUES (?)", {5}), 1);
    // The count of 2 is the holder's row plus row 5; none of the locked attempts left a row
    // behind.
    EXPECT_EQ(countRows(holder, "t"), 2);
}

TEST_F(SQLiteConnectionTest, OpeningWhileAnotherConnectionHoldsTheFileExclusivelyWaitsThenFails) {
    SQLiteConnection holder(databasePath);
    holder.execute("CREATE TABLE t(v); INSERT INTO t VALUES (1)");
    // An exclusive locking mode keeps every other connection out, readers included.
    holder.execute("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO t VALUES (2)");
    const auto start = std::chrono::steady_clock::now();
    // The late open fails as executeFailed rather than openFailed, after the 200 ms busy time-out,
    // so the failing step is a statement run during the open.
    const auto error = storeErrorFrom([&] { SQLiteConnection late(databasePath, 200ms); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), ErrorCase::executeFailed);
    EXPECT_EQ(error->text(), "database is locked");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
}

TEST_F(SQLiteConnectionTest, ASecondWriterWaitsUntilTheFirstCommits) {
    SQLiteConnection holder(databasePath);
    SQLiteConnection writer(databasePath);
    holder.execute("CREATE TABLE t(v)");

    std::promise<void> locked;
    // The holder keeps its transaction open for 300 ms after signalling; the writer's default 5000
    // ms time-out is long enough to wait for that commit.
    std::thread first([&] {
        holder.transaction([&] {
            holder.run("INSERT INTO t VALUES (?)", {"first"});
            locked.set_value();
            std::this_thread::sleep_for(300ms);
        });
    });
    // Waiting on the promise makes sure the writer starts only while the holder's transaction is
    // open.
    locked.get_future().wait();
    EXPECT_NO_THROW(writer.run("INSERT INTO t VALUES (?)", {"second"}));
    first.join();

    const auto rows = writer.query("SELECT v FROM t ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].text("v"), "first");
    // first was committed before second could write, so the rows come in that order.
    EXPECT_EQ(rows[1].text("v"), "second");
}

TEST_F(SQLiteConnectionTest, ConcurrentWritersOnTwoConnectionsLoseNothing) {
    SQLiteConnection setup(databasePath);
    setup.execute("CREATE TABLE t(writer INTEGER, n INTEGER, UNIQUE(writer, n))");
    constexpr int singleInserts = 200;
    constexpr int batches = 20;
    constexpr int batchSize = 25;

    std::atomic<int> failures{0};
    // Each thread opens its own connection. n counts on across the single inserts and the batches,
    // so every row has a distinct (writer, n) pair and a lost row shows up as a gap.
    const auto writeAll = [&](int writerId) {
        try {
            SQLiteConnection db(databasePath);
            int n = 0;
            for (int i = 0; i < singleInserts; ++i) db.run("INSERT INTO t VALUES (?, ?)", {writerId, n++});
            for (int batch = 0; batch < batches; ++batch) {
                db.transaction([&] {
                    for (int i = 0; i < batchSize; ++i) db.run("INSERT INTO t VALUES (?, ?)", {writerId, n++});
                });
                // A reader on the same connection in between sees its own rows.
                if (countRows(db, "t") < n) ++failures;
            }
        } catch (const TempiroStoreError& error) {
            ADD_FAILURE() << error.message();
            ++failures;
        }
    };
    std::thread one(writeAll, 1);
    std::thread two(writeAll, 2);
    one.join();
    two.join();

    EXPECT_EQ(failures.load(), 0);
    // 200 + 20 × 25 = 700 rows per writer, 1400 in all. A count of 700 with lo 0 and hi 699 means
    // no number is missing.
    const int perWriter = singleInserts + batches * batchSize;
    EXPECT_EQ(countRows(setup, "t"), 2 * perWriter);
    for (const int writerId : {1, 2}) {
        const auto row =
            setup.query("SELECT count(*) AS c, min(n) AS lo, max(n) AS hi FROM t WHERE writer = ?", {writerId}).at(0);
        EXPECT_EQ(row.integer("c"), perWriter);
        EXPECT_EQ(row.integer("lo"), 0);
        EXPECT_EQ(row.integer("hi"), perWriter - 1);
    }
}

TEST_F(SQLiteConnectionTest, SeveralProgramsOpeningANewFileAtOnceAllSucceed) {
    // Both programs may create "tempiro.db" at the same moment; the switch to WAL must wait.
    for (int round = 0; round < 20; ++round) {
        const std::filesystem::path file = databasePath.parent_path() / ("new-" + std::to_string(round) + ".db");
        std::atomic<int> failures{0};
        std::vector<std::thread> openers;
        // Six threads open the same new file at once; each round uses a fresh file name, so the
        // creation race is repeated 20 times.
        for (int opener = 0; opener < 6; ++opener) {
            openers.emplace_back([&] {
                try {
                    SQLiteConnection db(file);
                    db.execute("CREATE TABLE IF NOT EXISTS t(x)");
                } catch (const TempiroStoreError& error) {
                    ADD_FAILURE() << error.message();
                    ++failures;
                }
            });
        }
        for (std::thread& opener : openers) opener.join();
        ASSERT_EQ(failures.load(), 0) << "round " << round;
    }
}

// Two threads share one connection. transaction must keep the connection for the whole body, or
// the other thread's inserts could land between this thread's two inserts.
TEST_F(SQLiteConnectionTest, TransactionsOfTwoThreadsOnOneConnectionDoNotInterleave) {
    SQLiteConnection db(databasePath);
    db.execute("CREATE TABLE t(thread INTEGER, n INTEGER)");
    std::atomic<int> interleaved{0};
    const auto work = [&](int threadId) {
        for (int i = 0; i < 100; ++i) {
            db.transaction([&] {
                db.run("INSERT INTO t VALUES (?, ?)", {threadId, i});
                std::this_thread::yield();
                db.run("INSERT INTO t VALUES (?, ?)", {threadId, i});
                // Inside the transaction only this thread's rows have been added since BEGIN.
                const auto rows = db.query("SELECT thread FROM t WHERE rowid > (SELECT max(rowid) - 2 FROM t)");
                for (const auto& row : rows) {
                    if (row.integer("thread") != threadId) ++interleaved;
                }
            });
        }
    };
    std::thread one(work, 1);
    std::thread two(work, 2);
    one.join();
    two.join();
    EXPECT_EQ(interleaved.load(), 0);
    // 2 threads × 100 rounds × 2 inserts = 400 rows.
    EXPECT_EQ(countRows(db, "t"), 400);
}

}  // namespace
