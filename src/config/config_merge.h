// Three-way merge of config.json: what one run changed, applied to the file as
// another run may have left it meanwhile.
#pragma once

#include "common/errors.h"
#include "config/configuration.h"

namespace orvex::config {

// `now` (the file as it is, work key plain) with the changes of `mine` since
// `base` (what `mine` was loaded from; null when this run made `mine`):
// - each setting `mine` changed takes its value; the others keep `now`'s;
// - the work key, nonce, algorithm and authEncrypt go together: `mine`'s when
//   this run changed any of them, else `now`'s; profiles are re-encrypted
//   under the result's keys when the three do not share them;
// - a profile `mine` added is added, one it removed is removed, and in one it
//   changed each changed member replaces `now`'s; profiles `mine` left alone
//   stay as `now` has them. A profile removed meanwhile comes back only when
//   this run changed it.
// Errors: a stored value that cannot be decrypted when profiles must be
// re-encrypted.
common::Result<configuration> MergeConfiguration(const configuration& mine, const configuration* base,
                                                 const configuration& now);

}  // namespace orvex::config
