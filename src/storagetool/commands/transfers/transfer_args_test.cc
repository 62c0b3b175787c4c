/*
 * Checks how the words of a transfer command line are judged before a run starts: the two URLs
 * that decide upload, download or copy, the metadata text, and the ACL, storage class and metadata
 * options taken together. Accepted input is compared by value and refused input by its error text,
 * so the wording of the messages is part of what is fixed here.
 */
#include "storagetool/commands/transfers/transfer_args.h"

#include <gtest/gtest.h>

#include "storagetool/assist/exit_codes.h"

namespace orvex::storagetool::commands::transfers {

namespace {

TEST(TransferArgsTest, UrlsDecideTheDirection) {
  const struct {
    std::string source, destination;
    std::optional<TransferMode> mode;
    std::string error;
  } cases[] = {
      {"./a", "vlt://b/k", TransferMode::Upload, ""},
      {"vlt://b/k", "./a", TransferMode::Download, ""},
      {"vlt://b/k", "vlt://c/", TransferMode::Copy, ""},
      {"vlt://", "./a", std::nullopt, "cloud_url [vlt://] is not well-formed"},
      {"vlt://b", "vlt://", std::nullopt, "cloud_url [vlt://] is not well-formed"},
      {"./a", "vlt://", std::nullopt, "cloud_url [vlt://] is not well-formed"},
      {"./a", "./b", std::nullopt, "Missing a valid cloud_url"},
      {"VLT://b/k", "./b", std::nullopt, "Missing a valid cloud_url"},
  };
  for (const auto& c : cases) {
    auto got = classifyUrls({c.source, c.destination});
    if (c.mode) {
      ASSERT_TRUE(got) << c.source << " " << c.destination;
      EXPECT_EQ(got->mode, *c.mode) << c.source << " " << c.destination;
    } else {
      ASSERT_FALSE(got) << c.source << " " << c.destination;
      EXPECT_EQ(got.error().Error(), c.error);
    }
  }
}

TEST(TransferArgsTest, MetadataPieces) {
  using Map = std::map<std::string, std::string>;
  const struct {
    std::string meta;
    std::optional<Map> want;
  } cases[] = {
      {"a:1#b:2", Map{{"a", "1"}, {"b", "2"}}},
      {"flag", Map{{"flag", ""}}},
      {"a:1#a:2", Map{{"a", "2"}}},
      {"Content-Type:text/plain", Map{{"Content-Type", "text/plain"}}},
      {"a:1:2", std::nullopt},
      {":v", std::nullopt},
      {"a:1##b:2", std::nullopt},
  };
  // One bad piece refuses the whole text: "a:1##b:2" fails on the empty piece between the hashes.
  // A repeated name keeps its last value, and a name without a colon gets an empty one.
  for (const auto& c : cases) EXPECT_EQ(parseMetadata(c.meta), c.want) << c.meta;
}

TEST(TransferArgsTest, AttributeOptionsAreChecked) {
  auto ok = ObjectParamsOf("public-read", "warm", "a:1");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->acl, "public-read");
  // The class is typed in lower case and handed on in upper case.
  EXPECT_EQ(ok->storageClass, "WARM");
  EXPECT_EQ(ok->metadata, (std::map<std::string, std::string>{{"a", "1"}}));
  auto none = ObjectParamsOf("", "", "");
  ASSERT_TRUE(none);
  // Without metadata the field stays unset, which is distinct from an empty map.
  EXPECT_FALSE(none->metadata);
}

TEST(TransferArgsTest, AttributeRefusalsAreReturned) {
  const struct {
    const char *acl, *sc, *meta;
    std::string text;  // the start of the line
  } cases[] = {
      {"", "", "a:b:c", "Error: Invalid metadata [a:b:c]"},
      {"", "", ":v", "Error: Invalid metadata [:v]"},
      {"Private", "", "a:b:c", "Error: Invalid acl [Private], possible values are:"},
      {"", "frozen", "", "Error: Invalid sc [frozen], possible values are:"},
  };
  // The row with both a bad acl and bad metadata expects the acl message, which fixes the order of
  // the checks.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.acl) + "|" + c.sc + "|" + c.meta);
    // Output is captured to prove that the refusal travels in the error alone and nothing is
    // printed on the way.
    testing::internal::CaptureStdout();
    auto r = ObjectParamsOf(c.acl, c.sc, c.meta);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, common::ErrKind::InvalidArgs);
    EXPECT_TRUE(r.error().Error().starts_with(c.text)) << r.error().Error();
    EXPECT_EQ(printed, "");
  }
  auto ok = ObjectParamsOf("", "", "a:1");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->metadata, (std::map<std::string, std::string>{{"a", "1"}}));
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
