/*
 * Checks the translated text of wildcards, then matches compiled wildcards against whole names.
 */
#include "storagetool/assist/wildcards.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::assist {
namespace {

TEST(WildcardsTest, AdaptWildcards) {
  EXPECT_EQ(AdaptWildcards("dir/*"), "^dir/.*?$");
  // The escaped question mark stays a literal one, while the plain dot gains a backslash.
  EXPECT_EQ(AdaptWildcards("file\\?.log"), "^file\\?\\.log$");
  EXPECT_EQ(AdaptWildcards("(a)"), "^\\(a\\)$");
  EXPECT_EQ(AdaptWildcards("a*.txt"), "^a.*?\\.txt$");
}

TEST(WildcardsTest, CompiledPatternsMatchWholeNames) {
  // Each rule has a counterpart: "a?c" takes "abc" but not "ac", as "?" stands for exactly one
  // character, and "a.c" refuses "abc", as the dot is literal.
  struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.txt", "a/b/c.txt", true},
      {"*.txt", "c.txt.bak", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a\\*c", "a*c", true},
      {"a\\*c", "abc", false},
      {"a.c", "abc", false},
      {"[x]", "[x]", true},
      // Names may hold line feeds; a star still spans them.
      {"*.log", "bad\nname.log", true},
      {"a?b", "a\nb", true},
  };
  for (const auto& c : cases) {
    auto re = CompileWildcardInput(c.pattern);
    // Stops here on a failed compile, since the next line dereferences the result.
    ASSERT_TRUE(re) << c.pattern;
    EXPECT_EQ(re2::RE2::FullMatch(c.name, **re), c.match) << c.pattern << " on " << c.name;
  }
}

}  // namespace
}  // namespace orvex::storagetool::assist
