#include "lineeditor/completion_manager.h"

#include <algorithm>

#include "lineeditor/debug_log.h"

namespace orvex::lineeditor {

std::optional<Suggest> CompletionManager::GetSelectedSuggestion() {
  if (selected == -1) return std::nullopt;
  if (selected < -1) {
    Assert(false, "must not reach here");
    selected = -1;
    return std::nullopt;
  }
  if (selected >= static_cast<int>(tmp.size())) return std::nullopt;
  return tmp[static_cast<std::size_t>(selected)];
}

void CompletionManager::Reset() {
  selected = -1;
  verticalScroll = 0;
  Update(Document());
}

void CompletionManager::Update(const Document& doc) { tmp = completer ? completer(doc) : std::vector<Suggest>{}; }

void CompletionManager::Next() {
  if (selected == verticalScroll + static_cast<int>(max) - 1) ++verticalScroll;
  ++selected;
  update();
}

void CompletionManager::Previous() {
  if (selected == verticalScroll && selected > 0) --verticalScroll;
  --selected;
  update();
}

void CompletionManager::update() {
  const int n = static_cast<int>(tmp.size());
  const int m = std::min(static_cast<int>(max), n);
  if (selected >= n) {
    // Past the last suggestion: back to the typed text. Reset asks the
    // completer for the empty document, as the menu's own reset does.
    Reset();
  } else if (selected < -1) {
    selected = n - 1;
    verticalScroll = n - m;
  }
}

}  // namespace orvex::lineeditor
