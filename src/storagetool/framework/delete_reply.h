// What the answer to a batch delete (Quiet off) says of each entry sent: it
// names every entry it deleted and every one it refused; an entry it does
// not name is not known to be gone and counts as a failed deletion.
#pragma once

#include <string_view>
#include <vector>

#include "vltclient/model_object.h"

namespace orvex::storagetool::framework {

struct DeleteOutcome {
  enum class Kind { Deleted, Refused, Unanswered };
  Kind kind = Kind::Unanswered;
  const vltclient::Deleted* deleted = nullptr;            // for Deleted
  const vltclient::DeleteObjectError* refused = nullptr;  // for Refused
};

// The outcome of sent[i] at index i; points into `reply`. An answer entry
// takes the first entry sent with its key and version id not taken yet,
// else one with its key where either side names no version (a server
// that does not echo it, or a delete marker made for a key sent without
// one). Answer entries that match nothing sent are left out.
std::vector<DeleteOutcome> MatchDeleteReply(const std::vector<vltclient::ObjectToDelete>& sent,
                                            const vltclient::DeleteObjectsOutput& reply);

// The error code and message recorded for an entry the answer does not name.
inline constexpr std::string_view kUnansweredCode = "NotInDeleteResult";
inline constexpr std::string_view kUnansweredMessage =
    "the answer to the batch delete names this key neither as deleted nor as refused";

}  // namespace orvex::storagetool::framework
