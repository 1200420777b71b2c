#pragma once

#include "Foundation/Date.h"
#include "Foundation/LogSink.h"
#include "Foundation/Logger.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace korvessa::testing {

// A log sink that keeps what it is given.
class RecordingLogSink final : public LogSink {
public:
    struct SystemLogLine {
        LogLevel level;
        LogCategory category;
        std::string message;
        bool operator==(const SystemLogLine&) const = default;
    };

    void writeSystemLog(LogLevel level, LogCategory category, std::string_view message) override {
        const std::lock_guard guard(mutex_);
        systemLog_.push_back({level, category, std::string(message)});
    }
    void writeStandardOutput(std::string_view line) override {
        const std::lock_guard guard(mutex_);
        standardOutput_.emplace_back(line);
    }

    [[nodiscard]] std::vector<SystemLogLine> systemLog() const {
        const std::lock_guard guard(mutex_);
        return systemLog_;
    }
    [[nodiscard]] std::vector<std::string> standardOutput() const {
        const std::lock_guard guard(mutex_);
        return standardOutput_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<SystemLogLine> systemLog_;
    std::vector<std::string> standardOutput_;
};

// 2025-03-01 14:05:09 UTC; the local rendering depends on the machine's zone.
inline Date fixedMoment(int64_t millisecondsLater = 0) {
    return Date(std::chrono::seconds(1740837909)) + std::chrono::milliseconds(millisecondsLater);
}

// A clock that starts at fixedMoment() and moves on one millisecond per reading, so every
// log file gets a name of its own.
inline std::function<Date()> steppingClock() {
    auto readings = std::make_shared<std::atomic<int64_t>>(0);
    return [readings] { return fixedMoment(readings->fetch_add(1)); };
}

// The texts between line feeds; a final line feed yields a final empty piece.
inline std::vector<std::string> splitPieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t feed = text.find('\n'); feed != std::string::npos; feed = text.find('\n', start)) {
        pieces.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// A logger with a recording sink; `sink` is set to that sink, which the logger owns.
inline std::unique_ptr<Logger> makeRecordingLogger(LoggerSettings settings, RecordingLogSink*& sink) {
    auto recording = std::make_unique<RecordingLogSink>();
    sink = recording.get();
    return std::make_unique<Logger>(std::move(settings), std::move(recording));
}

}  // namespace korvessa::testing
