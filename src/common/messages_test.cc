/*
 * Checks message look-up from four sides: the choice of language, the filling of `%s`, the
 * dictionary on its own, and the calls found in the source tree. The look-up tests set the global
 * MessageLanguage and compare results with the shared dictionaries or with literal texts, while
 * the dictionary test fills a table of its own. The last test reads source files as text, finds
 * calls with a literal key by regular expression, and compares the placeholders of the English
 * text with the number of arguments. It runs only when ORVEX_SOURCE_DIR names the source root.
 */
#include "common/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/messages_groups.h"
#include "common/run_flags.h"

namespace orvex::common {
namespace {

// Keeps the process-wide language of one test from leaking into the next.
class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = MessageLanguage; }
  // Runs even after a failed ASSERT has left the test body early, so the language is restored on
  // that path too.
  void TearDown() override { MessageLanguage = saved_; }

 private:
  std::string saved_;
};

// Only the two letters "cn", in any letter case, select Chinese. An empty value, another code, or
// "cn" with a space around it selects English.
TEST_F(MessagesTest, LanguageChosenAtEveryLookup) {
  const std::string cn(*msg::Messages().cn.Find("CONFIG_SET_SUCCESS"));
  const std::string en(*msg::Messages().en.Find("CONFIG_SET_SUCCESS"));
  const std::string_view cnProfile = *msg::Messages().cn.Find("CONFIG_PROFILE_NOT_EXIST_ERROR");
  const std::string_view enProfile = *msg::Messages().en.Find("CONFIG_PROFILE_NOT_EXIST_ERROR");
  ASSERT_NE(cn, en);
  struct Case {
    std::string lang;
    bool chinese;
  } cases[] = {
      {"cn", true}, {"CN", true},  {"Cn", true},   {"cN", true},   {"en", false},  {"EN", false},
      {"", false},  {"zh", false}, {"cn ", false}, {" cn", false}, {"cnn", false}, {"c", false},
  };
  for (const Case& c : cases) {
    // Nothing is reloaded after this assignment, so the checks below fail if a look-up keeps the
    // language of an earlier round.
    MessageLanguage = c.lang;
    EXPECT_EQ(GetMessage("CONFIG_SET_SUCCESS"), c.chinese ? cn : en) << "[" << c.lang << "]";
    EXPECT_EQ(GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", "p"),
              FillPlaceholders(c.chinese ? cnProfile : enProfile, {"p"}))
        << "[" << c.lang << "]";
  }
}

// The bad keys reach the look-ups through a variable. The caller scan further down also reads this
// file, and it would report an unknown key written as a literal inside the call.
TEST_F(MessagesTest, UnknownKeyGivesEmptyTextInBothLanguages) {
  // Keys match exactly: a different letter case is another key.
  const std::string_view keys[] = {"NO_SUCH_MESSAGE_KEY", "config_set_success", "AUTO_COMPLETE_OFF_USAGE_TIPS",
                                   "CONFIG_SET_SUCCESS ", ""};
  for (const char* lang : {"cn", "en"}) {
    MessageLanguage = lang;
    for (std::string_view key : keys) {
      EXPECT_EQ(GetMessage(key), "") << lang << " " << key;
      EXPECT_EQ(GetMessageWithOneParam(key, "a"), "") << lang << " " << key;
      EXPECT_EQ(GetMessageWithFourParam(key, "a", "b", "c", "d"), "") << lang << " " << key;
    }
  }
  MessageLanguage = "en";
  // Shows that the key exists with "Off", so the miss of the "OFF" spelling above comes from
  // letter case alone.
  EXPECT_NE(GetMessage("AUTO_COMPLETE_Off_USAGE_TIPS"), "");
}

