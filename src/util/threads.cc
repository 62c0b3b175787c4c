/*
 * Starts helper threads, settling for fewer when the system refuses one.
 */
#include "util/threads.h"

#include <algorithm>
#include <system_error>

namespace orvex::util {

// The library may report 0 when the number is unknown.
std::size_t MachineThreads() { return std::max<std::size_t>(std::thread::hardware_concurrency(), 1); }

std::vector<std::thread> StartThreads(std::size_t count, const std::function<void()>& work) {
  std::vector<std::thread> threads;
  // Growing the vector later could throw while it holds running threads, and destroying those
  // unjoined ends the process.
  threads.reserve(count);
  for (std::size_t t = 0; t < count; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  return threads;
}

}  // namespace orvex::util
