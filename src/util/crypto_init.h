// Start-up of the process's own copy of the crypto library.
#pragma once

namespace orvex::util {

// Starts the crypto library without reading its configuration files or
// loading its error texts, and with no clean-up at exit: the at-rest
// encryption, hashes and random bytes use its built-in algorithms, nothing
// prints its errors, and TLS runs in the transfer library's own copy, which
// reads the system's settings as usual. Call first thing, before any other
// crypto call.
void InitCrypto();

}  // namespace orvex::util
