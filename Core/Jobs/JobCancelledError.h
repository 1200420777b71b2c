#pragma once

#include "Foundation/KorvessaError.h"

namespace korvessa {

// Ends a job that was asked to stop; hosts tell it from a failure by its type.
class JobCancelledError : public KorvessaError {
public:
    enum class Case { cancelled };

    JobCancelledError() : KorvessaError("Job was cancelled") {}

    [[nodiscard]] static Case errorCase() noexcept { return Case::cancelled; }
};

}  // namespace korvessa
