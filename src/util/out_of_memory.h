// Running out of memory inside a libcurl callback: an exception must not
// cross libcurl's C frames, so the callbacks run their work through this
// and stop the exchange instead.
#pragma once

#include <new>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace orvex::util {

// What `fn` returns, or nothing when it ran out of memory (std::bad_alloc,
// or a length past what a container holds).
template <class F>
std::optional<std::invoke_result_t<F>> UnlessOutOfMemory(F&& fn) noexcept {
  try {
    return fn();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return std::nullopt;
}

}  // namespace orvex::util
