#pragma once

#include <stop_token>

namespace korvessa {

// A stop request for long operations. Copies share one flag, which any thread may set or
// read at any time; whoever starts the work keeps a copy to cancel it, the work checks it.
class CancellationToken {
public:
    void cancel() noexcept { source_.request_stop(); }
    [[nodiscard]] bool isCancelled() const noexcept { return source_.stop_requested(); }

private:
    std::stop_source source_;
};

}  // namespace korvessa
