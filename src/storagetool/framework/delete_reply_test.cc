/*
 * Checks the pairing of answers with sent entries: a table sets sent lists and answers against the
 * outcome kind expected at each index, and a second test follows the pointers into the answer.
 * Both build the answer with one helper from a deleted and a refused list.
 */
#include "storagetool/framework/delete_reply.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::framework {
namespace {

using Kind = DeleteOutcome::Kind;

vltclient::DeleteObjectsOutput answer(std::vector<vltclient::Deleted> deleted,
                                      std::vector<vltclient::DeleteObjectError> refused) {
  vltclient::DeleteObjectsOutput out;
  out.Deleteds = std::move(deleted);
  out.Errors = std::move(refused);
  return out;
}

// kinds[i] is expected for sent[i], whatever the order of the answer. In the exact match case "v2"
// takes the second entry, which leaves the first, sent without a version, for "v7".
TEST(MatchDeleteReply, EveryEntrySentGetsOneOutcome) {
  struct Case {
    const char* name;
    std::vector<vltclient::ObjectToDelete> sent;
    vltclient::DeleteObjectsOutput reply;
    std::vector<Kind> kinds;
  } cases[] = {
      {"all named", {{"a", ""}, {"b", ""}}, answer({{"b"}}, {{"a", "", "AccessDenied", "no"}}),
       {Kind::Refused, Kind::Deleted}},
      {"1 of 3 named", {{"a", ""}, {"b", ""}, {"c", ""}}, answer({{"b"}}, {}),
       {Kind::Unanswered, Kind::Deleted, Kind::Unanswered}},
      {"an empty answer", {{"a", ""}, {"b", ""}}, answer({}, {}), {Kind::Unanswered, Kind::Unanswered}},
      {"keys not sent and repeats count for nothing", {{"a", ""}}, answer({{"x"}, {"a"}, {"a"}}, {{"a", "", "E", "m"}}),
       {Kind::Deleted}},
      {"versions matched exactly", {{"k", "v1"}, {"k", "v2"}, {"k", "v3"}}, answer({{"k", "v3"}, {"k", "v1"}}, {}),
       {Kind::Deleted, Kind::Unanswered, Kind::Deleted}},
      {"another version is no answer", {{"k", "v1"}}, answer({{"k", "v9"}}, {}), {Kind::Unanswered}},
      {"a version not echoed", {{"k", "v1"}, {"k", "v2"}}, answer({{"k", ""}}, {}), {Kind::Deleted, Kind::Unanswered}},
      {"a delete marker made", {{"k", ""}}, answer({{"k", "", true, "m1"}}, {}), {Kind::Deleted}},
      {"an exact match wins over a loose one", {{"k", ""}, {"k", "v2"}}, answer({{"k", "v2"}, {"k", "v7"}}, {}),
       {Kind::Deleted, Kind::Deleted}},
  };
  for (const auto& c : cases) {
    const auto got = MatchDeleteReply(c.sent, c.reply);
    // kinds has one element for each entry sent, so a result of another size must end the test
    // before the loop indexes it.
    ASSERT_EQ(got.size(), c.sent.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kind, c.kinds[i]) << c.name << " #" << i;
      // Only the pointer that goes with the kind is set; for Unanswered both are null.
      EXPECT_EQ(got[i].deleted != nullptr, c.kinds[i] == Kind::Deleted) << c.name << " #" << i;
      EXPECT_EQ(got[i].refused != nullptr, c.kinds[i] == Kind::Refused) << c.name << " #" << i;
    }
  }
}

// The reply is a named object that outlives the outcomes, since they point into its vectors.
TEST(MatchDeleteReply, PointsAtTheAnswersEntries) {
  const std::vector<vltclient::ObjectToDelete> sent{{"a", ""}, {"b", ""}};
  const auto reply = answer({{"a", "", true, "m1"}}, {{"b", "", "AccessDenied", "refused here"}});
  const auto got = MatchDeleteReply(sent, reply);
  ASSERT_EQ(got[0].deleted, &reply.Deleteds[0]);
  ASSERT_EQ(got[1].refused, &reply.Errors[0]);
  EXPECT_EQ(got[1].refused->Code, "AccessDenied");
}

}  // namespace
}  // namespace orvex::storagetool::framework
