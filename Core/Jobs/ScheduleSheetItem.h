#pragma once

#include "Foundation/UUID.h"
#include "Jobs/LibraryJobConfiguration.h"

#include <utility>

namespace korvessa {

// A prepared configuration with an identity of its own, so a screen can present the
// scheduling sheet for it; each opening is a distinct item, whatever the configuration.
struct ScheduleSheetItem {
    UUID id;
    LibraryJobConfiguration configuration;

    explicit ScheduleSheetItem(LibraryJobConfiguration prepared)
        : id(UUID::random()), configuration(std::move(prepared)) {}

    [[nodiscard]] bool operator==(const ScheduleSheetItem& other) const noexcept { return id == other.id; }
};

}  // namespace korvessa
