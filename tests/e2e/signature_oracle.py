"""Server-side checks of the two request signatures, written from their
algorithms with hmac and hashlib only, as a cloud endpoint would verify a
request that reached it."""

import hashlib
import hmac
import re
import urllib.parse

_AKSK = re.compile(r"^SDK-HMAC-SHA256 Access=([^,]*), SignedHeaders=([^,]*), Signature=([0-9a-f]{64})$")
_DERIVED = re.compile(
    r"^V11-HMAC-SHA256 Credential=([^/]*)/(\d{8})/([^/]*)/([^,]*), SignedHeaders=([^,]*), Signature=([0-9a-f]{64})$")


def _quote(text):
    # Everything but A-Z a-z 0-9 - . _ ~ as %XX with upper-case digits.
    return urllib.parse.quote(text, safe="")


def canonical_path(decoded_path):
    out = "/".join(_quote(piece) for piece in decoded_path.split("/"))
    return out if out.endswith("/") else out + "/"


def canonical_query(raw_query):
    by_name = {}
    for name, value in urllib.parse.parse_qsl(raw_query, keep_blank_values=True):
        by_name.setdefault(name, []).append(value)
    return "&".join(f"{_quote(n)}={_quote(v)}" for n in sorted(by_name) for v in sorted(by_name[n]))


def _header_block(request, names, host_value):
    lines = []
    for name in names:
        values = [host_value] if name == "host" else request.header_values(name)
        for value in sorted(values):
            lines.append(f"{name}:{value.strip()}")
    return "\n".join(lines) + "\n"


def _payload_digest(request):
    given = request.header("X-Sdk-Content-Sha256")
    return given if given else hashlib.sha256(request.body).hexdigest()


def _host_of(request):
    return request.header("Host") or request.host


def check_aksk(request, access_key, secret_key):
    """Returns a list of problems; empty when the SDK-HMAC-SHA256 signature
    of `request` (a harness Request) verifies."""
    auth = request.header("Authorization") or ""
    m = _AKSK.match(auth)
    if not m:
        return [f"Authorization not in the AK/SK form: {auth!r}"]
    problems = []
    ak, names, signature = m.group(1), m.group(2).split(";"), m.group(3)
    if ak != access_key:
        problems.append(f"access key {ak!r}")
    present = sorted({k.lower() for k, _ in request.headers} - {"authorization", "user-agent"})
    # Every header the client set before signing is signed; the transport's
    # own headers (length, encoding, agent) are not.
    transport = {"content-length", "accept-encoding", "host", "connection", "transfer-encoding"}
    missing = [h for h in present if h not in names and h not in transport]
    if missing:
        problems.append(f"headers not signed: {missing}")
    if names != sorted(names):
        problems.append(f"signed header names not sorted: {names}")
    if request.raw_query != canonical_query(request.raw_query):
        problems.append(f"query not sent in canonical form: {request.raw_query!r}")
    for name in names:
        values = request.header_values(name)
        if name != "host" and values != sorted(values):
            problems.append(f"values of {name} not sent sorted: {values}")
    stamp = request.header("X-Sdk-Date") or ""
    canonical = "\n".join([
        request.method,
        canonical_path(request.path),
        canonical_query(request.raw_query),
        _header_block(request, names, _host_of(request)),
        ";".join(names),
        _payload_digest(request),
    ])
    to_sign = "\n".join(["SDK-HMAC-SHA256", stamp, hashlib.sha256(canonical.encode()).hexdigest()])
    expected = hmac.new(secret_key.encode(), to_sign.encode(), hashlib.sha256).hexdigest()
    if expected != signature:
        problems.append(f"signature mismatch; canonical request was:\n{canonical}")
    return problems


def hkdf_sha256(ikm, salt, info, length=32):
    prk = hmac.new(salt, ikm, hashlib.sha256).digest()
    out, block, counter = b"", b"", 1
    while len(out) < length:
        block = hmac.new(prk, block + info + bytes([counter]), hashlib.sha256).digest()
        out += block
        counter += 1
    return out[:length]


def check_derived(request, access_key, secret_key, region, service="telvo"):
    """Problems of the V11-HMAC-SHA256 signature of `request`; empty when it verifies."""
    auth = request.header("Authorization") or ""
    m = _DERIVED.match(auth)
    if not m:
        return [f"Authorization not in the derived-key form: {auth!r}"]
    ak, date, got_region, got_service, names, signature = m.groups()
    names = names.split(";")
    problems = []
    stamp = request.header("X-Sdk-Date") or ""
    if ak != access_key:
        problems.append(f"access key {ak!r}")
    if got_region != region or got_service != service:
        problems.append(f"scope {got_region}/{got_service}")
    if date != stamp[:8]:
        problems.append(f"scope date {date} against X-Sdk-Date {stamp}")
    if any(n.startswith("content-type") for n in names):
        problems.append("content type signed")
    scope = f"{date}/{region}/{service}"
    canonical = "\n".join([
        request.method,
        canonical_path(request.path),
        request.raw_query,
        _header_block(request, names, _host_of(request)),
        ";".join(names),
        _payload_digest(request),
    ])
    to_sign = "\n".join(["V11-HMAC-SHA256", stamp, scope, hashlib.sha256(canonical.encode()).hexdigest()])
    key = hkdf_sha256(secret_key.encode(), access_key.encode(), scope.encode()).hex()
    expected = hmac.new(key.encode(), to_sign.encode(), hashlib.sha256).hexdigest()
    if expected != signature:
        problems.append(f"signature mismatch; canonical request was:\n{canonical}")
    return problems
