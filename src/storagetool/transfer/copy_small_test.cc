/*
 * Checks how ensureObjectAttributes merges given metadata with a source's, through a table of
 * cases that share one source and a last case whose source has no metadata at all. No engine or
 * service is needed, since the merge works on plain values.
 */
#include "storagetool/transfer/copies.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::transfer {
namespace {

TEST(CopyAttributes, MetaOverridesTheSourceButNotItsSumUnlessCopyMetadata) {
  assist::MetaContext source;
  source.ContentType = "text/plain";
  source.Metadata = {{"origin", "src"}, {"md5chksum", "aaa"}};
  // The second and third cases differ only in copyMetadata: "bbb" gives way to the source's "aaa"
  // when it is false and stays when it is true.
  struct Case {
    std::map<std::string, std::string> meta;
    bool copyMetadata;
    std::map<std::string, std::string> user;
    const char* contentType;
  } cases[] = {
      {{{"origin", "cli"}}, false, {{"origin", "cli"}, {"md5chksum", "aaa"}}, "text/plain"},
      {{{"md5chksum", "bbb"}}, false, {{"origin", "src"}, {"md5chksum", "aaa"}}, "text/plain"},
      {{{"md5chksum", "bbb"}}, true, {{"origin", "src"}, {"md5chksum", "bbb"}}, "text/plain"},
      {{{"Content-Type", "image/png"}, {"new", "1"}}, false,
       {{"origin", "src"}, {"md5chksum", "aaa"}, {"new", "1"}}, "image/png"},
  };
  for (const Case& c : cases) {
    ObjectAttributes attributes;
    attributes.metadata = c.meta;
    MergedAttributes merged = ensureObjectAttributes(source, attributes, c.copyMetadata);
    // The label reads the first given entry, so a new case needs at least one.
    EXPECT_EQ(merged.userMetadata, c.user) << c.meta.begin()->first << " copyMetadata " << c.copyMetadata;
    EXPECT_EQ(merged.headers.ContentType, c.contentType) << c.meta.begin()->first;
  }
  // A source without a sum takes the one given.
  assist::MetaContext bare;
  ObjectAttributes given;
  given.metadata = {{"md5chksum", "ccc"}};
  EXPECT_EQ(ensureObjectAttributes(bare, given, false).userMetadata.at("md5chksum"), "ccc");
}

}  // namespace
}  // namespace orvex::storagetool::transfer
