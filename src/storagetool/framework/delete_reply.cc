/*
 * Pairs the entries of a batch delete's answer with the entries sent, through one multimap from
 * key to sent index. Each pairing erases its entry there, so a sent entry is answered at most
 * once. Deleted entries are matched before refused ones, and whatever stays in the map keeps the
 * default Unanswered.
 */
#include "storagetool/framework/delete_reply.h"

#include <map>
#include <string>

namespace orvex::storagetool::framework {

std::vector<DeleteOutcome> MatchDeleteReply(const std::vector<vltclient::ObjectToDelete>& sent,
                                            const vltclient::DeleteObjectsOutput& reply) {
  std::vector<DeleteOutcome> out(sent.size());
  std::multimap<std::string, size_t> open;  // key -> entries sent and not answered yet, in order
  for (size_t i = 0; i < sent.size(); ++i) open.emplace(sent[i].Key, i);
  auto take = [&](const std::string& key, const std::string& versionId) -> DeleteOutcome* {
    auto [from, to] = open.equal_range(key);
    auto loose = to;
    for (auto it = from; it != to; ++it) {
      const std::string& sentVersion = sent[it->second].VersionId;
      if (sentVersion == versionId) {
        loose = it;
        break;
      }
      // The first loose candidate is kept while the scan goes on for an exact one: with versions
      // "" and "v2" sent, an answer of "v2" takes the second.
      if (loose == to && (sentVersion.empty() || versionId.empty())) loose = it;
    }
    if (loose == to) return nullptr;
    DeleteOutcome* o = &out[loose->second];
    open.erase(loose);
    return o;
  };
  for (const auto& d : reply.Deleteds) {
    if (DeleteOutcome* o = take(d.Key, d.VersionId)) *o = {DeleteOutcome::Kind::Deleted, &d, nullptr};
  }
  for (const auto& e : reply.Errors) {
    if (DeleteOutcome* o = take(e.Key, e.VersionId)) *o = {DeleteOutcome::Kind::Refused, nullptr, &e};
  }
  return out;
}

}  // namespace orvex::storagetool::framework
