// Helper threads for work shared out at once.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace orvex::util {

// How many threads the machine runs at once (at least 1).
std::size_t MachineThreads();

// Up to `count` threads running `work`; fewer when the system gives no
// more (the work must then get done by those it gave, or by the caller).
// The caller joins them.
std::vector<std::thread> StartThreads(std::size_t count, const std::function<void()>& work);

}  // namespace orvex::util
