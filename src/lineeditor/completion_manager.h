// The current suggestions of the completion menu, the selection and the
// first row shown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lineeditor/document.h"
#include "lineeditor/suggest.h"

namespace orvex::lineeditor {

using Completer = std::function<std::vector<Suggest>(const Document&)>;

class CompletionManager {
 public:
  CompletionManager(Completer completer, std::uint16_t max) : completer(std::move(completer)), max(max) {}

  const std::vector<Suggest>& GetSuggestions() const { return tmp; }
  bool Completing() const { return selected != -1; }
  // The selected suggestion; none when nothing (or an index past a list
  // that has since become shorter) is selected.
  std::optional<Suggest> GetSelectedSuggestion();
  // No selection, first row 0, suggestions for the empty document.
  void Reset();
  // Suggestions for `doc`; selection and scroll stay.
  void Update(const Document& doc);
  // Moves the selection down (up), scrolling the window of `max` rows;
  // past either end it comes back to no selection.
  void Next();
  void Previous();

  int selected = -1;
  std::uint16_t Max() const { return max; }
  void SetMax(std::uint16_t rows) { max = rows; }
  int verticalScroll = 0;
  std::string wordSeparator;
  bool showAtStart = false;

 private:
  void update();

  std::vector<Suggest> tmp;
  Completer completer;
  std::uint16_t max;
};

// A suggestion formatted to the menu's two columns.
struct FormattedSuggest {
  std::string Text;
  std::string Description;
};

// Text and description padded or cut ("...") into `maxWidth` columns, a
// blank on each side of each column, and the total width; no rows and 0 when
// not even the text column fits.
std::pair<std::vector<FormattedSuggest>, int> formatSuggestions(const std::vector<Suggest>& suggestions,
                                                                int maxWidth);
// The texts formatted to one column of the same width, and that width.
std::pair<std::vector<std::string>, int> formatTexts(const std::vector<std::string>& texts, int maxWidth,
                                                     const std::string& prefix, const std::string& suffix);
// The text without line feeds and carriage returns.
std::string deleteBreakLineCharacters(std::string text);

}  // namespace orvex::lineeditor
