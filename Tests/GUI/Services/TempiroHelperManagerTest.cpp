/*
 * Tests the helper manager's install, uninstall, start and status against a fake systemctl script,
 * while the unit files and logs go to the real config and state folders. Each test builds a
 * FakeSystemctl in a temporary folder and passes its script path with a helper path through
 * Settings. It then reads back the logged systemctl calls with takeCalls to check which commands
 * ran and in what order. init wipes the systemd folder and the Korvessa state folder before each
 * test, so files from one test cannot satisfy checks in the next. Written units are checked by
 * text search and, when systemd-analyze can run, by its verify command.
 */
#include "Services/TempiroHelperManager.h"

#include "Foundation/Locations.h"
#include "Foundation/Process.h"
#include "GuiTestRegistry.h"
#include "Support/TemporaryDirectory.h"

#include <QtTest>

#include <sys/stat.h>

#include <sstream>
#include <vector>

namespace fs = std::filesystem;
namespace Manager = korvessa::gui::TempiroHelperManager;
using korvessa::testing::readTextFile;
using korvessa::testing::TemporaryDirectory;
using korvessa::testing::writeTextFile;

namespace {

void makeExecutable(const fs::path& path, const std::string& script) {
    writeTextFile(path, script);
    // owner_all replaces the mode with read, write and execute for the owner only, which is enough
    // for the manager's executable check and for the shell to run the script.
    fs::permissions(path, fs::perms::owner_all);
}

// A systemctl stand-in that records each call's arguments as one line and exits with the
// status written into "status" (0 when there is none).
class FakeSystemctl {
public:
    FakeSystemctl() {
        // "$*" joins all arguments with single spaces, so a call like systemctl --user
        // daemon-reload is logged as the line "--user daemon-reload". With no status file the
        // script exits 0.
        makeExecutable(folder_ / "systemctl", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + calls().string() +
                                                  "'\nif [ -f '" + (folder_ / "status").string() +
                                                  "' ]; then exit \"$(cat '" + (folder_ / "status").string() +
                                                  "')\"; fi\nexit 0\n");
    }

    // Settings is built in order from the systemctl program first and the helper binary second.
    [[nodiscard]] Manager::Settings settings(const fs::path& helper) const { return {folder_ / "systemctl", helper}; }
    // The status stays in force for every later call until it is overwritten, not just for the
    // next one.
    void exitWith(int status) const { writeTextFile(folder_ / "status", std::to_string(status)); }

    // Removing the log after reading means each check sees only the calls made since the previous
    // take. When nothing ran, the file is absent and an empty list comes back.
    [[nodiscard]] std::vector<std::string> takeCalls() const {
        std::vector<std::string> lines;
        if (!fs::exists(calls())) return lines;
        std::istringstream text(readTextFile(calls()));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        fs::remove(calls());
        return lines;
    }

private:
    [[nodiscard]] fs::path calls() const { return folder_ / "calls"; }

    TemporaryDirectory folder_;
};

// Unit names the manager is expected to pass to systemctl and to write into the unit files.
const std::string kTimer = "com.brellwick.Korvessa.TempiroHelper.timer";
const std::string kService = "com.brellwick.Korvessa.TempiroHelper.service";

}  // namespace

class TempiroHelperManagerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before every test function, so each starts with no units, no logs and no
    // log folder.
    void init() {
        fs::remove_all(korvessa::Locations::configHome() / "systemd");
        fs::remove_all(korvessa::Locations::stateHome() / "Korvessa");
    }

    void installWritesUnitsTheServiceManagerAcceptsAndEnablesTheTimer() {
        const FakeSystemctl systemctl;
        const TemporaryDirectory programs;
        // Blanks, "%" and "$" must reach systemd as they are, not as specifiers or variables.
        const fs::path helper = programs / "agent 100% $HOME" / "tempiro-helper";
        makeExecutable(helper, "#!/bin/sh\nexit 0\n");

        Manager::install(systemctl.settings(helper));

        QCOMPARE(Manager::serviceFileURL(), korvessa::Locations::configHome() / "systemd" / "user" / kService);
        const std::string service = readTextFile(Manager::serviceFileURL());
        QVERIFY(service.find("Type=oneshot\n") != std::string::npos);
        QVERIFY(service.find("StandardOutput=append:" + Manager::standardOutputLogURL().string() + "\n") !=
                std::string::npos);
        QVERIFY(service.find("StandardError=append:" + Manager::standardErrorLogURL().string() + "\n") !=
                std::string::npos);
        // The expected line quotes the whole path so the blanks stay part of one argument. It
        // doubles "%" to "%%" and leaves "$HOME" as written.
        QVERIFY(service.find("ExecStart=\"" + programs.path().string() + "/agent 100%% $HOME/tempiro-helper\"\n") !=
                std::string::npos);
        QCOMPARE(Manager::standardOutputLogURL().filename().string(), std::string("tempiro-helper.log"));
        QCOMPARE(Manager::standardErrorLogURL().filename().string(), std::string("tempiro-helper-error.log"));
        QVERIFY(fs::is_directory(Manager::standardOutputLogURL().parent_path()));
        const std::string timer = readTextFile(Manager::timerFileURL());
        // In systemd, OnActiveSec=0 fires as soon as the timer starts, and OnUnitActiveSec=60s
        // repeats 60 seconds after each activation of the service.
        QVERIFY(timer.find("OnActiveSec=0\nOnUnitActiveSec=60s\n") != std::string::npos);
        QVERIFY(timer.find("Unit=" + kService + "\n") != std::string::npos);
        // daemon-reload must come before enable, so the manager loads the freshly written units
        // before the timer is started.
        QCOMPARE(systemctl.takeCalls(),
                 (std::vector<std::string>{"--user daemon-reload", "--user enable --now " + kTimer}));

        // The agent's path survives the round trip through the file: present, it counts.
        QVERIFY(Manager::status(systemctl.settings(helper)));
        // Status makes exactly one is-active --quiet call here. The fake exits 0, so the timer
        // counts as active.
        QCOMPARE(systemctl.takeCalls(), (std::vector<std::string>{"--user is-active --quiet " + kTimer}));

        try {
            const korvessa::Process::Result verified = korvessa::Process::run(
                "systemd-analyze", {"verify", Manager::serviceFileURL().string(), Manager::timerFileURL().string()});
            QVERIFY2(verified.standardOutput.empty() && verified.standardError.empty(),
                     (verified.standardOutput + verified.standardError).c_str());
            QCOMPARE(verified.exitStatus, 0);
        } catch (const korvessa::ProcessError&) {
            // No systemd-analyze on this machine: the files are checked above only.
        }
    }

    void installAgainReplacesTheUnitsAndEnablesAgain() {
        const FakeSystemctl systemctl;
        const TemporaryDirectory programs;
        const fs::path first = programs / "one" / "tempiro-helper";
        const fs::path second = programs / "two" / "tempiro-helper";
        makeExecutable(first, "#!/bin/sh\n");
        makeExecutable(second, "#!/bin/sh\n");
        // The status file makes every later call exit 1, yet both installs must still finish and
        // write their units.
        systemctl.exitWith(1);  // an already enabled timer or a missing manager is not an install failure

        Manager::install(systemctl.settings(first));
        Manager::install(systemctl.settings(second));

        QVERIFY(readTextFile(Manager::serviceFileURL()).find("\"" + second.string() + "\"") != std::string::npos);
        // Two installs at two calls each (reload and enable) give 4 logged calls.
        QCOMPARE(systemctl.takeCalls().size(), std::size_t(4));
    }

    void installWithoutTheAgentWritesNothing() {
        const FakeSystemctl systemctl;
        const TemporaryDirectory programs;
        writeTextFile(programs / "not-executable", "#!/bin/sh\n");
        // Three ways to lack an agent: no file at all, a file without the execute bit, and a
        // directory. Each must fail with helperBinaryNotFound.
        for (const fs::path& helper : {programs / "missing", programs / "not-executable", programs.path()}) {
            try {
                Manager::install(systemctl.settings(helper));
                QFAIL("installed without an agent");
            } catch (const Manager::HelperError& error) {
                QCOMPARE(error.errorCase(), Manager::HelperError::Case::helperBinaryNotFound);
                QCOMPARE(error.message(), std::string("TempiroHelper binary not found in app bundle"));
            }
        }
        QVERIFY(!fs::exists(Manager::serviceFileURL().parent_path()));
        QVERIFY(!fs::exists(Manager::standardOutputLogURL().parent_path()));
        QVERIFY(systemctl.takeCalls().empty());
        // With the helper missing, status answers false before it ever asks systemctl, which
        // leaves the log empty.
        QVERIFY(!Manager::status(systemctl.settings(programs / "missing")));
        QVERIFY(systemctl.takeCalls().empty());
    }

    void pathsAUnitFileCannotCarryAreRefused() {
        // The paths cover an embedded newline that would start a new unit directive, a backslash,
        // both quote kinds, a relative path and the DEL control character. serviceUnitText is
        // called directly, so no install or systemctl is involved.
        for (const std::string& path :
             {std::string("/opt/a\nExecStartPre=/bin/evil"), std::string("/opt/a\\b"), std::string("/opt/\"q\""),
              std::string("/opt/'q'"), std::string("relative/tempiro-helper"), std::string("/opt/\x7f")}) {
            try {
                (void)Manager::serviceUnitText(path);
                QFAIL(path.c_str());
            } catch (const Manager::HelperError& error) {
                QCOMPARE(error.errorCase(), Manager::HelperError::Case::unsafePath);
            }
        }
    }

    void uninstallDisablesAndRemovesOnlyWhatIsThere() {
        const FakeSystemctl systemctl;
        const TemporaryDirectory programs;
        const fs::path helper = programs / "tempiro-helper";
        makeExecutable(helper, "#!/bin/sh\n");

        // With no unit files present, uninstall makes no systemctl calls at all.
        Manager::uninstall(systemctl.settings(helper));
        QVERIFY(systemctl.takeCalls().empty());

        Manager::install(systemctl.settings(helper));
        (void)systemctl.takeCalls();
        Manager::uninstall(systemctl.settings(helper));
        QVERIFY(!fs::exists(Manager::serviceFileURL()));
        QVERIFY(!fs::exists(Manager::timerFileURL()));
        // Uninstall runs in the reverse order of install: it stops and disables the timer while
        // its unit still exists, then reloads after the files are gone.
        QCOMPARE(systemctl.takeCalls(),
                 (std::vector<std::string>{"--user disable --now " + kTimer, "--user daemon-reload"}));
    }

    void startAsksForARunOnlyWhenInstalled() {
        const FakeSystemctl systemctl;
        const TemporaryDirectory programs;
        const fs::path helper = programs / "tempiro-helper";
        makeExecutable(helper, "#!/bin/sh\n");

        // Before an install, startHelper asks for nothing.
        Manager::startHelper(systemctl.settings(helper));
        QVERIFY(systemctl.takeCalls().empty());

        Manager::install(systemctl.settings(helper));
        (void)systemctl.takeCalls();
        systemctl.exitWith(5);
        Manager::startHelper(systemctl.settings(helper));
        Manager::startHelper({programs / "no-systemctl", helper});  // cannot start: ignored
        // Only one call is logged. Exit status 5 from the fake is ignored, and the nonexistent
        // systemctl path produces no call and no error.
        QCOMPARE(systemctl.takeCalls(), (std::vector<std::string>{"--user start --no-block " + kService}));
    }

    void statusFollowsTheAgentAndTheServiceManager() {
        const FakeSystemctl systemctl;
        const TemporaryDirectory programs;
        const fs::path helper = programs / "tempiro-helper";
        makeExecutable(helper, "#!/bin/sh\n");
        Manager::install(systemctl.settings(helper));
        (void)systemctl.takeCalls();

        systemctl.exitWith(3);  // "inactive"
        // Exit status 3 makes status false after a single is-active call.
        QVERIFY(!Manager::status(systemctl.settings(helper)));
        QCOMPARE(systemctl.takeCalls().size(), std::size_t(1));

        systemctl.exitWith(0);
        // With systemctl absent, status is false even though the fake would now report active.
        QVERIFY(!Manager::status({programs / "no-systemctl", helper}));

        fs::remove(helper);  // the application was moved since the install
        QVERIFY(!Manager::status(systemctl.settings(helper)));
        // A helper that has disappeared makes status false without any systemctl call.
        QVERIFY(systemctl.takeCalls().empty());
    }
};

// The moc include below supplies the Qt meta-object code for this class, since Q_OBJECT is
// declared in a .cpp file rather than a header.
KORVESSA_GUI_TEST(TempiroHelperManagerTest);

#include "TempiroHelperManagerTest.moc"
