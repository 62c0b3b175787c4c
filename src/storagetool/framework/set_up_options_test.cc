#include "storagetool/framework/set_up_options.h"

#include <gtest/gtest.h>

#include "storagetool/framework/flag_set.h"

namespace orvex::storagetool::framework {
namespace {

// Each command names the set-up options its way; a name it does not use is
// an unknown option.
TEST(SetUpOptionsTest, ParsedUnderTheCommandsNames) {
  struct Case {
    SetUpNames names;
    bool refresh;
    std::vector<std::string> words;
    bool parses;
    std::string token, endpoint, proxy;
  } cases[] = {
      {{}, true, {"-t=T", "-e=http://e", "-proxy-url=p"}, true, "T", "http://e", "p"},
      {{.token = "token"}, true, {"-token=T"}, true, "T", "", ""},
      {{.token = "token"}, true, {"-t=T"}, false, "", "", ""},
      {{.endpoint = "endpoint"}, true, {"-endpoint=http://e"}, true, "", "http://e", ""},
      {{}, false, {"-t=T"}, false, "", "", ""},
      {{}, false, {"-e=http://e"}, true, "", "http://e", ""},
      {{.parsed = false}, true, {"-proxy-url=p"}, false, "", "", ""},
  };
  for (const Case& c : cases) {
    SetUpArgs args;
    FlagSet flags;
    DeclareSetUpOptions(c.names, c.refresh, args, flags);
    EXPECT_EQ(flags.Parse(c.words).has_value(), c.parses) << c.words.front();
    EXPECT_EQ(args.token, c.token);
    EXPECT_EQ(args.endpoint, c.endpoint);
    EXPECT_EQ(args.proxyUrl, c.proxy);
  }
}

// After the positional words the parser stops; the set-up options there are
// still read, the ones given before them kept.
TEST(SetUpOptionsTest, ReadAfterThePositionalWords) {
  SetUpArgs args;
  args.ak = "BEFORE";
  ASSERT_TRUE(ReadSetUpOptionsAfterWords({}, {"vlt://b", "-i=AFTER", "--e", "http://e", "-config=c.cfg"}, args));
  EXPECT_EQ(args.ak, "BEFORE");
  EXPECT_EQ(args.endpoint, "http://e");
  EXPECT_EQ(args.config, "c.cfg");

  // No value: the refusal carries its line; nothing is printed here.
  SetUpArgs missing;
  testing::internal::CaptureStdout();
  auto r = ReadSetUpOptionsAfterWords({}, {"vlt://b", "-e"}, missing);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, common::ErrKind::InvalidArgs);
  EXPECT_EQ(r.error().Error(), "Error: The config Endpoint is not set correctly!");
}

}  // namespace
}  // namespace orvex::storagetool::framework
