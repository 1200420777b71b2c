#pragma once

#include "Jobs/JobType.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

namespace korvessa {

class JobExecutor;

// Which job method runs a job type: the one place where each job family plugs in its work.
// A type without an entry fails as not yet implemented.
class JobMethodTable {
public:
    // Runs one job type on the executor's job and ends it with Job::complete; throws to fail.
    using JobMethod = std::function<void(JobExecutor&)>;

    JobMethodTable() = default;
    JobMethodTable(std::initializer_list<std::pair<const JobType, JobMethod>> methods) : methods_(methods) {}

    // The job methods of this version.
    [[nodiscard]] static const JobMethodTable& standard();

    // This table with `method` for `type`, in place of what it had.
    [[nodiscard]] JobMethodTable with(JobType type, JobMethod method) const;

    // The method for `type`; null when there is none.
    [[nodiscard]] const JobMethod* find(JobType type) const noexcept;

private:
    std::map<JobType, JobMethod> methods_;
};

}  // namespace korvessa
