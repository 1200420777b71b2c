#pragma once

#include "Foundation/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace korvessa {

// What kind of event a news item reports, stored as its raw text ("metadata_change", ...).
enum class NewsCategory { metadataChange, userChange, policyViolation, jobFailure, jobWarning, fileNaming };

inline constexpr std::array<NewsCategory, 6> kAllNewsCategories{
    NewsCategory::metadataChange, NewsCategory::userChange, NewsCategory::policyViolation,
    NewsCategory::jobFailure,     NewsCategory::jobWarning, NewsCategory::fileNaming};

[[nodiscard]] std::string_view toRaw(NewsCategory category) noexcept;

template <>
[[nodiscard]] std::optional<NewsCategory> fromRaw<NewsCategory>(std::string_view text);

}  // namespace korvessa
