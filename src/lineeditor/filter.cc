#include <algorithm>
#include <cctype>

#include "common/text.h"
#include "lineeditor/suggest.h"

namespace orvex::lineeditor {
namespace {

template <class Test>
std::vector<Suggest> filterSuggestions(const std::vector<Suggest>& suggestions, std::string word, bool ignoreCase,
                                       Test test) {
  if (word.empty()) return suggestions;
  if (ignoreCase) word = common::ToUpper(word);
  std::vector<Suggest> kept;
  for (const Suggest& s : suggestions) {
    if (test(ignoreCase ? common::ToUpper(s.Text) : s.Text, word)) kept.push_back(s);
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
