#include "storagetool/assist/text.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::assist {
namespace {

TEST(EscapeControls, WritesOutWhatATerminalWouldActOn) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"plain/key.txt", "plain/key.txt"},
      {"red\x1b[31mkey", "red\\x1b[31mkey"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"tab\tline\nend\r\x7f", "tab\\x09line\\x0aend\\x0d\\x7f"},
      // C1 controls: CSI (U+009B) acts as ESC [ on some terminals.
      {"\xc2\x9b" "31m\xc2\x80\xc2\x9f", "\\u009b31m\\u0080\\u009f"},
      // The first printable characters past the C1 block, and other scripts.
      {"\xc2\xa0\xc2\xa9 \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80", "\xc2\xa0\xc2\xa9 \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80"},
      // Bytes that are not UTF-8, a truncated sequence and an overlong form.
      {"a\xff" "b\xe4\xb8" "c\xc0\xaf", "a\\xffb\\xe4\\xb8c\\xc0\\xaf"},
      {"\xc2", "\\xc2"},
      {"back\\x1b", "back\\x1b"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeControls(c.in), c.want) << c.want;
}

}  // namespace
}  // namespace orvex::storagetool::assist
