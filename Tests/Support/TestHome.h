#pragma once

#include <filesystem>

namespace korvessa::testing {

// Gives the test process a home of its own: HOME and the XDG folders point into a fresh
// temporary folder, and the secret store items get a service name of this process alone,
// so parallel test processes never meet and no test touches the real home.
class TestHome {
public:
    TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;
    ~TestHome();

    [[nodiscard]] const std::filesystem::path& root() const noexcept { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace korvessa::testing
