#include "vltclient/xml_text.h"

#include <gtest/gtest.h>

#include "vltclient/model_object.h"
#include "vltclient/reply_test_support.h"

namespace orvex::vltclient {
namespace {

using namespace std::string_literals;

TEST(DecodeXmlCharacterData, ResolvesReferencesAndKeepsEveryByte) {
  static const struct {
    std::string raw, decoded;
  } cases[] = {
      {"plain", "plain"},
      {"a&amp;b&lt;c&gt;d&quot;e&apos;f", "a&b<c>d\"e'f"},
      {"nul&#0;x", "nul\0x"s},
      {"&#x0;&#1;&#x1F;&#127;", "\0\x01\x1f\x7f"s},
      {"&#233;&#x20AC;&#x1F600;", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"   ", "   "},
      {"\xff\xfe raw bytes", "\xff\xfe raw bytes"},
      // Left as written: unknown, malformed, out of range, unterminated.
      {"&nbsp;", "&nbsp;"},
      {"&#;&#x;&#12a;&#-1;", "&#;&#x;&#12a;&#-1;"},
      {"&#x110000;", "&#x110000;"},
      {"a & b", "a & b"},
      {"tail&", "tail&"},
      {"&amp", "&amp"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeXmlCharacterData(c.raw), c.decoded) << c.raw;
}

TEST(XmlCharacterData, JoinsTextAndCdataAndSkipsChildElements) {
  pugi::xml_document doc;
  const std::string xml = "<K>a&amp;<![CDATA[&#0;<b>]]>&#0;z<x>skip</x>!</K>";
  ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size(), kRawTextParseOptions));
  EXPECT_EQ(XmlCharacterData(doc.child("K")), "a&&#0;<b>\0z!"s);
}

TEST(ListingKeys, KeepACharacterReferenceToNulAndBlanksOnlyKeys) {
  ListObjectsOutput out;
  ASSERT_TRUE(testing::decodeXmlReply("<ListBucketResult><Contents><Key>nul&#0;x</Key></Contents>"
                                      "<Contents><Key>  </Key></Contents>"
                                      "<Contents><Key>a&#x1b;[31m</Key></Contents></ListBucketResult>",
                                      out));
  ASSERT_EQ(out.Contents.size(), 3u);
  EXPECT_EQ(out.Contents[0].Key, "nul\0x"s);
  EXPECT_EQ(out.Contents[1].Key, "  ");
  EXPECT_EQ(out.Contents[2].Key, "a\x1b[31m");
}

}  // namespace
}  // namespace orvex::vltclient
