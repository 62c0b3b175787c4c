#include "clusteraccess/clusterapi/cluster.h"

#include <gtest/gtest.h>

#include "clusteraccess/clusterapi/endpoints.h"

namespace orvex::clusteraccess::clusterapi {
namespace {

TEST(ClusterDecodeTest, NullMeansAbsentAndWrongKindFails) {
  struct Case {
    std::string body;
    std::string error;  // empty: decodes
  } cases[] = {
      {R"({"metadata":{"name":"a","uid":"u"},"spec":{"version":"v1.29"},"status":{"phase":"Available"}})", ""},
      {R"({"metadata":null,"spec":{"version":null,"masters":null},"status":{"endpoints":null}})", ""},
      {R"({"metadata":{"labels":{"a":null}},"spec":{"customSan":[null]}})", ""},
      {R"({"metadata":{"name":5}})", R"(member "metadata.name" holds a number, not a text)"},
      {R"({"spec":{"billingMode":"1"}})", R"(member "spec.billingMode" holds a text, not an integer)"},
      {R"({"spec":{"billingMode":1.5}})", R"(member "spec.billingMode" holds a number, not an integer)"},
      {R"({"spec":{"masters":[{"flavor":true}]}})", R"(member "spec.masters[0].flavor" holds a boolean, not a text)"},
      {R"({"spec":{"certificateAuthority":"x"}})", R"(member "spec.certificateAuthority" holds a text, not an object)"},
      {R"({"status":{"deleteStatus":{"added":"1"}}})", R"(member "status.deleteStatus.added" holds a text, not an integer)"},
      {R"([1])", "the document holds a list, not an object"},
  };
  for (const Case& c : cases) {
    auto got = Cluster::Decode(c.body);
    if (c.error.empty()) {
      EXPECT_TRUE(got) << c.body << ": " << got.error().Error();
    } else {
      ASSERT_FALSE(got) << c.body;
      EXPECT_EQ(got.error().Error(), c.error) << c.body;
    }
  }
  EXPECT_FALSE(Cluster::Decode(""));
  EXPECT_FALSE(Cluster::Decode("not json"));
}

TEST(ClusterDecodeTest, ReadsTheMembersTheCommandsUse) {
  auto c = Cluster::Decode(R"({"metadata":{"name":"prod","uid":"c-1"},"spec":{"version":"v1.30",
      "certificateAuthority":{"data":"Q0E="}},"status":{"phase":"Available","endpoints":{"internal":"https://i"}}})");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Name(), "prod");
  EXPECT_EQ(c->Uid(), "c-1");
  EXPECT_EQ(c->Version(), "v1.30");
  EXPECT_EQ(c->Phase(), "Available");
  EXPECT_EQ(c->CertificateAuthorityData(), "Q0E=");
  EXPECT_EQ(GetEndpoints(c->Endpoints()).internal, "https://i");
}

TEST(ClusterListDecodeTest, ItemsInOrder) {
  auto l = ClusterList::Decode(R"({"items":[{"metadata":{"name":"a"}},{"metadata":{"name":"b"}}]})");
  ASSERT_TRUE(l);
  ASSERT_EQ(l->Items.size(), 2u);
  EXPECT_EQ(l->Items[1].Name(), "b");
  EXPECT_TRUE(ClusterList::Decode(R"({"items":null})")->Items.empty());
  EXPECT_EQ(ClusterList::Decode(R"({"items":{}})").error().Error(), R"(member "items" holds an object, not a list)");
  EXPECT_EQ(ClusterList::Decode(R"({"items":[{"spec":{"az":1}}]})").error().Error(),
            R"(member "items[0].spec.az" holds a number, not a text)");
}

TEST(GetEndpointsTest, BothShapes) {
  struct Case {
    std::string json;
    std::string internal, external;
  } cases[] = {
      {"null", "", ""},
      {R"([{"type":"INTERNAL","url":"https://i"},{"type":"External","url":"https://e"}])", "https://i", "https://e"},
      {R"([{"type":"Internal","url":""},{"type":"External","url":"https://e"}])", "", "https://e"},
      {R"([{"type":"Internal","url":"a"},{"type":"internal","url":"b"}])", "b", ""},
      {R"([{"type":"","url":"a"}])", "", ""},
      {R"({"internal":"https://i"})", "https://i", ""},
      {R"({"internal":"https://i","external":"https://e","other":1})", "https://i", "https://e"},
      {"[]", "", ""},
      {R"([{"type":1,"url":"a"}])", "", ""},
      {R"({"internal":1})", "", ""},
      {R"("text")", "", ""},
  };
  for (const Case& c : cases) {
    EndpointPair got = GetEndpoints(nlohmann::json::parse(c.json));
    EXPECT_EQ(got.internal, c.internal) << c.json;
    EXPECT_EQ(got.external, c.external) << c.json;
  }
}

}  // namespace
}  // namespace orvex::clusteraccess::clusterapi
