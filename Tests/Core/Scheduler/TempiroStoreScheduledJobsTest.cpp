/*
 * Tests storing, listing and updating scheduled jobs, and how rows with bad values read back. The
 * builder makes a weekly job in queue Q1 at 9:30 on days 2 and 6, with fixed creation and update
 * times and no last run. Only the id, the next run time and the enabled flag vary. Queue Q1 is
 * created in SetUp because every job references it.
 */
#include "Core/Scheduler/SchedulerTestSupport.h"
#include "Core/Scheduler/TempiroStoreFixture.h"
#include "Foundation/TempiroStoreError.h"
#include "Jobs/JobCodingError.h"

#include <gtest/gtest.h>

namespace korvessa {
namespace {

using korvessa::testing::errorFrom;
using korvessa::testing::instant;
using korvessa::testing::TempiroStoreTest;

class ScheduledJobStoreTest : public TempiroStoreTest {
protected:
    void SetUp() override {
        store.insertQueue({"Q1", "First", instant("2025-01-01T00:00:00Z"), 0, true, QueueState::running, {}, {}});
    }

    static ScheduledJob job(const std::string& id, std::optional<Date> nextRunAt, bool enabled = true) {
        LibraryJobConfiguration configuration;
        configuration.serverMachineId = "machine-a";
        return {id,
                "Q1",
                "Job " + id,
                enabled,
                JobType::exportLibrary,
                configuration,
                std::string("machine-a"),
                JobSchedule{ScheduleType::weekly, {9, 30}, std::set<std::int64_t>{2, 6}, {}, {}, {}, {}},
                instant("2025-03-01T14:05:09Z"),
                instant("2025-03-01T14:05:09Z"),
                std::nullopt,
                nextRunAt};
    }

    static std::vector<std::string> ids(const std::vector<ScheduledJob>& jobs) {
        std::vector<std::string> result;
        result.reserve(jobs.size());
        for (const ScheduledJob& job : jobs) result.push_back(job.id);
        return result;
    }
};

// Four jobs cover a later, an earlier, an unscheduled and a disabled one, inserted out of order so
// the listing order is visible.
TEST_F(ScheduledJobStoreTest, JobsRoundTripAndListByNextRunWithUnscheduledFirst) {
    store.insertScheduledJob(job("late", instant("2025-03-10T09:30:00Z")));
    store.insertScheduledJob(job("early", instant("2025-03-05T09:30:00Z")));
    store.insertScheduledJob(job("never", std::nullopt));
    store.insertScheduledJob(job("off", instant("2025-03-01T09:30:00Z"), false));

    EXPECT_EQ(store.fetchScheduledJob("late"), job("late", instant("2025-03-10T09:30:00Z")));
    EXPECT_EQ(store.fetchScheduledJob("missing"), std::nullopt);
    // The listing is by next run time ascending with unscheduled jobs first; the disabled job
    // keeps its place by its own time.
    EXPECT_EQ(ids(store.fetchScheduledJobs()), (std::vector<std::string>{"never", "off", "early", "late"}));
    // The enabled listing drops only the disabled job and keeps the same order.
    EXPECT_EQ(ids(store.fetchEnabledScheduledJobs()), (std::vector<std::string>{"never", "early", "late"}));
    // The schedule type is stored as its own text column.
    EXPECT_EQ(count("scheduled_jobs", "id = 'late' AND schedule_type = 'weekly'"), 1);
}

// The stored job first has no next run; the update then changes the schedule, times and next run,
// and also tries to change the creation time.
TEST_F(ScheduledJobStoreTest, UpdatesKeepTheCreationTimeAndIgnoreUnknownIds) {
    store.insertScheduledJob(job("J", std::nullopt));
    ScheduledJob changed = job("J", instant("2025-03-11T09:30:00Z"));
    changed.createdAt = instant("2030-01-01T00:00:00Z");
    changed.updatedAt = instant("2025-03-04T00:00:00Z");
    changed.lastRunAt = instant("2025-03-04T09:31:00Z");
    changed.schedule = JobSchedule{ScheduleType::interval, {0, 0}, {}, {}, 90, {}, {}};
    store.updateScheduledJob(changed);
    const ScheduledJob stored = store.fetchScheduledJob("J").value();
    // The creation time stays the one from the insert; the 2030 value is ignored.
    EXPECT_EQ(stored.createdAt, instant("2025-03-01T14:05:09Z"));
    changed.createdAt = stored.createdAt;
    EXPECT_EQ(stored, changed);
    EXPECT_EQ(count("scheduled_jobs", "schedule_type = 'interval'"), 1);

    // Updating an unknown id neither fails nor inserts a row.
    store.updateScheduledJob(job("missing", std::nullopt));
    EXPECT_EQ(count("scheduled_jobs"), 1);
}

TEST_F(ScheduledJobStoreTest, RowsFailForAnUnknownJobTypeOrUnreadableConfiguration) {
    store.insertScheduledJob(job("J", std::nullopt));
    // An enabled value of 2 reads as disabled, so only 1 counts as enabled here.
    store.db().run("UPDATE scheduled_jobs SET enabled = 2");
    EXPECT_FALSE(store.fetchScheduledJob("J")->enabled);
    EXPECT_TRUE(store.fetchEnabledScheduledJobs().empty());

    // Job types are stored in snake case; the camel-case form is not recognised, and the row fails
    // as missing fields.
    store.db().run("UPDATE scheduled_jobs SET job_type = 'exportLibrary'");
    EXPECT_EQ(errorFrom<TempiroStoreError>([&] { (void)store.fetchScheduledJobs(); }).message(),
              "Failed to parse database row: Missing required scheduled job fields");

    store.db().run("UPDATE scheduled_jobs SET job_type = 'export_library', configuration = 'not json'");
    // Configuration that is not JSON fails with the job coding error, not the store error.
    EXPECT_THROW((void)store.fetchScheduledJobs(), JobCodingError);
}

TEST_F(ScheduledJobStoreTest, AJobForAMissingQueueIsRefused) {
    ScheduledJob orphan = job("J", std::nullopt);
    orphan.queueId = "nowhere";
    EXPECT_EQ(errorFrom<TempiroStoreError>([&] { store.insertScheduledJob(orphan); }).errorCase(),
              TempiroStoreError::Case::executeFailed);
}

}  // namespace
}  // namespace korvessa
