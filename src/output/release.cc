#include "output/release.h"

#include <vector>

namespace orvex::output {
namespace {

// A run that renders many large answers (a waiter polling one) frees them
// again beyond this much answer text.
constexpr std::size_t kKeptBudget = std::size_t{512} << 20;

}  // namespace

void ReleaseDecoded(Json&& value, std::size_t textSize) {
  // Never destroyed: reachable until the process ends.
  static auto* kept = new std::vector<Json>();
  static std::size_t keptBytes = 0;
  if (textSize < kLargeAnswerBytes || keptBytes + textSize > kKeptBudget) {
    Json gone = std::move(value);
    return;
  }
  keptBytes += textSize;
  kept->push_back(std::move(value));
}

}  // namespace orvex::output
