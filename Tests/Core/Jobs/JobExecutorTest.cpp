/*
 * Tests how JobExecutor runs one job. Set-up checks the configuration and chooses a server through
 * the fake account service. A job method is then dispatched from a table, or one method per
 * snapshot scope, and scope results are merged. Cancellation is checked, and news items are
 * written to a real scheduler store. The fixture's method table records every dispatched type in
 * calls, then runs that type's override from behaviour or completes with a one-item success. run
 * builds a fresh executor for each job and hands back any thrown error. Tests then inspect the
 * error, the job's state, logs and result, and the stored news.
 */
#include "Jobs/JobExecutor.h"

#include "Foundation/CurlTransport.h"
#include "Foundation/ServerSelector.h"
#include "Jobs/JobCancelledError.h"
#include "Jobs/JobScopes.h"
#include "PlexAPI/APIError.h"
#include "Scheduler/TempiroStore.h"
#include "Support/ClosedPort.h"
#include "Support/FakeAccountService.h"
#include "Support/FakeMediaServer.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace korvessa {
namespace {

using namespace std::chrono_literals;
using testing::FakeAccountService;
using testing::FakeMediaServer;

// Hands the executor its configuration, current server name and store as public fields, so a test
// can change them between runs; the store pointer is not owned.
class TestContext : public JobExecutorContext {
public:
    [[nodiscard]] std::optional<AppConfiguration> configuration() const override { return configuration_; }
    [[nodiscard]] std::optional<std::string> currentServerName() const override { return currentServerName_; }
    [[nodiscard]] TempiroStore* tempiroStore() const override { return store_; }

    std::optional<AppConfiguration> configuration_;
    std::optional<std::string> currentServerName_;
    TempiroStore* store_ = nullptr;
};

// successCount is derived as processed minus errors, so resultOf(false, "3 items failed", 10, 3)
// gives 7 successes and 3 errors; start and end times are the same instant.
JobResult resultOf(bool success, std::string summary, std::int64_t processed, std::int64_t errors = 0) {
    JobResult result;
    result.success = success;
    result.summary = std::move(summary);
    result.totalProcessed = processed;
    result.successCount = processed - errors;
    result.errorCount = errors;
    result.startTime = result.endTime = std::chrono::system_clock::now();
    return result;
}

// Each item gets a fresh random id, so copies made from the same number are still separate items.
NewsItem newsItem(int number) {
    NewsItem item;
    item.id = UUID::random().text();
    item.createdAt = std::chrono::system_clock::now();
    item.source = "export_library";
    item.title = "Change " + std::to_string(number);
    return item;
}

// The executor against a fake account service that lists two servers ("Den", "Attic") of the
// fake media server, a real scheduler store and job methods that record their calls.
class JobExecutorTest : public ::testing::Test {
protected:
    // The configured token matches the fake account service's token, and the current server is
    // "Den", so a job naming no server runs against Den.
    JobExecutorTest() {
        account.addServer(den, "Den");
        account.addServer(attic, "Attic");
        AppConfiguration configuration;
        configuration.plexToken = "account-token";
        context.configuration_ = configuration;
        context.currentServerName_ = "Den";
        context.store_ = &store;
        options.clientSettings = PlexAPI::ClientSettings{account.addresses(), 500ms};
        options.transport = std::make_shared<CurlTransport>();
        // A method is registered for every job type, so each type the executor dispatches, scope
        // members included, is recorded. The lambdas capture this, so the table must not outlive
        // the fixture. The default completion of one processed item is why two default scopes
        // total 2.
        for (const JobType type : allJobTypes()) {
            methods = methods.with(type, [this, type](JobExecutor& executor) {
                calls.push_back(type);
                if (const auto found = behaviour.find(type); found != behaviour.end()) {
                    found->second(executor);
                } else {
                    executor.job().complete(resultOf(true, "done", 1));
                }
            });
        }
        // Tests that set this to nullptr make the executor fall back to its own table, which has
        // no entries for some types.
        options.methods = &methods;
    }