TEST_F(MessagesTest, FormattedLookups) {
  MessageLanguage = "en";
  // The look-ups run while this array is being initialized, so the language has to be set before
  // it.
  struct Case {
    std::string got;
    std::string want;
  } cases[] = {
      {GetMessage("CONFIG_NOT_EXIST_ERROR"),
       "No configuration file exists. Run `%s configure init` to initialize configurations."},
      {GetMessageWithOneParam("CONFIG_NOT_EXIST_ERROR", "orvex"),
       "No configuration file exists. Run `orvex configure init` to initialize configurations."},
      {GetMessageWithTwoParam("FILE_DOWNLOAD_INTERACTIVE_TIPS", "/home/u/dl", "t.zip"),
       "The /home/u/dl directory already has file 't.zip'. Overwrite it? (y/N): "},
      {GetMessageWithTwoParam("JSON_SKELETON_PARAM_LEVEL_ERROR", "servers", "[N]"),
       "An exception occurred when parsing the servers parameter's [N] level. Clear the cache and try again."},
      {GetMessageWithThreeParam("CLI_HELP_TIPS", "orvex", "Parvex", "orvex"),
       "Run `orvex --help` for the Parvex operation guide. Run `orvex --interactive` for the interactive "
       "prompt for building commands."},
      {GetMessageWithFourParam("CONFIG_PROPERTY_VALUE_UNSUPPORT_ERROR", "language", "[cn|en]", "orvex", "cli-lang"),
       "The value of language in the configuration file is not supported. Supported values: [cn|en]. Run "
       "`orvex configure set --cli-lang=value` to change the value."},
      // Arguments go in literally: no quoting, and a "%s" inside one is not expanded again.
      {GetMessageWithTwoParam("FILE_DOWNLOAD_INTERACTIVE_TIPS", "%s", "a'b"),
       "The %s directory already has file 'a'b'. Overwrite it? (y/N): "},
      {GetMessageWithTwoParam("INVALID_PROFILE_VALUE_ERROR", "%s%s", "%d\\n"), "Invalid %s%s. Cause: %d\\n"},
      {GetMessageWithOneParam("PARAM_INVALID_ERROR", ""), "Invalid parameter: "},
      {GetMessageWithTwoParam("USER_PASSWORD_ACCESS_FAILED_ERROR", "denied", "https://s/x"),
       "denied\nTry AK/SK authentication. (See https://s/x.)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.want;
}

TEST_F(MessagesTest, FormattedLookupInChinese) {
  MessageLanguage = "cn";
  std::string got = GetMessageWithTwoParam("FILE_DOWNLOAD_INTERACTIVE_TIPS", "/d", "f.zip");
  EXPECT_EQ(got.find("%s"), std::string::npos);
  // Equal argument order in both languages is what lets a caller pass its arguments without
  // knowing the language.
  EXPECT_LT(got.find("/d"), got.find("f.zip"));
  EXPECT_TRUE(got.ends_with("(y/N): "));
}

// Inserted text is not scanned again. "%s-%s" with "%s" and "x" gives "%s-x"; starting over after
// each insertion would put "x" into the first argument and give "x-%s".
TEST(FillPlaceholders, EdgeCases) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> args;
    std::string want;
  } cases[] = {
      {"", {}, ""},
      {"", {"a"}, ""},
      {"plain", {"a"}, "plain"},
      {"%s", {"a"}, "a"},
      {"%s%s", {"a", "b"}, "ab"},
      {"x %s y %s z", {"1", "2"}, "x 1 y 2 z"},
      // Fewer arguments than placeholders: the rest stay visible.
      {"%s and %s", {"a"}, "a and %s"},
      // More arguments than placeholders: the extra ones are dropped.
      {"only %s", {"a", "b"}, "only a"},
      {"100% %s", {"sure"}, "100% sure"},
      {"%", {"a"}, "%"},
      {"ends in %", {}, "ends in %"},
      {"%s", {"%s"}, "%s"},
      {"%s-%s", {"%s", "x"}, "%s-x"},
  };
  for (const Case& c : cases) {
    std::string got;
    // A braced list has its length fixed in the source, so each argument count needs a call of its
    // own. The default branch passes exactly two; a row with three arguments needs a new case.
    switch (c.args.size()) {
      case 0:
        got = FillPlaceholders(c.text, {});
        break;
      case 1:
        got = FillPlaceholders(c.text, {c.args[0]});
        break;
      default:
        got = FillPlaceholders(c.text, {c.args[0], c.args[1]});
        break;
    }
    EXPECT_EQ(got, c.want) << c.text;
  }
}

TEST(MessageDictionary, KeepsFirstTextAndStaysSearchableWhenFull) {
  std::vector<std::string> keys;
  // All keys are created before the first Text is built, because a Text only refers to the
  // characters. Growing this vector afterwards could move short strings and leave those references
  // dangling.
  for (int i = 0; i < 1100; ++i) keys.push_back("KEY_" + std::to_string(i));
  std::vector<msg::Text> texts;
  for (const std::string& k : keys) texts.push_back({k, k, k});
  // Gives KEY_0 an English text that differs from its key, so the final checks can tell the kept
  // text from the refused "second".
  texts.front().en = "first";
  const msg::Text second{"KEY_0", "", "second"};
  auto dict = std::make_unique<msg::Dictionary>(msg::Lang::EN);
  ASSERT_TRUE(dict->Set(texts[0]));
  EXPECT_FALSE(dict->Set(second));
  // Starts at 1 for KEY_0, which is already in; the refused duplicate must not count.
  size_t accepted = 1;
  for (size_t i = 1; i < texts.size(); ++i) accepted += dict->Set(texts[i]) ? 1 : 0;
  // Once the table refuses new keys, every look-up still ends.
  EXPECT_LT(accepted, keys.size());
  EXPECT_EQ(dict->size(), accepted);
  // In a full table a search for an absent key has no free slot to stop at, so it needs another
  // way to end.
  EXPECT_EQ(dict->Find("ABSENT"), nullptr);
  ASSERT_NE(dict->Find("KEY_0"), nullptr);
  EXPECT_EQ(*dict->Find("KEY_0"), "first");
  size_t found = 0;
  for (const std::string& k : keys) {
    const std::string_view* text = dict->Find(k);
    if (text == nullptr) continue;
    ++found;
    EXPECT_EQ(*text, k == "KEY_0" ? "first" : k) << k;
  }
  // Equality means that each accepted key is still found and each refused one is reported as
  // absent.
  EXPECT_EQ(found, accepted);
}

