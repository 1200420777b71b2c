/*
 * Registers the background agent as a systemd user service plus a timer that starts it every 60
 * seconds, and removes, starts or queries that registration through systemctl --user. install
 * finds the helper program, writes both unit files under the user's config folder, then reloads
 * systemd and enables the timer; uninstall undoes these steps in reverse. Every path written into
 * a unit file passes through checkedPath and withoutSpecifiers, so it can neither add settings of
 * its own nor be expanded by systemd. Failed systemctl commands are logged as warnings rather than
 * thrown.
 */
#include "Services/TempiroHelperManager.h"

#include "Foundation/Files.h"
#include "Foundation/Locations.h"
#include "Foundation/Logger.h"
#include "Foundation/Process.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <vector>

namespace korvessa::gui::TempiroHelperManager {

namespace fs = std::filesystem;

namespace {

// systemctl answers at once for these commands; the limit only guards against a hung manager.
constexpr std::chrono::seconds kCommandTimeout{30};

// Both unit files share kLabel as their base name, so the timer's Unit= line and the systemctl
// commands all name the same service.
std::string unitName(std::string_view suffix) {
    return std::string(kLabel) + std::string(suffix);
}

fs::path unitFolder() {
    return Locations::configHome() / "systemd" / "user";
}

fs::path logFolder() {
    return Locations::stateHome() / "Korvessa" / "logs";
}

// /proc/self/exe links to this program's executable; when it cannot be read the result is an empty
// path, which isExecutableFile rejects, so install then throws helperBinaryNotFound.
fs::path helperBesideThisProgram() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path() / kHelperExecutableName;
}

// A file that exists but lacks execute permission for this user counts as missing.
bool isExecutableFile(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

// A unit file takes a value up to the line's end, so a line break would smuggle in settings
// of its own; quotes and backslashes are escapes there, and systemd refuses them in a
// program's name.
std::string checkedPath(const fs::path& path) {
    std::string text = path.string();
    const bool unsafe = std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '\\';
    });
    // Only absolute paths are accepted; an empty or relative path throws unsafePath carrying the
    // original path.
    if (text.empty() || text.front() != '/' || unsafe) throw HelperError(HelperError::Case::unsafePath, path);
    return text;
}

// systemd expands "%" specifiers in every value.
std::string withoutSpecifiers(const std::string& text) {
    std::string result;
    for (const char c : text) {
        result += c;
        // Doubling each "%" gives "%%", which systemd reads back as one literal percent; "/a%b"
        // becomes "/a%%b".
        if (c == '%') result += '%';
    }
    return result;
}

// The program of a command line, quoted for its blanks; systemd substitutes no variables in
// the program's name.
std::string quotedCommand(const std::string& text) {
    // The quotes keep a blank inside the path from splitting it into arguments: "/opt/my tool"
    // becomes "\"/opt/my tool\"".
    return "\"" + withoutSpecifiers(text) + "\"";
}

// The reverse of quotedCommand, for the ExecStart line of a file this program wrote; absent
// for anything else.
std::optional<fs::path> commandPath(const std::string& serviceText) {
    std::istringstream lines(serviceText);
    for (std::string line; std::getline(lines, line);) {
        constexpr std::string_view key = "ExecStart=\"";
        // Only a line that starts with the quoted key counts, so an ExecStart written without the
        // opening quote yields no path.
        if (!line.starts_with(key)) continue;
        std::string path;
        for (std::size_t index = key.size(); index < line.size(); ++index) {
            const char c = line[index];
            if (c == '"') return fs::path(path);
            // Undoes withoutSpecifiers: "%%" becomes one "%", while a "%" at the line's very end
            // is kept as it is.
            if (c == '%' && index + 1 < line.size()) ++index;
            path += line[index];
        }
        // A line with no closing quote is not one this program wrote, so the search ends there
        // without a path.
        return std::nullopt;
    }
    return std::nullopt;
}

Process::Result systemctl(const Settings& settings, std::vector<std::string> arguments) {
    // Every command addresses the user's own service manager, never the system-wide one.
    arguments.insert(arguments.begin(), "--user");
    Process::Options options;
    options.timeout = kCommandTimeout;
    return Process::run(settings.systemctl, arguments, options);
}

void runLogged(const Settings& settings, const std::vector<std::string>& arguments) {
    const Process::Result result = systemctl(settings, arguments);
    if (result.succeeded()) return;
    std::string command;
    // The arguments are joined back into the warning so the failed command reads as it would be
    // typed.
    for (const std::string& argument : arguments) command += " " + argument;
    Logger::shared().warning("TempiroHelperManager: systemctl --user" + command + " exited with " +
                                 std::to_string(result.exitStatus) + ": " + result.standardError,
                             LogCategory::command);
}

}  // namespace