    // Runs the job; the error it ended with, or nullptr.
    std::exception_ptr run(Job& job) {
        // A new executor per run, so nothing carries over between jobs run in the same test.
        JobExecutor executor(job, context, options);
        try {
            executor.execute();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    [[nodiscard]] std::vector<std::string> messages(const Job& job) const {
        std::vector<std::string> result;
        for (const JobLogEntry& line : job.logs()) result.push_back(line.message);
        return result;
    }

    [[nodiscard]] std::vector<NewsItem> news() {
        return store.fetchNewsItems(false, std::nullopt, std::nullopt, 10'000);
    }

    // Both servers share the demo library but have distinct tokens and machine ids, so the job's
    // configuration shows which server was chosen.
    FakeMediaServer den{"den-token", testing::FakeMediaLibrary::demo(), "machine-den"};
    FakeMediaServer attic{"attic-token", testing::FakeMediaLibrary::demo(), "machine-attic"};
    FakeAccountService account{"account-token", FakeAccountService::demoAccount()};
    testing::TemporaryDirectory folder;
    // Declared after folder, so the directory exists before the store opens its file, and the
    // store is destroyed before the directory.
    TempiroStore store{folder / "tempiro.db"};
    TestContext context;
    JobMethodTable methods;
    JobExecutor::Options options;
    std::vector<JobType> calls;
    // An entry here replaces the default completion for that job type; calls is still recorded
    // first.
    std::map<JobType, std::function<void(JobExecutor&)>> behaviour;
};

// The error `failure` holds when it is an Error.
template <typename Error>
std::optional<Error> errorOf(const std::exception_ptr& failure) {
    // Rethrowing and catching as Error gives nullopt both when run succeeded and when it failed
    // with a different type, so ASSERT_TRUE on the result catches either mistake.
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const Error& error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

// A snapshot job with a scope becomes its family's member for each selected part, in the fixed
// order items, collections, playlists, settings, whatever member the job itself is; importSettings
// with items gives importLibrary. The raw values 0 and 16 and no scope keep the job's own type,
// and healthCheck ignores scope.
TEST(JobScopesTest, SnapshotJobsRunTheirFamilysMemberForEachPartInOrder) {
    const SnapshotScope all{SnapshotScope::items, SnapshotScope::collections, SnapshotScope::playlists,
                            SnapshotScope::settings};
    struct Case {
        JobType type;
        std::optional<SnapshotScope> scope;
        std::vector<JobType> expected;
    };
    const std::vector<Case> cases{
        {JobType::exportLibrary,
         SnapshotScope{SnapshotScope::collections, SnapshotScope::settings},
         {JobType::exportCollection, JobType::exportSettings}},
        {JobType::importSettings, SnapshotScope::items, {JobType::importLibrary}},
        {JobType::importLibrary,
         all,
         {JobType::importLibrary, JobType::importCollection, JobType::importPlaylist, JobType::importSettings}},
        {JobType::exportPlaylist,
         SnapshotScope{SnapshotScope::items, SnapshotScope::settings},
         {JobType::exportLibrary, JobType::exportSettings}},
        {JobType::exportLibrary, SnapshotScope(0), {JobType::exportLibrary}},
        {JobType::exportLibrary, SnapshotScope(16), {JobType::exportLibrary}},
        {JobType::exportCollection, std::nullopt, {JobType::exportCollection}},
        {JobType::healthCheck, all, {JobType::healthCheck}},
    };
    // The job type's raw text is printed on failure to show which case broke.
    for (const Case& test : cases) EXPECT_EQ(resolveScopes(test.type, test.scope), test.expected) << toRaw(test.type);
}

// With no server named, set-up falls back to the current server. It writes its name and machine id
// into the job's configuration and logs one "Using server" line; the job method runs once and the
// job completes.
TEST_F(JobExecutorTest, SetUpChoosesTheServerAndWritesItIntoTheJob) {
    Job job(JobType::exportLibrary, {});
    ASSERT_EQ(run(job), nullptr);
    EXPECT_EQ(calls, std::vector<JobType>{JobType::exportLibrary});
    EXPECT_EQ(job.configuration().serverName, std::optional<std::string>("Den"));
    EXPECT_EQ(job.configuration().serverMachineId, std::optional<std::string>("machine-den"));
    EXPECT_EQ(messages(job), std::vector<std::string>{"Using server: Den"});
    EXPECT_EQ(job.state(), JobState::completed);

    LibraryJobConfiguration named;
    // The configured spelling and an existing machine id are both kept, while the log line uses
    // the matched server's own name, "Attic".
    named.serverName = "attic";  // names match without regard to case
    named.serverMachineId = "kept-as-it-was";
    Job other(JobType::exportLibrary, named);
    ASSERT_EQ(run(other), nullptr);
    EXPECT_EQ(other.configuration().serverName, std::optional<std::string>("attic"));
    EXPECT_EQ(other.configuration().serverMachineId, std::optional<std::string>("kept-as-it-was"));
    EXPECT_EQ(messages(other), std::vector<std::string>{"Using server: Attic"});
}

// Each block breaks one set-up step, in the order the executor checks them: a configuration must
// be loaded, its token must be non-empty, the named server must exist, and the account service
// must be reachable. Every failure is thrown before any job method runs and before any news is
// written.
TEST_F(JobExecutorTest, SetUpFailuresEndTheRunBeforeAnyJobMethod) {
    {
        context.configuration_.reset();
        Job job(JobType::exportLibrary, {});
        const auto error = errorOf<JobExecutor::ExecutorError>(run(job));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->errorCase(), JobExecutor::ExecutorError::Case::configurationError);
        EXPECT_EQ(error->message(), "Configuration error: No configuration loaded");
    }
    {
        AppConfiguration configuration;
        configuration.plexToken = "";
        context.configuration_ = configuration;
        Job job(JobType::exportLibrary, {});
        const auto error = errorOf<JobExecutor::ExecutorError>(run(job));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), "Configuration error: No Plex token configured");
        // The token is restored so the later blocks get past the configuration check.
        context.configuration_->plexToken = "account-token";
    }
    {
        LibraryJobConfiguration emptyName;
        emptyName.serverName = "";  // an empty name is a name: no fall-back to the current server
        Job job(JobType::exportLibrary, emptyName);
        const auto error = errorOf<ServerSelector::SelectionError>(run(job));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->errorCase(), ServerSelector::SelectionError::Case::serverNotFound);
        // Selection fails before the "Using server" line and before any state change, so the job
        // stays pending with no logs.
        EXPECT_EQ(job.state(), JobState::pending);
        EXPECT_TRUE(job.logs().empty());
    }
    {
        // Pointing the account root at a closed loopback port makes listing servers fail as a
        // network error.
        options.clientSettings.addresses.accountRoot =
            "http://127.0.0.1:" + std::to_string(testing::closedLoopbackPort());
        Job job(JobType::exportLibrary, {});
        const auto error = errorOf<PlexAPI::APIError>(run(job));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->errorCase(), PlexAPI::APIError::Case::networkError);
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(news().empty());
}

TEST_F(JobExecutorTest, TypesWithoutAJobMethodFailAsNotYetImplemented) {
    // With no table given, these four types have no method: the server is still chosen and logged,
    // then notImplemented is thrown, using the type's display title in the message.
    options.methods = nullptr;  // this version's own table
    const std::vector<std::pair<JobType, std::string>> cases{{JobType::factoryReset, "Factory Reset"},
                                                             {JobType::deletePlaylists, "Delete Playlists"},
                                                             {JobType::backupPosterData, "Back Up Pictorn Data"},
                                                             {JobType::restorePosterData, "Restore Pictorn Data"}};
    for (const auto& [type, title] : cases) {
        Job job(type, {});
        const auto error = errorOf<JobExecutor::ExecutorError>(run(job));
        ASSERT_TRUE(error) << toRaw(type);
        EXPECT_EQ(error->errorCase(), JobExecutor::ExecutorError::Case::notImplemented);
        EXPECT_EQ(error->message(), "Job type '" + title + "' is not yet implemented");
        EXPECT_EQ(job.state(), JobState::pending);  // not completed by the executor
        EXPECT_EQ(messages(job), std::vector<std::string>{"Using server: Den"});
    }
}

// Each scope gets a "--- Scope i/n: <title> ---" line before its method runs. The two default
// results, one processed item each, merge to a successful result with totalProcessed 2.
TEST_F(JobExecutorTest, ScopesRunInOrderWithAScopeLineBeforeEach) {
    LibraryJobConfiguration configuration;
    configuration.snapshotScope = SnapshotScope{SnapshotScope::collections, SnapshotScope::settings};
    Job job(JobType::exportLibrary, configuration);
    ASSERT_EQ(run(job), nullptr);
    EXPECT_EQ(calls, (std::vector<JobType>{JobType::exportCollection, JobType::exportSettings}));
    EXPECT_EQ(messages(job),
              (std::vector<std::string>{"Using server: Den", "--- Scope 1/2: Create Collection Snapshot ---",
                                        "--- Scope 2/2: Create Settings Snapshot ---"}));
    ASSERT_TRUE(job.result());
    EXPECT_TRUE(job.result()->success);
    EXPECT_EQ(job.result()->totalProcessed, 2);
}

// Any failed scope fails the whole job, even when a later scope succeeds. Merged counts are
// summed: 10+2 gives 12 processed, 7+2 gives 9 successes, and 3 errors. Errors and warnings are
// concatenated, and summaries are joined with "; ", each prefixed with its scope's title.
TEST_F(JobExecutorTest, AFailedScopeFollowedByASuccessfulOneIsAFailedJob) {
    behaviour[JobType::importLibrary] = [](JobExecutor& executor) {
        JobResult failed = resultOf(false, "3 items failed", 10, 3);
        failed.errors.push_back({"Alien", "Server refused the edit", std::chrono::system_clock::now()});
        executor.job().complete(failed);
    };
    behaviour[JobType::importCollection] = [](JobExecutor& executor) {
        // The next scope runs in the host's state again, not in the failed one.
        EXPECT_EQ(executor.job().state(), JobState::running);
        EXPECT_FALSE(executor.job().result());
        JobResult ok = resultOf(true, "2 collections applied", 2);
        ok.warningCount = 1;
        ok.warnings.push_back("one poster missing");
        executor.job().complete(ok);
    };
    LibraryJobConfiguration configuration;
    configuration.snapshotScope = SnapshotScope{SnapshotScope::items, SnapshotScope::collections};
    Job job(JobType::importLibrary, configuration);
    // The job starts as running, so the check inside the second scope can show that each scope
    // starts again in the job's state from before the first scope, with no result.
    job.setState(JobState::running);
    ASSERT_EQ(run(job), nullptr);

    EXPECT_EQ(job.state(), JobState::failed);
    ASSERT_TRUE(job.result());
    const JobResult& result = *job.result();
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.summary, "Apply Library Snapshot: 3 items failed; Apply Collection Snapshot: 2 collections applied");
    EXPECT_EQ(result.totalProcessed, 12);
    EXPECT_EQ(result.successCount, 9);
    EXPECT_EQ(result.errorCount, 3);
    EXPECT_EQ(result.warningCount, 1);
    EXPECT_EQ(result.errors.size(), 1U);
    EXPECT_EQ(result.warnings, std::vector<std::string>{"one poster missing"});

