// A check of a JSON text fed in pieces as it arrives: a large answer is
// then read once more only to be printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvex::util {

// A place where a checked text may be cut for laying it out in pieces at
// once: just after a comma outside strings, `depth` containers open there.
struct JsonCut {
  std::size_t at;
  std::size_t depth;
};

// The checker notes a cut about this often.
inline constexpr std::size_t kJsonCutBytes = std::size_t{64} << 10;

class JsonChecker {
 public:
  explicit JsonChecker(std::size_t cutEvery = kJsonCutBytes) : cutEvery_(cutEvery), nextCut_(cutEvery) {}

  // Reads the next piece of the text; a text may be cut anywhere.
  void Feed(std::string_view piece);

  // Whether the pieces fed since the start (or the last Reset) make exactly
  // the texts IndentJson re-indents without error: one value, white space
  // around it, at most kMaxJsonNesting levels of objects and lists.
  bool Valid() const;

  // Forgets what was fed: a new text begins.
  void Reset();

  // The first comma outside strings at or after every `cutEvery` bytes fed
  // since the last cut, in order; meaningful when Valid.
  const std::vector<JsonCut>& Cuts() const { return cuts_; }

 private:
  enum class State : std::uint8_t {
    Value,         // a value is due
    ValueOrClose,  // after '[': a value or ']'
    Key,           // after ',' in an object: a member name
    KeyOrClose,    // after '{': a member name or '}'
    Colon,         // after a member name
    After,         // after a value inside a container: ',' or its close
    End,           // after the top-level value: white space only
    String,
    Escape,  // after a backslash
    Hex,     // in \uXXXX, pending_ digits still due
    Minus,
    Zero,  // a number whose integer part is 0
    Int,
    Point,  // after the decimal point
    Frac,
    Exp,  // after 'e' or 'E'
    ExpSign,
    ExpDigits,
    Literal,  // in true, false or null, at literal_[pending_]
    Failed,
  };

  State state_ = State::Value;
  bool inKey_ = false;  // the string being read is a member name
  std::uint8_t pending_ = 0;
  const char* literal_ = nullptr;
  std::vector<char> stack_;  // open containers, '{' or '['
  std::size_t cutEvery_;
  std::size_t fed_ = 0;  // bytes fed before the current piece
  std::size_t nextCut_;
  std::vector<JsonCut> cuts_;
};

}  // namespace orvex::util
