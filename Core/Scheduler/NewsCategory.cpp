/*
 * Maps each news category to its stored raw text and back. fromRaw searches kAllNewsCategories
 * using toRaw, so both directions stay in step, and any text outside the six gives absent.
 */
#include "Scheduler/NewsCategory.h"

namespace korvessa {

std::string_view toRaw(NewsCategory category) noexcept {
    switch (category) {
        case NewsCategory::metadataChange: return "metadata_change";
        case NewsCategory::userChange: return "user_change";
        case NewsCategory::policyViolation: return "policy_violation";
        case NewsCategory::jobFailure: return "job_failure";
        case NewsCategory::jobWarning: return "job_warning";
        case NewsCategory::fileNaming: return "file_naming";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; it falls
    // back to the first category's text.
    return "metadata_change";
}

template <>
std::optional<NewsCategory> fromRaw<NewsCategory>(std::string_view text) {
    for (const NewsCategory category : kAllNewsCategories) {
        if (toRaw(category) == text) return category;
    }
    return std::nullopt;
}

}  // namespace korvessa
