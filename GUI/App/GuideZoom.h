#pragma once

namespace korvessa::gui {

// The guide's zoom as a whole percentage, 50 to 300 in steps of 10, so repeated steps never drift.
class GuideZoom {
public:
    static constexpr int kMinimum = 50;
    static constexpr int kMaximum = 300;
    static constexpr int kStep = 10;

    [[nodiscard]] int percent() const noexcept { return percent_; }
    [[nodiscard]] bool isReset() const noexcept { return percent_ == 100; }
    void zoomIn() noexcept { percent_ = percent_ + kStep > kMaximum ? kMaximum : percent_ + kStep; }
    void zoomOut() noexcept { percent_ = percent_ - kStep < kMinimum ? kMinimum : percent_ - kStep; }
    void reset() noexcept { percent_ = 100; }

private:
    int percent_ = 100;
};

}  // namespace korvessa::gui
