// What `update` does: asks the release site for the newest version and
// replaces the running executable by it, keeping the old one aside until
// the next start. A download is accepted only when its SHA-256 matches the
// digest the release publishes beside it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/http_get.h"

namespace orvex::storagetool::framework {

struct UpdatePaths {
  std::string executable, setAside;
};
// The executable the program's first argument names by the command search
// rules (links resolved) and ".temp_<name>" beside it. Error: the lookup's.
common::Result<UpdatePaths> getUpdateFilePath(std::string_view program);
// The same for this process's first argument.
common::Result<UpdatePaths> getUpdateFilePath();

// Where update fetches from: the base address that "latest.json" and
// "<version>/vltutil" (with its ".sha256") follow, and one GET.
struct ReleaseSite {
  std::string base;
  std::function<common::Result<HttpBody>(const std::string& address)> get;
};
// The build's release site (vltReleaseSiteUrl) over HTTP.
ReleaseSite DefaultReleaseSite();

// The newest version "latest.json" names (fetched once and `retryTime` more
// times). Errors: the download's, the document's.
common::Result<std::string> getLatestVersion(const ReleaseSite& site, int retryTime);

// Downloads `version` (each file tried once and `retryTime` more times),
// checks its digest, sets the executable aside and puts the download in its
// place with the executable's mode, and says so on `console`. Errors, each
// carrying its "Error: ..." line(s) for the run loop to print: a failed or
// mismatched download, which changes nothing; a failed rename or write,
// after which the old executable is back at its place (or a second line
// says why it is not).
common::Result<> updateVersion(const UpdatePaths& paths, const std::string& version, int retryTime,
                               const ReleaseSite& site, Console& console = ProcessConsole());

// Deletes the set-aside executable a finished update left (start-up).
void removeTempUpdateFile();

}  // namespace orvex::storagetool::framework