    // reportToQuillory is not set, yet the failure still yields exactly one jobFailure item,
    // titled "<title> failed —" plus the merged summary.
    const std::vector<NewsItem> items = news();
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].category, NewsCategory::jobFailure);
    EXPECT_EQ(items[0].title, "Apply Library Snapshot failed \u2014 " + result.summary);
}

// The method queues two items, cancels and still completes. execute then throws JobCancelledError
// before the second scope, so no "Scope 2/3" line appears.
TEST_F(JobExecutorTest, CancellingDuringAScopeStopsBeforeTheNextAndKeepsTheNewsFound) {
    behaviour[JobType::exportLibrary] = [](JobExecutor& executor) {
        executor.enqueueNewsItems({newsItem(1), newsItem(2)});
        executor.job().cancel();
        executor.job().complete(resultOf(true, "stopped early", 1));
    };
    LibraryJobConfiguration configuration;
    configuration.reportToQuillory = true;
    configuration.snapshotScope =
        SnapshotScope{SnapshotScope::items, SnapshotScope::collections, SnapshotScope::settings};
    Job job(JobType::exportLibrary, configuration);
    EXPECT_TRUE(errorOf<JobCancelledError>(run(job)));

    EXPECT_EQ(calls, std::vector<JobType>{JobType::exportLibrary});
    EXPECT_EQ(job.state(), JobState::cancelled);
    const std::vector<std::string> lines = messages(job);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "--- Scope 2/3: Create Collection Snapshot ---"), 0);
    const std::vector<NewsItem> items = news();
    // With reportToQuillory set, the queued items are still written after cancelling, but no
    // completion item is added.
    EXPECT_EQ(items.size(), 2U);  // the two changes, and no completion item
    for (const NewsItem& item : items) EXPECT_EQ(item.category, NewsCategory::metadataChange);
}

