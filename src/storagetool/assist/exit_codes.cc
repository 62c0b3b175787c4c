#include "storagetool/assist/exit_codes.h"

#include <array>
#include <utility>

namespace orvex::storagetool::assist {

common::CliErrorType NamedError(std::string_view name) { return common::CliErrorType{std::string(name)}; }

int ExitCodeOf(const std::optional<std::string>& finalError) {
  if (!finalError) return 0;
  static constexpr std::array<std::pair<std::string_view, int>, 9> kCodes{{
      {kFileNotFoundError, 1},
      {kTaskNotFoundError, 2},
      {kInvalidArgsError, 3},
      {kCheckBucketStatusError, 4},
      {kInitializingError, 5},
      {kExecutedError, 6},
      {kUnsupportedError, 7},
      {kUncompeletedError, 8},
      {kInterruptedError, 9},
  }};
  for (const auto& [name, code] : kCodes) {
    if (*finalError == name) return code;
  }
  return -1;
}

}  // namespace orvex::storagetool::assist
