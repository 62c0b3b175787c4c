#include "cli/interactive_split.h"

#include "common/text.h"

namespace orvex::cli {
namespace {

enum class runeType { ordinary, blank, doubleQuote, singleQuote, escape, end };
enum class parserState { start, inWord, escaping, escapingQuoted, doubleQuoting, singleQuoting };

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

runeType Classify(std::string_view ch) {
  if (ch.size() != 1) return runeType::ordinary;
  switch (ch[0]) {
    case ' ':
    case '\t':
    case '\r':
    case '\n': return runeType::blank;
    case '"': return runeType::doubleQuote;
    case '\'': return runeType::singleQuote;
    case '\\': return runeType::escape;
    default: return runeType::ordinary;
  }
}

common::CliErrorType Plain(std::string_view text, common::ErrKind kind = common::ErrKind::None) {
  return common::CliErrorType{std::string(text), common::ErrTag::None, kind};
}

}  // namespace

common::Result<std::optional<std::string>> inputParser::Next() {
  parserState state = parserState::start;
  std::string word;
  for (;;) {
    std::string_view ch;
    runeType type = runeType::end;
    if (pos < input.size()) {
      const size_t n = common::Utf8SequenceLength(input, pos);
      ch = n ? input.substr(pos, n) : kReplacement;  // an invalid byte reads as U+FFFD
      pos += n ? n : 1;
      type = Classify(ch);
    }
    switch (state) {
      case parserState::start:
        switch (type) {
          case runeType::end: return std::optional<std::string>();
          case runeType::blank: break;
          case runeType::doubleQuote: state = parserState::doubleQuoting; break;
          case runeType::singleQuote: state = parserState::singleQuoting; break;
          case runeType::escape: state = parserState::escaping; break;
          case runeType::ordinary:
            word += ch;
            state = parserState::inWord;
            break;
        }
        break;
      case parserState::inWord:
        switch (type) {
          case runeType::end:
          case runeType::blank: return std::optional<std::string>(std::move(word));
          case runeType::doubleQuote: state = parserState::doubleQuoting; break;
          case runeType::singleQuote: state = parserState::singleQuoting; break;
          case runeType::escape: state = parserState::escaping; break;
          case runeType::ordinary: word += ch; break;
        }
        break;
      case parserState::escaping:
      case parserState::escapingQuoted:
        if (type == runeType::end) return common::Fail(Plain(kEofAfterEscape));
        word += ch;
        state = state == parserState::escaping ? parserState::inWord : parserState::doubleQuoting;
        break;
      case parserState::doubleQuoting:
        switch (type) {
          case runeType::end: return common::Fail(Plain(kEofExpectingQuote, common::ErrKind::UnclosedQuote));
          case runeType::doubleQuote: state = parserState::inWord; break;
          case runeType::escape: state = parserState::escapingQuoted; break;
          default: word += ch; break;
        }
        break;
      case parserState::singleQuoting:
        switch (type) {
          case runeType::end: return common::Fail(Plain(kEofExpectingQuote, common::ErrKind::UnclosedQuote));
          case runeType::singleQuote: state = parserState::inWord; break;
          default: word += ch; break;
        }
        break;
    }
  }
}

common::Result<std::vector<std::string>> splitInteractiveInput(std::string_view line, std::vector<std::string>* found) {
  inputParser parser(line);
  std::vector<std::string> words;
  for (;;) {
    auto next = parser.Next();
    if (!next) {
      if (found) *found = std::move(words);
      return common::Fail(next.error());
    }
    if (!*next) return words;
    words.push_back(std::move(**next));
  }
}

}  // namespace orvex::cli
