/*
 * Keeps a process-wide map of factories behind one mutex. The check for a taken name and the
 * insert share one lock, so concurrent registrations of a name cannot both succeed.
 */
#include "clusteraccess/gcrypto/registry.h"

#include <map>
#include <mutex>

namespace orvex::clusteraccess::gcrypto {
namespace {

struct Registry {
  std::mutex lock;
  std::map<std::string, InitFunc> factories;
};

// Built on the first call, so static initialisers may register too.
Registry& TheRegistry() {
  static Registry r;
  return r;
}

}  // namespace

common::Result<void> Register(const std::string& name, InitFunc factory) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  if (r.factories.contains(name)) return common::Fail(common::CliErrorType{"engine already registered " + name});
  r.factories.emplace(name, std::move(factory));
  return {};
}

bool IsRegistered(const std::string& name) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  return r.factories.contains(name);
}

}  // namespace orvex::clusteraccess::gcrypto