// checkCancellation throws if the job was cancelled or if the external check returns true. The
// external check is read on every call, so flipping the flag takes effect at the next call.
TEST_F(JobExecutorTest, TheCancellationCheckHonoursTokenStateAndTheHostsTest) {
    Job job(JobType::exportLibrary, {});
    JobExecutor executor(job, context, options);
    EXPECT_NO_THROW(executor.checkCancellation());

    bool queueStopped = false;
    job.setExternalCancellationCheck([&] { return queueStopped; });
    EXPECT_NO_THROW(executor.checkCancellation());
    queueStopped = true;
    EXPECT_THROW(executor.checkCancellation(), JobCancelledError);
    // A stop seen through the external check marks the job cancelled but adds no log line.
    EXPECT_EQ(job.state(), JobState::cancelled);
    EXPECT_TRUE(job.logs().empty());

    Job cancelled(JobType::exportLibrary, {});
    cancelled.cancel();
    JobExecutor other(cancelled, context, options);
    EXPECT_THROW(other.checkCancellation(), JobCancelledError);
}

// storedAtEachCall[i] is taken after item i+1 is queued. Index 99 (the 100th item) jumps to 100
// and index 199 to 200, so a batch is written whenever 100 items are waiting. Indices 98 and 198
// show nothing earlier is written.
TEST_F(JobExecutorTest, NewsIsWrittenInBatchesOfTheThresholdAndTheRestAtTheEnd) {
    std::vector<std::size_t> storedAtEachCall;
    behaviour[JobType::exportLibrary] = [&](JobExecutor& executor) {
        for (int number = 1; number <= 250; ++number) {
            executor.enqueueNewsItems({newsItem(number)});
            storedAtEachCall.push_back(static_cast<std::size_t>(store.unreadNewsCount()));
        }
        // An empty enqueue does not flush, so index 249 is still 200; the last 50 items are
        // written only when the run ends, giving 250 in total.
        executor.enqueueNewsItems({});
        executor.job().complete(resultOf(true, "done", 250));
    };
    LibraryJobConfiguration configuration;
    configuration.reportToQuillory = true;
    Job job(JobType::exportLibrary, configuration);
    ASSERT_EQ(run(job), nullptr);

    EXPECT_EQ(storedAtEachCall[98], 0U);
    EXPECT_EQ(storedAtEachCall[99], 100U);
    EXPECT_EQ(storedAtEachCall[198], 100U);
    EXPECT_EQ(storedAtEachCall[199], 200U);
    EXPECT_EQ(storedAtEachCall[249], 200U);
    EXPECT_EQ(news().size(), 250U);
}

