#include <algorithm>
#include <cctype>

#include "lineeditor/suggest.h"

namespace orvex::lineeditor {
namespace {

std::string Upper(std::string s) {
  std::ranges::transform(s, s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

template <class Test>
std::vector<Suggest> filterSuggestions(const std::vector<Suggest>& suggestions, std::string word, bool ignoreCase,
                                       Test test) {
  if (word.empty()) return suggestions;
  if (ignoreCase) word = Upper(word);
  std::vector<Suggest> kept;
  for (const Suggest& s : suggestions) {
    if (test(ignoreCase ? Upper(s.Text) : s.Text, word)) kept.push_back(s);
  }
  return kept;
}

}  // namespace

std::vector<Suggest> FilterHasPrefix(const std::vector<Suggest>& suggestions, const std::string& word,
                                     bool ignoreCase) {
  return filterSuggestions(suggestions, word, ignoreCase,
                           [](const std::string& text, const std::string& w) { return text.starts_with(w); });
}

}  // namespace orvex::lineeditor
