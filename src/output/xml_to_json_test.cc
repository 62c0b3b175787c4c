/*
 * Runs ConvertXMLtoJson on small documents and compares the exact JSON text, or checks that a
 * malformed one gives an error with a message.
 */
#include "output/xml_to_json.h"

#include <gtest/gtest.h>

namespace orvex::output {
namespace {

TEST(XmlToJsonTest, Converts) {
  struct Case {
    const char* xml;
    const char* want;
  } cases[] = {
      {R"(<?xml version="1.0"?><a><b>1</b><b>2</b><c x="y">t &amp; u</c><d/></a>)",
       R"({"a":{"b":["1","2"],"c":{"-x":"y","#text":"t & u"},"d":""}})"},
      {"<r>&lt;tag&gt; \"q\"</r>", R"({"r":"<tag> \"q\""})"},
      {"<Error>\n  <Code>NoSuchKey</Code>\n  <Message>gone</Message>\n</Error>",
       R"({"Error":{"Code":"NoSuchKey","Message":"gone"}})"},
      {"<list><item><id>1</id></item><item><id>2</id></item></list>", R"({"list":{"item":[{"id":"1"},{"id":"2"}]}})"},
      {"<n>中文</n>", R"({"n":"中文"})"},
  };
  // The comparison is by bytes, so member order counts: attributes first, then children as they
  // first appear, then "#text".
  for (const auto& c : cases) {
    auto got = ConvertXMLtoJson(c.xml);
    ASSERT_TRUE(got) << c.xml << ": " << got.error().errMessage;
    EXPECT_EQ(*got, c.want) << c.xml;
  }
}

TEST(XmlToJsonTest, MalformedDocuments) {
  // Only a non-empty message is required, as its wording comes partly from the XML parser.
  for (const char* xml : {"", "<a><b></a>", "not xml", "<a attr=></a>"}) {
    auto got = ConvertXMLtoJson(xml);
    ASSERT_FALSE(got) << xml;
    EXPECT_FALSE(got.error().errMessage.empty()) << xml;
  }
}

}  // namespace
}  // namespace orvex::output
