/*
 * Finds libcurl's functions at run time and hands them out as one table shared by the whole
 * process. LoadCurl runs load() a single time; load() opens the library, fills the table name by
 * name through bind, then runs libcurl's global initialisation. The result, table or error text,
 * stays in a static that later calls read. TrustCertificatesFromEnvironment works on a handle
 * through that same table.
 */
#include "util/curl_api.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

#include <mutex>

namespace orvex::util {

namespace {

struct Loaded {
  CurlApi api{};
  bool ok = false;
  std::string error;
};

// Fn is deduced from the pointer passed as `out`, so the cast follows the declared type of the
// table's field; dlsym itself checks no signature.
template <class Fn>
bool bind(void* lib, const char* name, Fn& out, std::string& error) {
  out = reinterpret_cast<Fn>(dlsym(lib, name));
  if (out == nullptr) error = std::string("libcurl lacks ") + name;
  return out != nullptr;
}

Loaded load() {
  Loaded l;
  // Lazy, as a program linked with libcurl loads it: the libraries under it
  // that are not built to bind at load (Kerberos, nghttp2, rtmp, brotli...)
  // then resolve only the functions they call, not all of theirs (about
  // 2.6 M instructions of every call's start).
  void* lib = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* why = dlerror();
    l.error = std::string("cannot load libcurl.so.4: ") + (why ? why : "unknown error");
    return l;
  }
  CURLcode (*global_init)(long) = nullptr;
  CurlApi& a = l.api;
  // The chain stops at the first missing name, so `error` names that one and the fields after it
  // stay null. `ok` in the result is then still false, which keeps LoadCurl from handing out a
  // half-filled table.
  bool ok = bind(lib, "curl_global_init", global_init, l.error) && bind(lib, "curl_easy_init", a.easy_init, l.error) &&
            bind(lib, "curl_easy_cleanup", a.easy_cleanup, l.error) &&
            bind(lib, "curl_easy_reset", a.easy_reset, l.error) &&
            bind(lib, "curl_easy_setopt", a.easy_setopt, l.error) &&
            bind(lib, "curl_easy_perform", a.easy_perform, l.error) &&
            bind(lib, "curl_easy_getinfo", a.easy_getinfo, l.error) &&
            bind(lib, "curl_easy_strerror", a.easy_strerror, l.error) &&
            bind(lib, "curl_slist_append", a.slist_append, l.error) &&
            bind(lib, "curl_slist_free_all", a.slist_free_all, l.error) &&
            bind(lib, "curl_easy_pause", a.easy_pause, l.error) && bind(lib, "curl_multi_init", a.multi_init, l.error) &&
            bind(lib, "curl_multi_cleanup", a.multi_cleanup, l.error) &&
            bind(lib, "curl_multi_setopt", a.multi_setopt, l.error) &&
            bind(lib, "curl_multi_add_handle", a.multi_add_handle, l.error) &&
            bind(lib, "curl_multi_remove_handle", a.multi_remove_handle, l.error) &&
            bind(lib, "curl_multi_perform", a.multi_perform, l.error) &&
            bind(lib, "curl_multi_poll", a.multi_poll, l.error) &&
            bind(lib, "curl_multi_info_read", a.multi_info_read, l.error) &&
            bind(lib, "curl_share_init", a.share_init, l.error) &&
            bind(lib, "curl_share_setopt", a.share_setopt, l.error) &&
            bind(lib, "curl_share_cleanup", a.share_cleanup, l.error);
  if (!ok) return l;
  // Has to succeed before any handle is made, so it belongs to loading and not to the callers.
  if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    l.error = "libcurl could not be initialised";
    return l;
  }
  l.ok = true;  // the library stays loaded for the rest of the process
  return l;
}

}  // namespace

const CurlApi* LoadCurl(std::string* error) {
  static std::once_flag once;
  static Loaded loaded;
  // Threads that arrive during the load wait for it to finish. A failure is kept as well: later
  // calls get the same text without a second try.
  std::call_once(once, [] { loaded = load(); });
  if (!loaded.ok) {
    if (error) *error = loaded.error;
    return nullptr;
  }
  return &loaded.api;
}

bool TrustCertificatesFromEnvironment(const CurlApi& api, CURL* easy) {
  bool ok = true;
  // The option is set before `ok` is looked at, so one refusal does not skip the options after it,
  // yet is still remembered.
  auto set = [&](CURLoption o, const char* v) { ok = api.easy_setopt(easy, o, v) == CURLE_OK && ok; };
  if (const char* f = std::getenv("SSL_CERT_FILE"); f != nullptr && *f != '\0') {
    // Null clears the path libcurl was built with, so an unreadable file is not passed on.
    const char* file = access(f, R_OK) == 0 ? f : nullptr;
    set(CURLOPT_CAINFO, file);
    set(CURLOPT_PROXY_CAINFO, file);
  }
  if (const char* d = std::getenv("SSL_CERT_DIR"); d != nullptr && *d != '\0') {
    set(CURLOPT_CAPATH, d);
    set(CURLOPT_PROXY_CAPATH, d);
  }
  return ok;
}

}  // namespace orvex::util
