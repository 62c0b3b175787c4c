/*
 * Checks JSON syntax with a state machine that accepts the text in pieces, split anywhere, even
 * inside an escape or a number. Feed resumes from the stored state, and a stack of open brackets
 * decides what may follow each finished value. While checking, it records places after commas
 * where the text can be cut, with the nesting depth there. Valid gives the verdict after the last
 * piece, and Reset is needed before another text, since a failure persists.
 */
#include "util/json_check.h"

#include "util/json_indent.h"
#include "util/json_indenter.h"

namespace orvex::util {

using indent_detail::FirstStringStop;
using indent_detail::IsDigit;
using indent_detail::IsSpace;

namespace {

bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

void JsonChecker::Reset() {
  state_ = State::Value;
  inKey_ = false;
  pending_ = 0;
  literal_ = nullptr;
  stack_.clear();
  fed_ = 0;
  nextCut_ = cutEvery_;
  cuts_.clear();
}

// Empty text is still in Value and so is not valid; "1." and "1e" stop in Point and Exp and fail
// as well.
bool JsonChecker::Valid() const {
  if (!stack_.empty()) return false;
  // A top-level number ends with the text.
  switch (state_) {
    case State::End:
    case State::Zero:
    case State::Int:
    case State::Frac:
    case State::ExpDigits: return true;
    default: return false;
  }
}

void JsonChecker::Feed(std::string_view piece) {
  const char* p = piece.data();
  const char* const end = p + piece.size();
  // Works on a local copy of the state, which is stored back after the loop for the next piece.
  State s = state_;
  // The state after a value that ends here.
  auto ended = [this] { return stack_.empty() ? State::End : State::After; };
  auto open = [&](char c) {
    // A bracket beyond the nesting limit is refused before it is pushed, and the caller turns that
    // into Failed.
    if (stack_.size() >= static_cast<size_t>(kMaxJsonNesting)) return false;
    stack_.push_back(c);
    s = c == '{' ? State::KeyOrClose : State::ValueOrClose;
    return true;
  };
  while (p < end) {
    const char c = *p;
    switch (s) {
      case State::String: {
        // Plain bytes, eight at a time.
        while (end - p >= 8) {
          const unsigned plain = FirstStringStop(p);
          p += plain;
          // Fewer than 8 plain bytes means p now stands on a byte that the tests below must
          // examine.
          if (plain < 8) break;
        }
        // The skip can end exactly at the end of the piece, where *p must not be read; the state
        // stays String for the next piece.
        if (p == end) continue;
        const auto u = static_cast<unsigned char>(*p);
        if (u == '"') {
          s = inKey_ ? State::Colon : ended();
        } else if (u == '\\') {
          s = State::Escape;
        } else if (u < 0x20) {
          s = State::Failed;
        }
        ++p;
        continue;
      }
      case State::Value:
      case State::ValueOrClose:
        if (IsSpace(c)) break;
        // ValueOrClose is entered only by opening an array, so "[]" closes here while "[1,]"
        // fails: a comma leads to Value.
        if (c == ']' && s == State::ValueOrClose) {
          stack_.pop_back();
          s = ended();
        } else if (c == '{' || c == '[') {
          if (!open(c)) s = State::Failed;
        } else if (c == '"') {
          inKey_ = false;
          s = State::String;
        } else if (c == '-') {
          s = State::Minus;
        } else if (c == '0') {
          s = State::Zero;
        } else if (IsDigit(c)) {
          s = State::Int;
        } else if (c == 't' || c == 'f' || c == 'n') {
          literal_ = c == 't' ? "true" : c == 'f' ? "false" : "null";
          // Index of the next letter to match, the first being matched already. As a member it
          // survives a split such as "tr" and "ue".
          pending_ = 1;
          s = State::Literal;
        } else {
          s = State::Failed;
        }
        break;
      case State::Key:
      case State::KeyOrClose:
        if (IsSpace(c)) break;
        if (c == '}' && s == State::KeyOrClose) {
          stack_.pop_back();
          s = ended();
        } else if (c == '"') {
          inKey_ = true;
          s = State::String;
        } else {
          s = State::Failed;
        }
        break;
      case State::Colon:
        if (IsSpace(c)) break;
        s = c == ':' ? State::Value : State::Failed;
        break;
      case State::After:
        if (IsSpace(c)) break;
        if (c == ',') {
          // After is entered only with a bracket still open, so back() has an element to read.
          s = stack_.back() == '{' ? State::Key : State::Value;
          // The offset counts from the start of the whole text and lies just past the comma: in
          // "[1,2]" fed as one piece it is 3. The next cut is measured from this one, which keeps
          // cuts at least cutEvery_ bytes apart.
          if (const std::size_t at = fed_ + static_cast<std::size_t>(p - piece.data()) + 1; at >= nextCut_) {
            cuts_.push_back({at, stack_.size()});
            nextCut_ = at + cutEvery_;
          }
        } else if (c == (stack_.back() == '{' ? '}' : ']')) {
          stack_.pop_back();
          s = ended();
        } else {
          s = State::Failed;
        }
        break;
      case State::End: s = IsSpace(c) ? State::End : State::Failed; break;
      case State::Escape:
        if (c == 'u') {
          // Counts the hex digits still due, so an escape may also be split between pieces.
          pending_ = 4;
          s = State::Hex;
        } else if (c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' || c == 't') {
          s = State::String;
        } else {
          s = State::Failed;
        }
        break;
      case State::Hex:
        if (!IsHex(c)) {
          s = State::Failed;
        } else if (--pending_ == 0) {
          s = State::String;
        }
        break;
      case State::Minus:
        s = c == '0' ? State::Zero : IsDigit(c) ? State::Int : State::Failed;
        break;
      case State::Point:
        s = IsDigit(c) ? State::Frac : State::Failed;
        break;
      case State::Exp:
        s = (c == '+' || c == '-') ? State::ExpSign : IsDigit(c) ? State::ExpDigits : State::Failed;
        break;
      case State::ExpSign:
        s = IsDigit(c) ? State::ExpDigits : State::Failed;
        break;
      case State::Zero:
      case State::Int:
      case State::Frac:
      case State::ExpDigits:
        // Zero takes no further digit: in "01" the number ends after 0, and the 1 then fails as a
        // byte after a value.
        if (IsDigit(c) && s != State::Zero) {
          // The rest of the run of digits.
          ++p;
          while (p < end && IsDigit(*p)) ++p;
          continue;
        }
        // A point may follow only the integer part, so in "1.2.3" the second one ends the number
        // and is then refused.
        if (c == '.' && (s == State::Zero || s == State::Int)) {
          s = State::Point;
        } else if ((c == 'e' || c == 'E') && s != State::ExpDigits) {
          s = State::Exp;
        } else {
          // The number ended before c: read c after it.
          s = ended();
          continue;
        }
        break;
      case State::Literal:
        if (c != literal_[pending_]) {
          // The terminator marks a complete word: for "true" it is reached when pending_ becomes
          // 4.
          s = State::Failed;
        } else if (literal_[++pending_] == '\0') {
          s = ended();
        }
        break;
      case State::Failed: break;
    }
    // Leaves the loop at the first error; later pieces stop at once in the same state.
    if (s == State::Failed) break;
    ++p;
  }
  state_ = s;
  // Counts the entire piece so that cut offsets in the next one continue from here.
  fed_ += piece.size();
}

}  // namespace orvex::util
