/*
 * Builds the message for a record decoding error from its case, record name and key, and keeps all
 * three for callers to inspect.
 */
#include "Scheduler/RecordDecodingError.h"

namespace korvessa {

namespace {

// Example: missingKey with record "queue" and key "state" gives: Cannot read the queue: the key
// "state" is missing. The notJSON message leaves the key out.
std::string describe(RecordDecodingError::Case errorCase, std::string_view record, std::string_view key) {
    const std::string subject = "Cannot read the " + std::string(record) + ": ";
    const std::string quoted = "\"" + std::string(key) + "\"";
    switch (errorCase) {
        case RecordDecodingError::Case::notJSON: return subject + "the text is not valid JSON";
        case RecordDecodingError::Case::missingKey: return subject + "the key " + quoted + " is missing";
        case RecordDecodingError::Case::wrongType: return subject + "the value of " + quoted + " has the wrong type";
        case RecordDecodingError::Case::unknownValue:
            return subject + "the value of " + quoted + " is not one of the accepted values";
    }
    // Reached only for a case value outside the enumerators.
    return subject + "invalid value of " + quoted;
}

}  // namespace

// The record and key are copied into owned strings, so the views passed in need not outlive the
// call.
RecordDecodingError::RecordDecodingError(Case errorCase, std::string_view record, std::string_view key)
    : KorvessaError(describe(errorCase, record, key)), case_(errorCase), record_(record), key_(key) {}

}  // namespace korvessa
