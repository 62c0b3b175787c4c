#include "lineeditor/key_split.h"

#include <gtest/gtest.h>

#include "lineeditor/keys.h"

namespace orvex::lineeditor {
namespace {

std::vector<std::string> Split(std::string_view burst, bool more = false) {
  std::vector<std::string> keys;
  while (!burst.empty()) {
    const std::size_t n = NextKeyLength(burst, more);
    if (n == 0) break;
    keys.emplace_back(burst.substr(0, n));
    burst.remove_prefix(n);
  }
  return keys;
}

TEST(KeySplitTest, BurstsBecomeOneKeyAtATime) {
  using V = std::vector<std::string>;
  struct Case {
    std::string burst;
    V keys;
  } cases[] = {
      {"abc", {"abc"}},
      {"ab\rcd\r", {"ab", "\r", "cd", "\r"}},
      {"\x1b[A\x1b[B", {"\x1b[A", "\x1b[B"}},
      {"\x1b[[Bx", {"\x1b[[B", "x"}},      // a table row wins over the generic rule
      {"\x1b[[Ax", {"\x1b[[A", "x"}},      // the console's F1 stays whole too
      {"\x1b[1;5Cz", {"\x1b[1;5C", "z"}},
      {"\x1b[200~paste\x1b[201~", {"\x1b[200~", "paste", "\x1b[201~"}},
      {"\x1bOPq", {"\x1bOP", "q"}},
      {"\x1b" "b" "c", {"\x1b" "b", "c"}},  // Alt+b
      {"\x1b中x", {"\x1b中", "x"}},
      {"\x03\x03", {"\x03", "\x03"}},
      {"a\x7f" "b", {"a", "\x7f", "b"}},
      {"中文\t", {"中文", "\t"}},
      {"\x1b", {"\x1b"}},
      {"\x1b\x1b[A", {"\x1b", "\x1b[A"}},
      {"a\xff\xfe" "b", {"a\xff\xfe" "b"}},  // invalid bytes stay text
      {"\x1b[12", {"\x1b[12"}},             // cut sequence at the very end
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.burst), c.keys) << c.burst;
}

TEST(KeySplitTest, AFullReadKeepsACutTailForTheNextRead) {
  // The read filled the whole buffer: the tail may continue in the next one.
  EXPECT_EQ(Split("ab\xe4\xb8", true), (std::vector<std::string>{"ab"}));
  EXPECT_EQ(Split("x\x1b[1;", true), (std::vector<std::string>{"x"}));
  EXPECT_EQ(NextKeyLength("\x1b", true), 0u);
  EXPECT_EQ(Split("ab\xe4\xb8", false), (std::vector<std::string>{"ab\xe4\xb8"}));
}

TEST(KeysTest, TableLookup) {
  struct Case {
    std::string read;
    Key key;
  } cases[] = {
      {"\x1b", Key::Escape},       {std::string(1, '\0'), Key::ControlSpace},
      {"\x01", Key::ControlA},     {"\x08", Key::ControlH},
      {"\t", Key::Tab},            {"\n", Key::Enter},
      {"\r", Key::ControlM},       {"\x0b", Key::ControlK},
      {"\x1a", Key::ControlZ},     {"\x7f", Key::Backspace},
      {"\x1b[A", Key::Up},         {"\x1bOD", Key::Left},
      {"\x1b[1~", Key::Home},      {"\x1b[7~", Key::Home},
      {"\x1b[8~", Key::End},       {"\x1b[3~", Key::Delete},
      {"\x1b[Z", Key::BackTab},    {"\x1b[1;5C", Key::ControlRight},
      {"\x1b[[E", Key::F5},        {"\x1b[1;2R", Key::F16},
      {"\x1b[E", Key::Ignore},     {"ab", Key::NotDefined},
      {"\x1b" "a", Key::NotDefined},
  };
  for (const Case& c : cases) EXPECT_EQ(GetKey(c.read), c.key) << c.read;
}

}  // namespace
}  // namespace orvex::lineeditor
