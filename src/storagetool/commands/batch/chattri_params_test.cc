/*
 * Checks the pure text conversions behind the ACL and metadata options, with literal input and no
 * client. The first test follows one document through ReadAclXml and transGrants, the others cover
 * refused documents and the metadata split.
 */
#include <gtest/gtest.h>

#include "storagetool/commands/batch/chattri_params.h"

namespace orvex::storagetool::commands::batch {
namespace {

TEST(ChattriParams, AclDocumentBecomesGrants) {
  auto doc = ReadAclXml(
      "<AccessControlPolicy><Owner><ID> own </ID></Owner><AccessControlList>"
      "<Grant><Grantee><ID> u1 </ID><Canned>Everyone</Canned></Grantee><Permission>read</Permission></Grant>"
      "<Grant><Grantee><Canned> Everyone </Canned></Grantee><Permission>WRITE_ACP</Permission></Grant>"
      "<Grant><Grantee><Canned>everyone</Canned></Grantee><Permission>Read</Permission>"
      "<Delivered>true</Delivered></Grant>"
      "</AccessControlList></AccessControlPolicy>");
  ASSERT_TRUE(doc) << doc.error().Error();
  // Still untrimmed: reading keeps the owner's blanks, and trimming is left to the code that uses
  // the ID.
  EXPECT_EQ(doc->OwnerID, " own ");
  const auto grants = transGrants(*doc);
  ASSERT_EQ(grants.size(), 3u);
  // An ID wins over Canned; only "Everyone" as written names all users.
  EXPECT_EQ(std::make_tuple(grants[0].Grantee.Type, grants[0].Grantee.ID, grants[0].Permission),
            std::make_tuple(std::string("CanonicalUser"), std::string("u1"), std::string("READ")));
  EXPECT_EQ(std::make_tuple(grants[1].Grantee.Type, grants[1].Grantee.URI),
            std::make_tuple(std::string("Group"), std::string("AllUsers")));
  // "everyone" differs in case, so the grant is kept but its grantee stays empty.
  EXPECT_EQ(grants[2].Grantee.Type, "");
  EXPECT_EQ(grants[2].Grantee.URI, "");
  EXPECT_FALSE(grants[2].Delivered);
}

TEST(ChattriParams, UnreadableDocuments) {
  // In turn: a wrong root, an unclosed root, text without an element, and a Delivered value other
  // than true or false.
  for (const char* xml : {"<Other/>", "<AccessControlPolicy>", "not xml",
                          "<AccessControlPolicy><AccessControlList><Grant><Delivered>yes</Delivered></Grant>"
                          "</AccessControlList></AccessControlPolicy>"}) {
    EXPECT_FALSE(ReadAclXml(xml)) << xml;
  }
}

TEST(ChattriParams, MetadataText) {
  using Map = std::map<std::string, std::string>;
  EXPECT_EQ(ParseChattriMetadata("a:1#b:2"), (Map{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(ParseChattriMetadata("a:"), (Map{{"a", ""}}));
  EXPECT_EQ(ParseChattriMetadata("a:1#a:2"), (Map{{"a", "2"}}));
  // The trailing "#" leaves an empty last piece, which has no ":" and so spoils the whole text.
  for (const char* bad : {"a:1#", "a:b:c", ":x", "a"}) EXPECT_FALSE(ParseChattriMetadata(bad)) << bad;
  vltclient::HttpHeader header;
  // Header names match by exact case, so "content-type" stays user metadata beside the real
  // header.
  const Map rest = GetHttpHeader({{"Content-Type", "text/plain"}, {"content-type", "x"}, {"Expires", "e"}}, header);
  EXPECT_EQ(header.ContentType, "text/plain");
  EXPECT_EQ(header.HttpExpires, "e");
  EXPECT_EQ(rest, (Map{{"content-type", "x"}}));
}

}  // namespace
}  // namespace orvex::storagetool::commands::batch
