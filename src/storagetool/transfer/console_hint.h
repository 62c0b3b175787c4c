// A console hint shown while one slow step of a transfer runs.
#pragma once

#include <string>
#include <utility>

#include "storagetool/assist/hint.h"

namespace orvex::storagetool::transfer {

// Runs `step` and returns its result; when `show` (a transfer that draws its
// own bar, i.e. a single object), `message` is shown on the console meanwhile.
template <class Step>
auto withHint(bool show, std::string message, Step&& step) {
  if (!show) return step();
  assist::HintV2 hint;
  hint.Message = std::move(message);
  hint.Start();
  auto result = step();
  hint.End();
  return result;
}

}  // namespace orvex::storagetool::transfer