// Without reportToQuillory, the 250 queued items are dropped. A failed result still yields one
// jobFailure item with error severity and the job type's raw text as its source.
TEST_F(JobExecutorTest, NewsIsDroppedUnlessAskedForButAFailureIsAlwaysReported) {
    behaviour[JobType::exportLibrary] = [](JobExecutor& executor) {
        for (int number = 1; number <= 250; ++number) executor.enqueueNewsItems({newsItem(number)});
        JobResult failed = resultOf(false, "Library unreachable", 0, 1);
        failed.errors.push_back({"Movies", "HTTP 500", std::chrono::system_clock::now()});
        failed.errors.push_back({"Shows", "HTTP 503", std::chrono::system_clock::now()});
        executor.job().complete(failed);
    };
    LibraryJobConfiguration configuration;
    configuration.libraryName = "Movies";
    Job job(JobType::exportLibrary, configuration);
    ASSERT_EQ(run(job), nullptr);

    const std::vector<NewsItem> items = news();
    ASSERT_EQ(items.size(), 1U);
    const NewsItem& item = items[0];
    EXPECT_EQ(item.category, NewsCategory::jobFailure);
    EXPECT_EQ(item.severity, NewsSeverity::error);
    EXPECT_EQ(item.source, "export_library");
    EXPECT_EQ(item.title, "Create Library Snapshot failed \u2014 Library unreachable");
    ASSERT_TRUE(item.groupKey);
    // The group key is "job_failure:" followed by ten characters, starting with "20".
    EXPECT_TRUE(item.groupKey->starts_with("job_failure:20"));
    EXPECT_EQ(item.groupKey->size(), std::string("job_failure:").size() + 10);
    ASSERT_TRUE(item.detail);
    // The detail quotes the first error entry's message, "HTTP 500", even though errorCount is 1
    // and two entries are listed.
    EXPECT_EQ(item.detail->errorMessage, std::optional<std::string>("HTTP 500"));
    // Server id and name come from the chosen server, and the library name comes from the job's
    // configuration.
    EXPECT_EQ(item.serverId, std::optional<std::string>("machine-den"));
    EXPECT_EQ(item.serverName, std::optional<std::string>("Den"));
    EXPECT_EQ(item.libraryName, std::optional<std::string>("Movies"));
    EXPECT_FALSE(item.itemTitle || item.jobRunId || item.readAt);
}

