/*
 * Starts an outside program with posix_spawn from an argument vector, with its standard input read
 * from /dev/null and its standard output and error sent to two close-on-exec pipes. run drops the
 * parent's write ends right after the spawn, so the read ends reach end of file once the child
 * closes its copies. collectOutput then polls both read ends in short ticks, appending into the
 * Result until both have closed. A cancellation or a passed deadline makes run kill the child,
 * reap it and throw ProcessError; otherwise waitForExit supplies the exit status.
 */
#include "Foundation/Process.h"

#include "Foundation/FileDescriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace korvessa {

namespace {

// How often a waiting run looks at its cancellation token.
constexpr std::chrono::milliseconds kCancellationTick{100};

// Owns one posix_spawn file-actions list for the length of a spawn; copying and moving are
// disabled so the list is destroyed exactly once.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    SpawnActions(SpawnActions&&) = delete;
    SpawnActions& operator=(SpawnActions&&) = delete;
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }

    [[nodiscard]] posix_spawn_file_actions_t* get() noexcept { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

struct Pipe {
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
};

Pipe makePipe(const std::filesystem::path& program) {
    std::array<int, 2> ends{};
    // O_CLOEXEC closes both ends in the child at exec; dup2 clears the flag on descriptors 1 and 2
    // only, so the child keeps its output copies and no read end.
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw ProcessError(ProcessError::Case::startFailed, program, std::strerror(errno));
    }
    return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

int waitForExit(pid_t pid) {
    int status = 0;
    // A wait interrupted by a signal is restarted. A child ended by a signal gives -1, matching
    // Result's default.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads both streams until they close, the deadline passes or a stop is requested; returns
// the reason to kill the child, if any.
std::optional<ProcessError::Case> collectOutput(FileDescriptor& output, FileDescriptor& error, Process::Result& result,
                                                const Process::Options& options) {
    const auto deadline =
        options.timeout ? std::optional(std::chrono::steady_clock::now() + *options.timeout) : std::nullopt;
    std::array<char, 8192> buffer{};
    while (output.isOpen() || error.isOpen()) {
        if (options.cancellation.isCancelled()) return ProcessError::Case::cancelled;
        // Each poll waits at most one tick so a stop is seen within about 100 ms, and never past
        // the deadline; e.g. 30 ms before it, the wait is 30 ms.
        auto wait = kCancellationTick;
        if (deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return ProcessError::Case::timedOut;
            wait = std::min(wait, left);
        }
        // poll ignores an entry with a negative descriptor, and the loop below skips it too, so
        // one stream can end before the other.
        std::array<pollfd, 2> watched{pollfd{output.get(), POLLIN, 0}, pollfd{error.get(), POLLIN, 0}};
        const int ready = poll(watched.data(), watched.size(), static_cast<int>(wait.count()));
        // Zero means the wait ran out and a negative value means poll failed; both loop back to
        // recheck cancellation and the deadline.
        if (ready <= 0) continue;
        const std::array<std::pair<FileDescriptor*, std::string*>, 2> streams{
            std::pair{&output, &result.standardOutput}, std::pair{&error, &result.standardError}};
        for (std::size_t index = 0; index < streams.size(); ++index) {
            if (watched[index].fd < 0 || watched[index].revents == 0) continue;
            // At most 8192 bytes per ready stream per pass; anything more stays in the pipe for
            // the next poll.
            const ssize_t count = read(watched[index].fd, buffer.data(), buffer.size());
            if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // End of file or a read error closes that end; the outer loop ends once both have
            // closed.
            if (count <= 0) {
                streams[index].first->reset();
            } else {
                streams[index].second->append(buffer.data(), static_cast<std::size_t>(count));
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// The message is built by an immediately invoked lambda inside the initialiser list; detail
// appears only in the startFailed text.
ProcessError::ProcessError(Case errorCase, const std::filesystem::path& program, const std::string& detail)
    : KorvessaError([&] {
          const std::string name = program.string();
          switch (errorCase) {
              case Case::startFailed: return "Cannot start " + name + ": " + detail;
              case Case::timedOut: return name + " did not finish in time";
              case Case::cancelled: return name + " was cancelled";
          }
          return name;
      }()),
      case_(errorCase) {}

Process::Result Process::run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const Options& options) {
    Pipe output = makePipe(program);
    Pipe error = makePipe(program);

    SpawnActions actions;
    // These actions take effect in the child before the program starts: standard input from
    // /dev/null, standard output and error onto the pipes' write ends.
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), output.writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), error.writeEnd.get(), STDERR_FILENO);

    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    // argv[0] is the program itself, then the caller's arguments; argv points into texts, which
    // stays alive across the spawn call.
    texts.push_back(program.string());
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(texts.size() + 1);
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // A name without "/" goes through posix_spawnp, which searches PATH; e.g. "git" is searched
    // for, "./git" is not.
    const bool searchPath = texts.front().find('/') == std::string::npos;
    const int spawned = searchPath ? posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ)
                                   : posix_spawn(&pid, argv[0], actions.get(), nullptr, argv.data(), environ);
    // posix_spawn returns its error code rather than setting errno.
    if (spawned != 0) throw ProcessError(ProcessError::Case::startFailed, program, std::strerror(spawned));
    // Without dropping the parent's write ends, the read ends would never see end of file and
    // collection would last until the deadline or a stop.
    output.writeEnd.reset();
    error.writeEnd.reset();

    Result result;
    if (const std::optional<ProcessError::Case> stop = collectOutput(output.readEnd, error.readEnd, result, options)) {
        // The child is killed and reaped before the throw, so it does not linger as a zombie.
        kill(pid, SIGKILL);
        (void)waitForExit(pid);
        throw ProcessError(*stop, program);
    }
    result.exitStatus = waitForExit(pid);
    return result;
}

}  // namespace korvessa
