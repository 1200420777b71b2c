#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace korvessa {

// The observer list of an observable model object (Job, CompoundJob): observers are told
// which member is about to change. Not thread-safe, like the objects that own it: observe,
// notify and drop observations on the thread that uses the object.
template <typename Change>
class ChangeNotifier {
    struct Registry {
        std::uint64_t nextId = 0;
        std::vector<std::pair<std::uint64_t, std::function<void(Change)>>> observers;
    };

public:
    // Keeps an observer registered for as long as it lives; safe to drop after the object.
    class Observation {
    public:
        Observation() noexcept = default;
        Observation(const Observation&) = delete;
        Observation& operator=(const Observation&) = delete;
        Observation(Observation&& other) noexcept
            : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}
        Observation& operator=(Observation&& other) noexcept {
            if (this != &other) {
                cancel();
                registry_ = std::move(other.registry_);
                id_ = std::exchange(other.id_, 0);
            }
            return *this;
        }
        ~Observation() { cancel(); }

        // Unregisters the observer now.
        void cancel() noexcept {
            if (const auto registry = registry_.lock()) {
                std::erase_if(registry->observers, [this](const auto& entry) { return entry.first == id_; });
            }
            registry_.reset();
        }

    private:
        friend class ChangeNotifier;
        Observation(std::weak_ptr<Registry> registry, std::uint64_t id) noexcept
            : registry_(std::move(registry)), id_(id) {}

        std::weak_ptr<Registry> registry_;
        std::uint64_t id_ = 0;
    };

    ChangeNotifier() = default;
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;
    ChangeNotifier(ChangeNotifier&&) = delete;
    ChangeNotifier& operator=(ChangeNotifier&&) = delete;
    ~ChangeNotifier() = default;

    [[nodiscard]] Observation observe(std::function<void(Change)> observer) {
        const std::uint64_t id = ++registry_->nextId;
        registry_->observers.emplace_back(id, std::move(observer));
        return Observation(registry_, id);
    }

    // Observers may add or drop observations while being told; one dropped meanwhile is not called.
    void notify(Change change) const {
        std::vector<std::uint64_t> ids;
        ids.reserve(registry_->observers.size());
        for (const auto& entry : registry_->observers) ids.push_back(entry.first);
        for (const std::uint64_t id : ids) {
            const auto& observers = registry_->observers;
            const auto found =
                std::find_if(observers.begin(), observers.end(), [id](const auto& entry) { return entry.first == id; });
            if (found == observers.end()) continue;
            const auto observer = found->second;  // a copy: the observer may drop itself
            observer(change);
        }
    }

private:
    std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
};

}  // namespace korvessa
