// The libcurl functions orvex uses (the API client and the storage client), loaded with dlopen on first use so
// that commands which never touch the network never load the library.
#pragma once

#include <curl/curl.h>

#include <string>

namespace orvex::util {

struct CurlApi {
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL*);
  void (*easy_reset)(CURL*);
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  const char* (*easy_strerror)(CURLcode);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
  CURLcode (*easy_pause)(CURL*, int);
  CURLM* (*multi_init)();
  CURLMcode (*multi_cleanup)(CURLM*);
  CURLMcode (*multi_setopt)(CURLM*, CURLMoption, ...);
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
  CURLMcode (*multi_perform)(CURLM*, int*);
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned int, int, int*);
  CURLMsg* (*multi_info_read)(CURLM*, int*);
  CURLSH* (*share_init)();
  CURLSHcode (*share_setopt)(CURLSH*, CURLSHoption, ...);
  CURLSHcode (*share_cleanup)(CURLSH*);
};

// The loaded table, or null with `error` set to why the library could not be
// loaded. Loads and initialises libcurl once per process; thread-safe.
const CurlApi* LoadCurl(std::string* error);

// Points `easy` and its proxy connection at the roots that SSL_CERT_FILE and
// SSL_CERT_DIR name, as other Linux programs read them: the file replaces
// libcurl's built-in bundle (a file that cannot be read leaves only the
// folder), the folder is searched as well; an unset or empty variable keeps
// libcurl's default. False when libcurl refused one of the options.
bool TrustCertificatesFromEnvironment(const CurlApi& api, CURL* easy);

}  // namespace orvex::util
