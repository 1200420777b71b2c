#pragma once

#include "Foundation/KorvessaError.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvessa {
class HttpTransport;
}

namespace korvessa::gui {

enum class IssueReportType { bug, enhancement };
enum class IssueSeverity { low, medium, high, critical };

[[nodiscard]] std::string_view heading(IssueReportType type) noexcept;      // "Bug Report", "Enhancement Request"
[[nodiscard]] std::string_view payloadType(IssueReportType type) noexcept;  // "bug", "enhancement"
[[nodiscard]] std::string_view toRaw(IssueSeverity severity) noexcept;      // "Low" .. "Critical"

// Sends problem reports and feature requests to the product's report endpoint.
namespace IssueReporter {

struct ReportPayload {
    std::string type;
    std::string title;
    std::string description;
    std::optional<std::string> severity;
    std::optional<std::string> stepsToReproduce;
    std::optional<std::string> diagnostics;
    std::string secret;

    // Compact JSON in field order; absent fields are left out.
    [[nodiscard]] std::string json() const;
    bool operator==(const ReportPayload&) const = default;
};

class ReportError : public KorvessaError {
public:
    enum class Case { serverError, invalidURL };
    ReportError(Case errorCase, int status = 0);
    [[nodiscard]] Case errorCase() const noexcept { return case_; }
    [[nodiscard]] int status() const noexcept { return status_; }

private:
    Case case_;
    int status_;
};

// The endpoint's root (KORVESSA_REPORT_URL) and its shared client key (KORVESSA_REPORT_KEY).
[[nodiscard]] std::string endpointRoot();
[[nodiscard]] std::string clientKey();

// POSTs the payload as JSON to `root` + "/report" (30-second limit). Returns on a 2xx answer;
// throws ReportError for another status or an address that is not http(s), and the
// transport's TransportError when no answer comes.
void submit(const ReportPayload& payload, HttpTransport& transport, const std::string& root = endpointRoot());

}  // namespace IssueReporter
}  // namespace korvessa::gui
