#pragma once

#include <chrono>
#include <functional>

class QWidget;

namespace korvessa::gui {

class QueueManager;

enum class QuitChoice { quitAnyway, cancel };

// Whether the application may quit now. With no job running it may, without asking; otherwise
// `ask` decides. "Quit Anyway" cancels every running job, in every queue, and waits up to
// `grace` (serving events) for the cancelled runs to be recorded, so that none is left
// standing as running in the scheduler store.
[[nodiscard]] bool mayQuit(QueueManager& queueManager, const std::function<QuitChoice()>& ask,
                           std::chrono::milliseconds grace = std::chrono::seconds(3));

// The "Job in Progress" warning with "Quit Anyway" and "Cancel".
[[nodiscard]] QuitChoice askAboutRunningJobs(QWidget* parent);

}  // namespace korvessa::gui
