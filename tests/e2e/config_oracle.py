"""An independent reader and writer of the client's configuration store,
written from its file layout: PBKDF2-HMAC-SHA256 root key from the four
components and the nonce, AES-256-GCM or SM4-GCM under it for the work key,
and the work key with the same nonce for every stored value."""
import base64
import hashlib
import hmac
import json
import os
import re
import secrets
import string
import time

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

# The nonce of files written before the nonce was stored.
LEGACY_NONCE = b"5k9r3t7m1x6p"

ALPHABET = string.digits + string.ascii_lowercase + string.ascii_uppercase


def builtin_component():
    """The build's built-in component, from the build's cache (else its default)."""
    binary = os.environ.get("ORVEX_BIN", "")
    cache = os.path.join(os.path.dirname(os.path.abspath(binary)), "CMakeCache.txt")
    here = os.path.dirname(os.path.abspath(__file__))
    source = os.environ.get("ORVEX_SOURCE_DIR", os.path.join(here, "..", ".."))
    sources = [cache, os.path.join(source, "cmake", "BuildSettings.cmake")]
    for path in sources:
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                text = f.read()
            m = re.search(r'builtinRootComponent(?::STRING=|\s+")([0-9A-Za-z]{72})', text)
            if m:
                return m.group(1)
    raise RuntimeError("built-in root component not found")


def random_text(n):
    return "".join(secrets.choice(ALPHABET) for _ in range(n))


def _xor(a, b):
    if not b:
        return ""
    return "".join(chr(ord(a[i]) ^ ord(b[i % len(b)])) for i in range(len(a)))


def root_key(components, nonce, dea):
    t = components[0]
    for c in components[1:]:
        t = _xor(t, c)
    return hashlib.pbkdf2_hmac("sha256", t.encode("utf-8"), nonce.encode(), 10000, 16 if dea == "gm" else 32)


def _ghash(h, data):
    """GHASH (NIST SP 800-38D) of `data`, a whole number of 16-byte blocks."""
    y = 0
    for i in range(0, len(data), 16):
        x = y ^ int.from_bytes(data[i:i + 16], "big")
        z, v = 0, h
        for bit in range(127, -1, -1):
            if (x >> bit) & 1:
                z ^= v
            v = (v >> 1) ^ (0xE1 << 120) if v & 1 else v >> 1
        y = z
    return y.to_bytes(16, "big")


def _padded(data):
    return data + b"\0" * (-len(data) % 16)


def _sm4_gcm(key, nonce, data, cipher_text):
    """(output, tag) of SM4-GCM over `data`, built from the bare SM4 block
    cipher: cryptography has SM4 in GCM mode only from version 42 on
    (Debian 12 ships 38). `cipher_text`: `data` is cipher text (opening)."""
    block = Cipher(algorithms.SM4(key), modes.ECB()).encryptor().update
    h = int.from_bytes(block(b"\0" * 16), "big")
    if len(nonce) == 12:
        j0 = nonce + b"\0\0\0\1"
    else:
        j0 = _ghash(h, _padded(nonce) + (len(nonce) * 8).to_bytes(16, "big"))
    counter = int.from_bytes(j0[12:], "big")
    out = bytearray()
    for i in range(0, len(data), 16):
        counter = (counter + 1) % 2**32
        pad = block(j0[:12] + counter.to_bytes(4, "big"))
        out += bytes(a ^ b for a, b in zip(data[i:i + 16], pad))
    sealed = data if cipher_text else bytes(out)
    s = _ghash(h, _padded(sealed) + (0).to_bytes(8, "big") + (len(sealed) * 8).to_bytes(8, "big"))
    return bytes(out), bytes(a ^ b for a, b in zip(block(j0), s))


def seal(dea, key, nonce, plain):
    if dea == "gm":
        out, tag = _sm4_gcm(key, nonce, plain, cipher_text=False)
        return out + tag
    return AESGCM(key).encrypt(nonce, plain, None)


def open_sealed(dea, key, nonce, sealed):
    if dea == "gm":
        plain, tag = _sm4_gcm(key, nonce, sealed[:-16], cipher_text=True)
        if not hmac.compare_digest(tag, sealed[-16:]):
            raise ValueError("SM4-GCM tag does not match")
        return plain
    return AESGCM(key).decrypt(nonce, sealed, None)


