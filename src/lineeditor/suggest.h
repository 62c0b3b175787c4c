// One completion suggestion as the menu shows it.
#pragma once

#include <string>
#include <vector>

namespace orvex::lineeditor {

struct Suggest {
  std::string Text;         // inserted into the line when accepted
  std::string Description;  // shown beside it
  bool operator==(const Suggest&) const = default;
};

// Keeps, in order, the suggestions whose Text begins with `word` (both
// upper-cased when ignoreCase); an empty word keeps all.
std::vector<Suggest> FilterHasPrefix(const std::vector<Suggest>& suggestions, const std::string& word,
                                     bool ignoreCase);

}  // namespace orvex::lineeditor
