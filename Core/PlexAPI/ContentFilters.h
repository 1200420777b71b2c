#pragma once

#include <string>

namespace korvessa::PlexAPI {

// A user's content filters as the user-settings archive keeps them; empty means no filter.
struct ContentFilters {
    std::string filterMovies;
    std::string filterTelevision;
    std::string filterMusic;
    std::string filterPhotos;
    std::string filterAll;

    bool operator==(const ContentFilters&) const = default;
};

}  // namespace korvessa::PlexAPI
