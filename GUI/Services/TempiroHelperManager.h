#pragma once

#include "Foundation/KorvessaError.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The background agent's registration with the per-user launch service, the systemd user
// manager: a oneshot service that runs the agent and a timer that starts it at load and
// every 60 seconds. Every command runs systemctl with an argument vector, never a shell.
namespace korvessa::gui::TempiroHelperManager {

inline constexpr std::string_view kLabel = "com.brellwick.Korvessa.TempiroHelper";
// The agent program, installed beside the desktop application.
inline constexpr std::string_view kHelperExecutableName = "tempiro-helper";

struct Settings {
    std::filesystem::path systemctl = "systemctl";
    // Absent: the agent beside the running program.
    std::optional<std::filesystem::path> helperExecutable;
};

// "<label>.service" and "<label>.timer" in $XDG_CONFIG_HOME/systemd/user.
[[nodiscard]] std::filesystem::path serviceFileURL();
[[nodiscard]] std::filesystem::path timerFileURL();
// "tempiro-helper.log" and "tempiro-helper-error.log" in $XDG_STATE_HOME/Korvessa/logs.
[[nodiscard]] std::filesystem::path standardOutputLogURL();
[[nodiscard]] std::filesystem::path standardErrorLogURL();

// The unit files' text for an agent at `helper`. Throws HelperError (unsafePath) for a path
// that a unit file cannot carry.
[[nodiscard]] std::string serviceUnitText(const std::filesystem::path& helper);
[[nodiscard]] std::string timerUnitText();

// Writes both unit files (replacing them), creates the log folder and enables the timer
// ("daemon-reload", then "enable --now"). Throws HelperError when the agent is missing (then
// nothing is written), std::filesystem::filesystem_error, or ProcessError when systemctl
// cannot start; the commands' exit statuses are logged, not raised, as a timer that was
// already enabled is still installed.
void install(const Settings& settings = {});

// Disables the timer and removes both unit files; does nothing when neither file exists.
// Throws as install().
void uninstall(const Settings& settings = {});

// Asks the service manager to run the agent now, without waiting for the run; does nothing
// when the agent is not installed. Never fails.
void startHelper(const Settings& settings = {}) noexcept;

// True when the unit files exist, name an agent that still exists and the timer is active.
// Never fails: every failure is false.
[[nodiscard]] bool status(const Settings& settings = {}) noexcept;

class HelperError : public KorvessaError {
public:
    enum class Case { helperBinaryNotFound, unsafePath };

    explicit HelperError(Case errorCase, const std::filesystem::path& path = {});

    [[nodiscard]] Case errorCase() const noexcept { return case_; }

private:
    Case case_;
};

}  // namespace korvessa::gui::TempiroHelperManager
