/*
 * Resolves a path such as "a.b[-1]" against a JSON value by moving a pointer one step at a time. A
 * step leaves the pointer inside the caller's value or on a result it had to build, which is
 * stored for as long as the walk lasts; the value reached is copied out at the end. The lookup
 * functions further down return their errors as text, while the walk only traces that text and
 * gives up.
 */
#include "util/json_path.h"

#include <deque>

#include "common/console.h"

namespace orvex::util {
namespace {

// getByKey that points into `value` for an object member and into `scratch`
// for a collected list; nullptr (traced) on error.
template <class J>
const J* KeyStep(const J& value, std::string_view key, J& scratch) {
  // Pointing at the member spares a copy of its whole subtree at each step; a missing key goes on
  // to getByKey just for the error text.
  if (value.is_object()) {
    auto it = value.find(std::string(key));
    if (it != value.end()) return &*it;
  }
  auto r = getByKey(value, key);
  if (!r) {
    common::CLIDebug(r.error());
    return nullptr;
  }
  scratch = std::move(*r);
  return &scratch;
}

// One step of a path: "name", or "name[i]" (element i of the member).
// Points into `cur` or at a value appended to `owned`; nullptr (traced)
// when it finds nothing.
template <class J>
const J* Step(const J& cur, std::string_view head, std::deque<J>& owned) {
  if (head.empty() || head.back() != ']') return KeyStep(cur, head, owned.emplace_back());
  const size_t lb = head.find('[');
  if (lb == std::string_view::npos) {
    common::CLIDebug("The array in the expression does not contain '['. Current expression: " + std::string(head));
    return nullptr;
  }
  // Only the first '[' splits the step, so "m[0][1]" yields the index text "0][1", which is
  // refused as no integer.
  const std::string_view indexText = head.substr(lb + 1, head.size() - lb - 2);
  const auto index = ParseSignedDecimal(indexText);
  if (!index) {
    common::CLIDebug(common::Sprintf("The array index %s is not an integer.", std::string(indexText)));
    return nullptr;
  }
  // The name may be empty: "[0]" first looks up the member "" and does not index `cur` itself.
  const J* base = KeyStep(cur, head.substr(0, lb), owned.emplace_back());
  if (base == nullptr) return nullptr;
  auto element = getByIdx(*base, *index);
  if (!element) {
    common::CLIDebug(element.error());
    return nullptr;
  }
  return &owned.emplace_back(std::move(*element));
}

// Step by step, without recursion: a path may have any number of steps.
template <class J>
std::optional<J> Walk(const J& value, std::string_view path, char sep) {
  std::deque<J> owned;  // values made by the steps; the deque keeps their places
  const J* cur = &value;
  for (;;) {
    const size_t p = path.find(sep);
    // A separator in front stops the splitting after earlier steps too: "a..b" reads "a" and then
    // the single key ".b".
    const bool last = p == std::string_view::npos || p == 0;
    cur = Step(*cur, last ? path : path.substr(0, p), owned);
    if (cur == nullptr) return std::nullopt;
    // This has to be a copy: `cur` may point into `owned`, which is destroyed on return.
    if (last) return *cur;
    path.remove_prefix(p + 1);
  }
}

}  // namespace

std::optional<long long> ParseSignedDecimal(std::string_view s) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  // Both an empty text and a lone sign end here.
  if (i == s.size()) return std::nullopt;
  unsigned long long n = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(s[i] - '0');
    if (n > (1ULL << 62)) return std::nullopt;
  }
  return neg ? -static_cast<long long>(n) : static_cast<long long>(n);
}

template <class J>
std::optional<J> GetObject(const J& value, std::string_view path, char sep) {
  return Walk(value, path, sep);
}

template <class J>
std::expected<J, std::string> getMapValue(const J& object, std::string_view key) {
  auto it = object.find(std::string(key));
  if (it == object.end()) return std::unexpected("invalid key. " + std::string(key) + " is not found in the object");
  return *it;
}

template <class J>
J getSliceValue(const J& list, std::string_view key) {
  J out = J::array();
  for (const auto& element : list) {
    // An element that is itself a list comes back through getSliceValue and always succeeds, so
    // nesting is kept: the key "k" on [[{"k":1}],[2]] gives [[1],[]].
    auto r = getByKey(element, key);
    if (r) out.push_back(std::move(*r));
  }
  return out;
}

template <class J>
std::expected<J, std::string> getByKey(const J& value, std::string_view key) {
  if (value.is_null()) return std::unexpected(std::string("failed to obtain attributes from null object"));
  if (value.is_object()) return getMapValue(value, key);
  if (value.is_array()) return getSliceValue(value, key);
  return std::unexpected(std::string("the object is not a map"));
}

template <class J>
std::expected<J, std::string> getByIdx(const J& value, long long index) {
  if (!value.is_array()) return std::unexpected(std::string("the object is not a slice"));
  const long long n = static_cast<long long>(value.size());
  if (index >= 0 && index < n) return value[static_cast<size_t>(index)];
  // With n = 3, index -1 reads element 2 and -3 reads element 0; -4 falls through to the error.
  if (index < 0 && index >= -n) return value[static_cast<size_t>(n + index)];
  return std::unexpected(common::Sprintf("the index is out of range. Length: %d; index: %d", n, index));
}

// The header only declares these templates, so a further JSON type needs its own line below or its
// callers will not link.
#define ORVEX_JSON_PATH_INSTANTIATE(J)                                                   \
  template std::optional<J> GetObject<J>(const J&, std::string_view, char);              \
  template std::expected<J, std::string> getByKey<J>(const J&, std::string_view);        \
  template std::expected<J, std::string> getMapValue<J>(const J&, std::string_view);     \
  template J getSliceValue<J>(const J&, std::string_view);                               \
  template std::expected<J, std::string> getByIdx<J>(const J&, long long);

ORVEX_JSON_PATH_INSTANTIATE(nlohmann::json)
ORVEX_JSON_PATH_INSTANTIATE(nlohmann::ordered_json)

}  // namespace orvex::util
