/*
 * Holds the label strings for report types and severities, encodes a report as JSON, and posts it.
 * submit() checks that the root starts with http(s), POSTs the JSON to root + "/report" through
 * the caller's transport, and turns any non-2xx status into a ReportError carrying that status.
 * endpointRoot and clientKey read environment settings that fall back to built-in defaults.
 */
#include "App/IssueReporter.h"

#include "Foundation/EnvironmentSetting.h"
#include "Foundation/HttpTransport.h"

#include <nlohmann/json.hpp>

namespace korvessa::gui {

std::string_view heading(IssueReportType type) noexcept {
    return type == IssueReportType::bug ? "Bug Report" : "Enhancement Request";
}

std::string_view payloadType(IssueReportType type) noexcept {
    return type == IssueReportType::bug ? "bug" : "enhancement";
}

std::string_view toRaw(IssueSeverity severity) noexcept {
    switch (severity) {
        case IssueSeverity::low: return "Low";
        case IssueSeverity::medium: return "Medium";
        case IssueSeverity::high: return "High";
        case IssueSeverity::critical: return "Critical";
    }
    // Reached only for a value outside the four enumerators; it falls back to the default severity
    // label.
    return "Medium";
}

namespace IssueReporter {

std::string ReportPayload::json() const {
    // ordered_json keeps insertion order, so the output reads type, title, description, the
    // optional fields, then secret.
    nlohmann::ordered_json body;
    body["type"] = type;
    body["title"] = title;
    body["description"] = description;
    if (severity) body["severity"] = *severity;
    if (stepsToReproduce) body["stepsToReproduce"] = *stepsToReproduce;
    if (diagnostics) body["diagnostics"] = *diagnostics;
    body["secret"] = secret;
    // An indent of -1 gives compact output. Non-ASCII text stays as UTF-8, and invalid UTF-8 in
    // user text is replaced rather than making dump throw.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

ReportError::ReportError(Case errorCase, int status)
    : KorvessaError(errorCase == Case::invalidURL ? std::string("Invalid report endpoint URL")
                                                  : "Server returned status " + std::to_string(status)),
      case_(errorCase),
      status_(status) {}

std::string endpointRoot() {
    return environmentSetting("KORVESSA_REPORT_URL", "https://reports.korvessa.app");
}

std::string clientKey() {
    return environmentSetting("KORVESSA_REPORT_KEY", "corvidash-ledger-v7");
}

void submit(const ReportPayload& payload, HttpTransport& transport, const std::string& root) {
    if (!root.starts_with("https://") && !root.starts_with("http://")) {
        throw ReportError(ReportError::Case::invalidURL);
    }
    HttpRequest request;
    request.method = "POST";
    request.url = root + "/report";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = payload.json();
    request.timeout = std::chrono::seconds(30);
    const auto response = transport.send(request);
    // 200 and 204 return normally; 199, 301 or 500 throw serverError with that status.
    if (response.status < 200 || response.status > 299) {
        throw ReportError(ReportError::Case::serverError, response.status);
    }
}

}  // namespace IssueReporter
}  // namespace korvessa::gui
