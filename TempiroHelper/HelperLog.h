#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace korvessa::helper {

// The agent's one report: each event a line "[<UTC time>] <message>", written whole to
// standard output and to standard error, which the service manager appends to the agent's
// two log files. May be used from any thread; lines never interleave.
class HelperLog {
public:
    // Receives each finished line, its line break included.
    using Sink = std::function<void(std::string_view line)>;

    // Writes to the standard streams.
    HelperLog();
    explicit HelperLog(Sink sink);

    void operator()(std::string_view message);

private:
    std::mutex mutex_;
    Sink sink_;
};

}  // namespace korvessa::helper
