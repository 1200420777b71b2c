#include "Jobs/JobMethodTable.h"

#include "Jobs/Export/LibraryExportJob.h"

namespace korvessa {

const JobMethodTable& JobMethodTable::standard() {
    // Each job family adds one entry per job type it serves (type and method) to this list.
    static const JobMethodTable table{
        {JobType::exportLibrary, runExportLibrary},
    };
    return table;
}

JobMethodTable JobMethodTable::with(JobType type, JobMethod method) const {
    JobMethodTable result = *this;
    result.methods_.insert_or_assign(type, std::move(method));
    return result;
}

const JobMethodTable::JobMethod* JobMethodTable::find(JobType type) const noexcept {
    const auto found = methods_.find(type);
    return found == methods_.end() ? nullptr : &found->second;
}

}  // namespace korvessa
