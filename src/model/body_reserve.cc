#include "model/body_reserve.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace orvex::model {

std::size_t BodyReserve(std::string_view contentLength) {
  std::uint64_t announced = 0;
  const char* end = contentLength.data() + contentLength.size();
  auto [at, ec] = std::from_chars(contentLength.data(), end, announced);
  // from_chars takes no sign or space, so "-1" and " 5" are refused here.
  if (contentLength.empty() || ec != std::errc() || at != end) return 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>(announced, kMaxBodyReserve));
}

}  // namespace orvex::model
