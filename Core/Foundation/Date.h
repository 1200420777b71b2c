#pragma once

#include <chrono>

namespace korvessa {

using Date = std::chrono::system_clock::time_point;

}  // namespace korvessa