// --- Callers in the source tree ------------------------------------------

int Placeholders(std::string_view text) {
  int n = 0;
  // Steps over both characters of a match: in "%s%s" the hits are at 0 and 2, so the result is 2.
  // A lone "%" as in "100% %s" does not count.
  for (size_t p = text.find("%s"); p != std::string_view::npos; p = text.find("%s", p + 2)) ++n;
  return n;
}

int LineOf(const std::string& text, size_t pos) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(pos), '\n'));
}

// Top-level commas of an initializer list, ignoring nested brackets and
// string literals: the number of elements less one.
int ListElements(std::string_view list) {
  if (list.find_first_not_of(" \t") == std::string_view::npos) return 0;
  // One comma separates two elements, so a list that is not blank starts at 1. `a, f(b, c), "x,y"`
  // gives 3: the commas inside the call and the string are skipped.
  int depth = 0, n = 1;
  bool inString = false;
  for (size_t i = 0; i < list.size(); ++i) {
    char ch = list[i];
    if (inString) {
      // Skips the character after a backslash, so an escaped quote does not end the string.
      if (ch == '\\')
        ++i;
      else if (ch == '"')
        inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '(' || ch == '[' || ch == '{') {
      ++depth;
    } else if (ch == ')' || ch == ']' || ch == '}') {
      --depth;
    } else if (ch == ',' && depth == 0) {
      ++n;
    }
  }
  return n;
}

TEST(MessageCallers, EveryLiteralKeyExistsWithTheRightPlaceholders) {
  const char* root = std::getenv("ORVEX_SOURCE_DIR");
  if (root == nullptr) GTEST_SKIP() << "ORVEX_SOURCE_DIR not set";
  const msg::Dictionary& en = msg::Messages().en;
  // Group 1 is the helper's suffix, unmatched for plain GetMessage, and group 2 is the key. A call
  // whose key is a variable does not match.
  const std::regex lookup(
      R"re(\bGetMessage(WithOneParam|WithTwoParam|WithThreeParam|WithFourParam)?\s*\(\s*"([^"]*)")re");
  // Covers plain GetMessage calls wrapped directly in FillPlaceholders with a braced list on one
  // line. Group 2 stops at the first closing brace, so nested braces do not fit this pattern.
  const std::regex filled(R"re(FillPlaceholders\(\s*(?:common::)?GetMessage\(\s*"([^"]*)"\s*\)\s*,\s*\{([^}\n]*)\})re");
  // The names have to equal the suffixes in the first pattern. A suffix added there but not here
  // makes arity.at() throw.
  const std::map<std::string, int> arity = {
      {"WithOneParam", 1}, {"WithTwoParam", 2}, {"WithThreeParam", 3}, {"WithFourParam", 4}};

  int calls = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(root) / "src")) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cc" && ext != ".h")) continue;
    std::ifstream in(entry.path());
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();
    const std::string file = std::filesystem::relative(entry.path(), root).string();

    // The matches point into text, so it has to be a named string that outlives the loop;
    // searching a temporary would leave them dangling.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), lookup); it != std::sregex_iterator(); ++it) {
      const std::smatch& m = *it;
      const std::string key = m[2];
      const std::string where = file + ":" + std::to_string(LineOf(text, m.position(0))) + " " + key;
      ++calls;
      const std::string_view* found = en.Find(key);
      if (found == nullptr) {
        ADD_FAILURE() << "unknown message key at " << where;
        continue;
      }
      // Plain GetMessage returns the text with its placeholders still in it, so there is no
      // argument count to compare here.
      if (m[1].matched) {
        EXPECT_EQ(Placeholders(*found), arity.at(m[1].str()))
            << "placeholders of the key vs GetMessage" << m[1] << " at " << where;
      }
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), filled); it != std::sregex_iterator(); ++it) {
      const std::smatch& m = *it;
      const std::string_view* found = en.Find(m[1].str());
      if (found == nullptr) continue;  // reported above
      // For a key whose text is "Invalid %s. Cause: %s", the list `{name, f(a, b)}` has two
      // elements and passes.
      EXPECT_EQ(Placeholders(*found), ListElements(m[2].str()))
          << "FillPlaceholders arguments at " << file << ":" << LineOf(text, m.position(0)) << " " << m[1];
    }
  }
  // The scan itself must have found the tree's callers.
  EXPECT_GT(calls, 0);
}

}  // namespace
}  // namespace orvex::common