// The message depends only on the case; the path appears only in the unsafePath message.
HelperError::HelperError(Case errorCase, const fs::path& path)
    : KorvessaError(errorCase == Case::helperBinaryNotFound
                        ? std::string("TempiroHelper binary not found in app bundle")
                        : "Cannot register the background agent: a unit file cannot hold the path " + path.string()),
      case_(errorCase) {}

fs::path serviceFileURL() {
    return unitFolder() / unitName(".service");
}

fs::path timerFileURL() {
    return unitFolder() / unitName(".timer");
}

fs::path standardOutputLogURL() {
    return logFolder() / "tempiro-helper.log";
}

fs::path standardErrorLogURL() {
    return logFolder() / "tempiro-helper-error.log";
}

// Type=oneshot makes each start run the agent's process to its end, and both of its output streams
// are appended to the log files. Any of the three checkedPath calls may throw HelperError.
std::string serviceUnitText(const fs::path& helper) {
    return "[Unit]\n"
           "Description=Korvessa background agent: runs the scheduled jobs\n"
           "\n"
           "[Service]\n"
           "Type=oneshot\n"
           "ExecStart=" +
           quotedCommand(checkedPath(helper)) +
           "\n"
           "StandardOutput=append:" +
           withoutSpecifiers(checkedPath(standardOutputLogURL())) +
           "\n"
           "StandardError=append:" +
           withoutSpecifiers(checkedPath(standardErrorLogURL())) + "\n";
}

// OnActiveSec=0 starts the service as soon as the timer is activated, OnUnitActiveSec repeats it
// 60 seconds after each activation, and AccuracySec=1s keeps systemd from delaying those starts by
// up to its default minute.
std::string timerUnitText() {
    return "[Unit]\n"
           "Description=Start the Korvessa background agent every 60 seconds\n"
           "\n"
           "[Timer]\n"
           "OnActiveSec=0\n"
           "OnUnitActiveSec=60s\n"
           "AccuracySec=1s\n"
           "Unit=" +
           unitName(".service") +
           "\n"
           "\n"
           "[Install]\n"
           "WantedBy=timers.target\n";
}

void install(const Settings& settings) {
    // A helperExecutable given in the settings wins over the program found beside this one.
    const fs::path helper = settings.helperExecutable.value_or(helperBesideThisProgram());
    if (!isExecutableFile(helper)) throw HelperError(HelperError::Case::helperBinaryNotFound, helper);
    // The service text is built before any folder or file is created, so an unsafe path throws
    // with nothing left on disk.
    const std::string service = serviceUnitText(helper);

    fs::create_directories(unitFolder());
    fs::create_directories(logFolder());
    writeFileAtomically(serviceFileURL(), service);
    writeFileAtomically(timerFileURL(), timerUnitText());
    // daemon-reload must follow the writes so systemd knows the new units before enable; enable
    // --now both links the timer into timers.target and starts it.
    runLogged(settings, {"daemon-reload"});
    runLogged(settings, {"enable", "--now", unitName(".timer")});
}

void uninstall(const Settings& settings) {
    // When neither unit file exists there is nothing to undo, and systemctl is not run.
    if (!pathExists(serviceFileURL()) && !pathExists(timerFileURL())) return;
    // The timer is stopped and disabled while its file still exists; the final daemon-reload then
    // drops the removed units.
    runLogged(settings, {"disable", "--now", unitName(".timer")});
    fs::remove(timerFileURL());
    fs::remove(serviceFileURL());
    runLogged(settings, {"daemon-reload"});
}

void startHelper(const Settings& settings) noexcept {
    // Without a service file there is nothing to start, so the call does nothing.
    if (!pathExists(serviceFileURL())) return;
    try {
        // --no-block returns once the start is queued, without waiting for the agent's run.
        runLogged(settings, {"start", "--no-block", unitName(".service")});
    } catch (const std::exception& error) {
        // Any exception from running systemctl ends here as a warning, which keeps the function
        // within its noexcept promise.
        Logger::shared().warning(std::string("TempiroHelperManager: cannot start the agent: ") + error.what(),
                                 LogCategory::command);
    }
}

bool status(const Settings& settings) noexcept {
    try {
        // Counts as installed only when both files exist, the service's program is still on disk
        // and the timer is active; any exception reads as not installed.
        if (!pathExists(timerFileURL()) || !pathExists(serviceFileURL())) return false;
        try {
            if (const std::optional<fs::path> helper = commandPath(readFile(serviceFileURL()));
                helper && !pathExists(*helper)) {
                return false;
            }
        } catch (const fs::filesystem_error&) {
            // An unreadable file skips the check; the service manager still has its say.
        }
        // is-active --quiet answers only through its exit status, which is zero when the timer is
        // active.
        return systemctl(settings, {"is-active", "--quiet", unitName(".timer")}).succeeded();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace korvessa::gui::TempiroHelperManager
