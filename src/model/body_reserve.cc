#include "model/body_reserve.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include <sys/mman.h>

namespace orvex::model {

std::size_t BodyReserve(std::string_view contentLength) {
  std::uint64_t announced = 0;
  const char* end = contentLength.data() + contentLength.size();
  auto [at, ec] = std::from_chars(contentLength.data(), end, announced);
  // from_chars takes no sign or space, so "-1" and " 5" are refused here.
  if (contentLength.empty() || ec != std::errc() || at != end) return 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>(announced, kMaxBodyReserve));
}

void ReserveBody(std::string& body, std::string_view contentLength) {
  body.reserve(BodyReserve(contentLength));
#ifdef MADV_HUGEPAGE
  // Only whole huge pages inside the room: the advice must not reach memory
  // that is not the body's.
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(body.data());
  const std::uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t to = (start + body.capacity()) & ~(kHugePage - 1);
  // Advice only: where it is refused, the room is the same, in small pages.
  if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

}  // namespace orvex::model
