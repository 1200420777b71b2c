#pragma once

#include "Foundation/AppConfiguration.h"
#include "Foundation/KorvessaError.h"
#include "PlexAPI/PlexResource.h"

#include <optional>
#include <string>
#include <vector>

namespace korvessa::ServerSelector {

class SelectionError : public KorvessaError {
public:
    enum class Case { serverNotFound, noServers };

    // serverNotFound: the name that was sought and the servers that were available.
    SelectionError(std::string name, std::vector<std::string> available);
    // noServers: nothing to fall back on.
    SelectionError();

    [[nodiscard]] Case errorCase() const noexcept { return case_; }
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] const std::vector<std::string>& available() const noexcept { return available_; }

private:
    Case case_;
    std::string name_;
    std::vector<std::string> available_;
};

// The server a job works on: the preferred name when given (it must exist), else the
// configured default when it exists, else the first owned server, else the first.
[[nodiscard]] PlexAPI::PlexResource select(const std::vector<PlexAPI::PlexResource>& servers,
                                           const std::optional<std::string>& preferredName,
                                           const AppConfiguration& configuration);

// The name the desktop application shows as current after a discovery.
[[nodiscard]] std::string preferredServerName(const std::vector<PlexAPI::PlexResource>& servers,
                                              const AppConfiguration& configuration);

}  // namespace korvessa::ServerSelector
