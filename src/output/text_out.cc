/*
 * Writes out and clears the pending text; gathered text stays for Take.
 */
#include "output/text_out.h"

#include "common/console.h"

namespace orvex::output {

void TextOut::Flush() {
  if (!streams_ || text_.empty()) return;
  common::WriteText(w_, text_);
  text_.clear();
}

}  // namespace orvex::output
