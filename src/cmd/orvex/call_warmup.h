// What a service call needs besides its key, started early on a thread of
// its own while the key store's key is derived on the main thread.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace orvex::entry {

// Whether the words name a service call ("orvex QVM ListServers ..."): a
// first word that is no option, no built-in command, no storage or cluster
// command, and no shell asked for (it may end the process from within). A
// guess only: a wrong one costs the warm-up's work, nothing else.
bool LooksLikeServiceCall(const std::vector<std::string>& args);

// Loads libcurl and looks up the SHA-256 digest on a thread; LoadCurl then
// finds the library loaded, or waits for the load. The caller keeps the
// thread until its work ends: the process must not exit while a library
// is being loaded (its exit handlers would run beside its start).
std::jthread StartCallWarmUp();

}  // namespace orvex::entry
