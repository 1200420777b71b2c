/*
 * Turns a coding case and the caller's detail into the error's message, so every JobCodingError
 * reads as one sentence about reading or writing the job data and still keeps its case for callers
 * to test.
 */
#include "Jobs/JobCodingError.h"

namespace korvessa {

namespace {

// For keyNotFound with the detail `the key "summary" of a job result`, the message becomes `The
// job data cannot be read: the key "summary" of a job result is missing.`
std::string describeCodingError(JobCodingError::Case errorCase, const std::string& detail) {
    switch (errorCase) {
        case JobCodingError::Case::keyNotFound: return "The job data cannot be read: " + detail + " is missing.";
        case JobCodingError::Case::valueNotFound: return "The job data cannot be read: " + detail + " is null.";
        case JobCodingError::Case::typeMismatch:
        case JobCodingError::Case::dataCorrupted: return "The job data cannot be read: " + detail + ".";
        case JobCodingError::Case::notEncodable: return "The job data cannot be written: " + detail + ".";
    }
    // Reached only for a value outside the enumerators; the bare detail is then the message.
    return detail;
}

}  // namespace

JobCodingError::JobCodingError(Case errorCase, const std::string& detail)
    : KorvessaError(describeCodingError(errorCase, detail)), case_(errorCase) {}

}  // namespace korvessa