class Store:
    """The key store and configuration of one client folder."""

    def __init__(self, orvex_dir):
        self.dir = orvex_dir

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def read_raw(self):
        with open(self.path("config.json"), encoding="utf-8") as f:
            return f.read()

    def components(self):
        with open(self.path("cipher.json"), encoding="utf-8") as f:
            cipher = json.load(f)
        comps = [builtin_component()]
        for piece in cipher["cryptComponent"].split(";"):
            with open(self.path("root", piece), encoding="utf-8") as f:
                comps.append(f.read())
        return comps

    def work_key(self, conf=None):
        conf = conf or json.loads(self.read_raw())
        dea = conf.get("localDea", "intl")
        nonce = conf["nonce"].encode()
        rk = root_key(self.components(), conf["nonce"], dea)
        return dea, open_sealed(dea, rk, nonce, base64.b64decode(conf["crypter"])), nonce

    def decrypt(self, stored, conf=None):
        dea, wk, nonce = self.work_key(conf)
        return open_sealed(dea, wk, nonce, base64.b64decode(stored)).decode("utf-8")

    def encrypt(self, plain, conf=None):
        """The stored form of `plain` under the store's work key and nonce."""
        dea, wk, nonce = self.work_key(conf)
        return base64.b64encode(seal(dea, wk, nonce, plain.encode("utf-8"))).decode()

    def write_conf(self, conf):
        """Writes `conf` as config.json in the client's layout (tabs, no final line end)."""
        path = self.path("config.json")
        if os.path.exists(path):
            os.chmod(path, 0o600)
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(conf, indent="\t"))
        os.chmod(path, 0o600)

    def write_old_layout(self, profiles, project_id=""):
        """Writes a config.json of the layout before the key store: a plain
        32-character work key in `cryptKey`, no nonce, every value (the
        project id too) sealed with AES-256-GCM under the key and the legacy
        nonce, and no cipher.json. `profiles` maps a name to (ak, sk)."""
        os.makedirs(self.dir, mode=0o700, exist_ok=True)
        key = random_text(32).encode()
        enc = lambda v: base64.b64encode(seal("intl", key, LEGACY_NONCE, v.encode())).decode() if v else ""
        conf = {
            "cryptKey": key.decode(), "authEncrypt": "true", "language": "en", "offline": "false",
            "agreePrivacy": "true", "warning": "true", "current": next(iter(profiles)),
            "profiles": [{"name": n, "mode": "AKSK", "accessKeyId": enc(ak), "secretAccessKey": enc(sk),
                          "securityToken": "", "region": "r1", "projectId": enc(project_id), "domainId": "",
                          "skipSecureVerify": "false", "readTimeout": 10, "connectTimeout": 5, "retryCount": 0}
                         for n, (ak, sk) in profiles.items()],
        }
        self.write_conf(conf)
        return conf

    def write_new(self, profiles, dea="intl", extra=None, nonce=None):
        """Writes a whole new store and config.json as the client lays them out.
        `profiles` maps a name to (ak, sk)."""
        os.makedirs(self.dir, mode=0o700, exist_ok=True)
        os.makedirs(self.path("root"), mode=0o700)
        comps, pieces = [builtin_component()], []
        for _ in range(3):
            sub, name, content = random_text(8), random_text(8), random_text(72)
            os.makedirs(self.path("root", sub), mode=0o700)
            with open(self.path("root", sub, name), "w") as f:
                f.write(content)
            os.chmod(self.path("root", sub, name), 0o400)
            comps.append(content)
            pieces.append(f"{sub}/{name}")
        with open(self.path("cipher.json"), "w") as f:
            f.write(json.dumps({"createTime": int(time.time()), "cryptComponent": ";".join(pieces)}, indent="\t"))
        os.chmod(self.path("cipher.json"), 0o400)
        nonce = nonce or random_text(32)
        work = random_text(16 if dea == "gm" else 32).encode()
        enc = lambda v: base64.b64encode(seal(dea, work, nonce.encode(), v.encode())).decode()
        conf = {
            "crypter": base64.b64encode(seal(dea, root_key(comps, nonce, dea), nonce.encode(), work)).decode(),
            "nonce": nonce, "localDea": dea, "authEncrypt": "true", "language": "en", "offline": "false",
            "agreePrivacy": "true", "warning": "true", "current": next(iter(profiles)),
            "profiles": [{"name": n, "mode": "AKSK", "accessKeyId": enc(ak), "secretAccessKey": enc(sk),
                          "securityToken": "", "region": "r1", "projectId": "", "domainId": "",
                          "skipSecureVerify": "false", "readTimeout": 10, "connectTimeout": 5, "retryCount": 0}
                         for n, (ak, sk) in profiles.items()],
        }
        conf.update(extra or {})
        with open(self.path("config.json"), "w") as f:
            f.write(json.dumps(conf, indent="\t"))
        os.chmod(self.path("config.json"), 0o600)
        return conf
