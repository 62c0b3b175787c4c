/*
 * Feeds word lists to FlagSet and compares the bound variables, the remaining words and the exact
 * error texts. Options binds one option of each kind to its own members, and each case takes a
 * fresh one so that values do not carry over.
 */
#include "storagetool/framework/flag_set.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::framework {
namespace {

// The flag set holds pointers to the members beside it, so an Options is used where it was built;
// in a copy, the flags would still write to the first object.
struct Options {
  bool r = false;
  std::string e;
  int j = 0;
  int64_t size = 0;
  std::vector<std::string> include;
  FlagSet flags;
  Options() {
    flags.Bool(&r, "r", false, "");
    flags.String(&e, "e", "", "");
    flags.Int(&j, "j", 0, "");
    flags.Int64(&size, "size", 0, "");
    flags.Strings(&include, "include", "");
  }
};

using Words = std::vector<std::string>;

// Among the cases: words after the first positional one stay unparsed even if they look like
// options, -e accepts a value that starts with a dash, the last of several values wins, and
// prefixes choose the base, with 0x10 giving 16 and 010 giving 8.
TEST(FlagSetTest, Syntax) {
  struct {
    Words words;
    bool r;
    std::string e;
    int j;
    Words args;
  } cases[] = {
      {{"-r", "-e=x", "-j", "3", "vlt://b"}, true, "x", 3, {"vlt://b"}},
      {{"--e=two", "--r=false", "a", "-j=9"}, false, "two", 0, {"a", "-j=9"}},
      {{"-e", "-looks-like-a-flag", "--", "-r"}, false, "-looks-like-a-flag", 0, {"-r"}},
      {{"-", "-r"}, false, "", 0, {"-", "-r"}},
      {{"-j=0x10", "-e=", "-e=last"}, false, "last", 16, {}},
      {{"-j=010", "-r=T"}, true, "", 8, {}},
      {{"-j=0b11", "-j=-4"}, false, "", -4, {}},
  };
  for (const auto& c : cases) {
    Options o;
    ASSERT_TRUE(o.flags.Parse(c.words)) << c.words[0];
    EXPECT_EQ(o.r, c.r) << c.words[0];
    EXPECT_EQ(o.e, c.e) << c.words[0];
    EXPECT_EQ(o.j, c.j) << c.words[0];
    EXPECT_EQ(o.flags.Args(), c.args) << c.words[0];
  }
  Options repeated;
  // Uses both ways of giving a value; the texts must come out in the order they were given.
  ASSERT_TRUE(repeated.flags.Parse({"-include=*.a", "-include", "*.b"}));
  EXPECT_EQ(repeated.include, (Words{"*.a", "*.b"}));
}

// The two range cases fail at different points: 99999999999 fits 64 bits but not the int behind
// -j, while 9223372036854775808 is one more than int64_t can hold. Both -h and --help report help
// because Options declares neither.
TEST(FlagSetTest, Faults) {
  struct {
    Words words;
    const char* error;
  } cases[] = {
      {{"-nosuch"}, "flag provided but not defined: -nosuch"},
      {{"-e"}, "flag needs an argument: -e"},
      {{"---e=x"}, "bad flag syntax: ---e=x"},
      {{"-=x"}, "bad flag syntax: -=x"},
      {{"-j=abc"}, "invalid value \"abc\" for flag -j: parse error"},
      {{"-j=99999999999"}, "invalid value \"99999999999\" for flag -j: value out of range"},
      {{"-size=9223372036854775808"}, "invalid value \"9223372036854775808\" for flag -size: value out of range"},
      {{"-r=yes"}, "invalid boolean value \"yes\" for -r: parse error"},
      {{"-h"}, "flag: help requested"},
      {{"--help"}, "flag: help requested"},
  };
  for (const auto& c : cases) {
    Options o;
    auto r = o.flags.Parse(c.words);
    ASSERT_FALSE(r) << c.words[0];
    EXPECT_EQ(r.error().Error(), c.error) << c.words[0];
  }
}

TEST(FlagSetTest, DeclaringResetsTheTarget) {
  Options o;
  ASSERT_TRUE(o.flags.Parse({"-e=x", "-j=3"}));
  // A second set bound to the same variables must overwrite the parsed values on declaration,
  // before any Parse.
  FlagSet again;
  again.String(&o.e, "e", "n/a", "");
  again.Int(&o.j, "j", 5, "");
  EXPECT_EQ(o.e, "n/a");
  EXPECT_EQ(o.j, 5);
}

}  // namespace
}  // namespace orvex::storagetool::framework
