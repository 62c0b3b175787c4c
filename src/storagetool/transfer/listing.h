// The page-by-page listing the folder transfers walk.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::transfer {

// The INFO lines of a folder transfer's listing: `page` after every page
// (bucket, milliseconds, request id), `finished` at the end of each listed
// prefix (bucket, prefix, the last marker sent). Empty texts log nothing.
struct ListingLog {
  std::string page, finished;
};

// Hands every object under `prefix` to `visit`, in listing order, until it
// returns false. With `byFolder` the listing goes folder by folder (the
// delimiter "/"): a page's objects first, then each of its sub-folders in
// turn. Error: the first failed page's.
Result<> walkObjects(const Engine& engine, vltclient::VltClient& client, const std::string& bucket,
                     const std::string& prefix, const std::function<bool(const vltclient::Content&)>& visit,
                     bool byFolder = false, const ListingLog& log = {});

// The ERROR line of a folder transfer whose scan stopped on an abort.
void logScanAborted(const Sink& sink);

// A folder transfer's failed listing, logged at ERROR: the run's
// UncompletedError carrying the line for the command to show, `prefix`
// followed by the service's status, code, message and request id (or by
// the error's text when the service did not answer).
TransferError listingFailure(const Sink& sink, const TransferError& error, std::string_view prefix);

}  // namespace orvex::storagetool::transfer