// A failed result gives jobFailure "<title> failed — <summary>", a success with warnings gives
// jobWarning "<title> completed with N warning(s)", and a clean success gives no item. With no
// error or warning entries, the detail has no errorMessage.
TEST_F(JobExecutorTest, CompletionNewsFollowsTheResult) {
    struct Case {
        JobResult result;
        std::optional<NewsCategory> category;
        std::string title;
    };
    JobResult warned = resultOf(true, "done", 5);
    warned.warningCount = 3;
    const std::vector<Case> cases{
        {resultOf(false, "S", 0), NewsCategory::jobFailure, "Health Check failed \u2014 S"},
        {warned, NewsCategory::jobWarning, "Health Check completed with 3 warning(s)"},
        {resultOf(true, "fine", 5), std::nullopt, ""},
    };
    for (const Case& test : cases) {
        // Capturing test by reference is sound because the lambda runs within this iteration's
        // run.
        behaviour[JobType::healthCheck] = [&](JobExecutor& executor) { executor.job().complete(test.result); };
        Job job(JobType::healthCheck, {});
        ASSERT_EQ(run(job), nullptr);
        std::vector<NewsItem> items = news();
        if (!test.category) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        ASSERT_EQ(items.size(), 1U);
        EXPECT_EQ(items[0].category, *test.category);
        EXPECT_EQ(items[0].title, test.title);
        ASSERT_TRUE(items[0].detail);
        EXPECT_FALSE(items[0].detail->errorMessage);  // no error or warning entries to quote
        // The table is cleared so each case sees only its own item.
        store.db().execute("DELETE FROM news_items");
    }

    // A method that never completes leaves no result, and no completion news is written.
    behaviour[JobType::healthCheck] = [](JobExecutor&) {};  // a method that leaves no result
    Job job(JobType::healthCheck, {});
    ASSERT_EQ(run(job), nullptr);
    EXPECT_TRUE(news().empty());
}

TEST_F(JobExecutorTest, AFailedNewsWriteDoesNotFailTheJob) {
    // Dropping the table makes every news write fail. 120 items pass the 100-item threshold, so a
    // batch write fails mid-run and the failure report fails at the end. The run still returns no
    // error and the job ends failed.
    store.db().execute("DROP TABLE news_items");
    behaviour[JobType::exportLibrary] = [](JobExecutor& executor) {
        executor.enqueueNewsItems(std::vector<NewsItem>(120, newsItem(1)));
        executor.job().complete(resultOf(false, "broken", 1));
    };
    LibraryJobConfiguration configuration;
    configuration.reportToQuillory = true;
    Job job(JobType::exportLibrary, configuration);
    EXPECT_EQ(run(job), nullptr);
    EXPECT_EQ(job.state(), JobState::failed);
}

TEST_F(JobExecutorTest, SourceServerComesFromTheConfigurationElseTheChosenServer) {
    Job job(JobType::importLibrary, {});
    // Before execute, no server has been chosen, so both source values are empty strings.
    JobExecutor before(job, context, options);
    EXPECT_EQ(before.sourceMachineIdentifier(), "");
    EXPECT_EQ(before.sourceServerName(), "");

    std::string machine;
    std::string name;
    behaviour[JobType::importLibrary] = [&](JobExecutor& executor) {
        machine = executor.sourceMachineIdentifier();
        name = executor.sourceServerName();
        executor.job().complete(resultOf(true, "done", 0));
    };
    struct Case {
        std::optional<std::string> fromMachine;
        std::optional<std::string> fromName;
        std::string machine;
        std::string name;
    };
    // With nothing configured, both values fall back to the chosen server. An empty machine id
    // also falls back to "machine-den", but an empty name is kept as "". Explicit values are used
    // as given.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, "machine-den", "Den"},
        {"", "", "machine-den", ""},
        {"machine-old", "Old", "machine-old", "Old"},
    };
    for (const Case& test : cases) {
        LibraryJobConfiguration configuration;
        configuration.fromServerMachineId = test.fromMachine;
        configuration.fromServerName = test.fromName;
        Job importing(JobType::importLibrary, configuration);
        ASSERT_EQ(run(importing), nullptr);
        EXPECT_EQ(machine, test.machine);
        EXPECT_EQ(name, test.name);
    }
}

}  // namespace
}  // namespace korvessa
