"""The environment a case runs the program in, built from nothing."""

import os

SAFE_PATH = "/usr/local/bin:/usr/bin:/bin"

# Nothing listens on port 1: a request that was meant to stay out of the
# network fails at once instead of leaving the machine.
CLOSED_PROXY = "http://127.0.0.1:1"

# Without a stand-in no certificate is trusted at all.
NO_CA_FILE = "/nonexistent/orvex-e2e/ca-bundle.pem"
NO_CA_DIR = "/nonexistent/orvex-e2e/certs"

PROXY_VARS = ("HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy")

# A sanitizer build reads its options (where to write reports, leak checking)
# from these; they say nothing to the program itself, so they pass through.
SANITIZER_VARS = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS")
# So does the temporary folder of the run (ctest gives each test one), so
# that what the program leaves there is seen (tools/test-tmp.sh).
PASSED_VARS = SANITIZER_VARS + ("TMPDIR",)


def build_env(home, standin=None, extra=None):
    """PATH, HOME, LANG=C.UTF-8, TERM=dumb, every proxy variable at the
    stand-in (or at a closed port), NO_PROXY empty, the test CA as the only
    trusted root, and TMPDIR when set. `extra` adds or overrides; a None
    value removes."""
    proxy = standin.proxy_url if standin is not None else CLOSED_PROXY
    env = {"PATH": SAFE_PATH, "HOME": str(home), "LANG": "C.UTF-8", "TERM": "dumb",
           "NO_PROXY": "", "no_proxy": "",
           "SSL_CERT_FILE": standin.ca.bundle_path if standin is not None else NO_CA_FILE,
           "SSL_CERT_DIR": standin.ca.cert_dir if standin is not None else NO_CA_DIR}
    for name in PROXY_VARS:
        env[name] = proxy
    for name in PASSED_VARS:
        if name in os.environ:
            env[name] = os.environ[name]
    for name, value in (extra or {}).items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = str(value)
    return env
