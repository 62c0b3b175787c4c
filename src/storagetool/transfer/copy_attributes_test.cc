/*
 * Runs ensureObjectAttributes on one source and one set of attributes with copyMetadata off and
 * on, and expects the choice to affect md5chksum alone.
 */
#include <gtest/gtest.h>

#include "storagetool/transfer/copies.h"

namespace orvex::storagetool::transfer {
namespace {

TEST(CopyAttributesTest, TheSourceDigestStaysUnlessMetadataIsCopiedAsGiven) {
  assist::MetaContext source;
  source.Metadata = {{"md5chksum", "source-md5"}, {"owner", "ann"}};
  source.CacheControl = "no-cache";
  source.ContentType = "text/plain";
  // Content-Type is given in the metadata map but must come out as a header, replacing text/plain.
  // Cache-Control is not given, so the source's value has to remain.
  const ObjectAttributes attributes{{{"md5chksum", "typed-md5"}, {"owner", "bob"}, {"Content-Type", "a/b"}}, "", ""};
  const struct {
    bool copyMetadata;
    std::string md5;
  } cases[] = {{false, "source-md5"}, {true, "typed-md5"}};
  for (const auto& c : cases) {
    const MergedAttributes merged = ensureObjectAttributes(source, attributes, c.copyMetadata);
    EXPECT_EQ(merged.userMetadata.at("md5chksum"), c.md5) << c.copyMetadata;
    EXPECT_EQ(merged.userMetadata.at("owner"), "bob") << c.copyMetadata;
    EXPECT_EQ(merged.headers.ContentType, "a/b") << c.copyMetadata;
    EXPECT_EQ(merged.headers.CacheControl, "no-cache") << c.copyMetadata;
  }
}

}  // namespace
}  // namespace orvex::storagetool::transfer
