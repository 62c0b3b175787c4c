"""A throw-away certificate authority for the loopback stand-in.

The CA lives in a temporary folder for the life of the object; leaf
certificates are minted on first use for each host name (or IP literal) and
cached, so every tunnel to the same host presents the same certificate.
"""

import datetime
import ipaddress
import os
import shutil
import ssl
import subprocess
import tempfile
import threading
import weakref

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import ExtendedKeyUsageOID, NameOID

_ONE_DAY = datetime.timedelta(days=1)


def _pem_key(key):
    return key.private_bytes(serialization.Encoding.PEM,
                             serialization.PrivateFormat.PKCS8,
                             serialization.NoEncryption())


def _subject_alt_name(host):
    try:
        return x509.IPAddress(ipaddress.ip_address(host.strip("[]")))
    except ValueError:
        return x509.DNSName(host)


def _link_hashed(pem_path, cert_dir):
    """Lays the CA out as an OpenSSL hashed folder (SSL_CERT_DIR), so a
    client that looks there finds this CA and no system root."""
    try:
        out = subprocess.run(["openssl", "x509", "-subject_hash", "-noout", "-in", pem_path],
                             capture_output=True, text=True, check=True, timeout=10)
    except (OSError, subprocess.SubprocessError):
        return  # an empty folder still keeps the system roots out
    shutil.copy(pem_path, os.path.join(cert_dir, out.stdout.strip() + ".0"))


class TestCA:
    """A root CA plus per-host leaf certificates, all in one temp folder.

    `bundle_path` is the PEM file a client trusts (SSL_CERT_FILE), and
    `cert_dir` the same CA as a hashed folder (SSL_CERT_DIR).
    `server_context(host)` is a ready TLS server context for that host.
    """

    __test__ = False  # not a unittest case despite the name

    def __init__(self, name="Orvex E2E Test CA", tls_min=ssl.TLSVersion.TLSv1_2,
                 tls_max=ssl.TLSVersion.TLSv1_3):
        self.dir = tempfile.mkdtemp(prefix="orvex-e2e-ca-")
        # The folder holds keys: it goes with the CA, or at the latest when
        # the test run ends, whoever forgets to remove it.
        self._removal = weakref.finalize(self, shutil.rmtree, self.dir, ignore_errors=True)
        self._tls_min, self._tls_max = tls_min, tls_max
        self._lock = threading.Lock()
        self._leaves = {}    # host -> (cert_path, key_path, x509.Certificate)
        self._contexts = {}  # host -> ssl.SSLContext
        self._serial = 1
        now = datetime.datetime.now(datetime.timezone.utc)
        self._key = ec.generate_private_key(ec.SECP256R1())
        subject = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, name)])
        ski = x509.SubjectKeyIdentifier.from_public_key(self._key.public_key())
        self.certificate = (
            x509.CertificateBuilder()
            .subject_name(subject).issuer_name(subject)
            .public_key(self._key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now - _ONE_DAY).not_valid_after(now + 30 * _ONE_DAY)
            .add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
            .add_extension(x509.KeyUsage(digital_signature=False, content_commitment=False,
                                         key_encipherment=False, data_encipherment=False,
                                         key_agreement=False, key_cert_sign=True,
                                         crl_sign=True, encipher_only=False,
                                         decipher_only=False), critical=True)
            .add_extension(ski, critical=False)
            .sign(self._key, hashes.SHA256()))
        self.bundle_path = os.path.join(self.dir, "ca-bundle.pem")
        with open(self.bundle_path, "wb") as f:
            f.write(self.certificate.public_bytes(serialization.Encoding.PEM))
        self.cert_dir = os.path.join(self.dir, "certs")
        os.mkdir(self.cert_dir)
        _link_hashed(self.bundle_path, self.cert_dir)

    def leaf(self, host):
        """Returns (cert_path, key_path, certificate) for `host`, minting it once."""
        host = host.lower()
        with self._lock:
            if host not in self._leaves:
                self._leaves[host] = self._mint(host)
            return self._leaves[host]

    def server_context(self, host):
        """A TLS 1.2/1.3 server context presenting the leaf of `host`."""
        host = host.lower()
        with self._lock:
            ctx = self._contexts.get(host)
        if ctx is not None:
            return ctx
        cert_path, key_path, _ = self.leaf(host)
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.minimum_version, ctx.maximum_version = self._tls_min, self._tls_max
        ctx.load_cert_chain(cert_path, key_path)
        ctx.set_alpn_protocols(["http/1.1"])  # the stand-in speaks HTTP/1.1 only
        ctx.sni_callback = self._on_sni
        with self._lock:
            return self._contexts.setdefault(host, ctx)

    def _on_sni(self, ssl_sock, server_name, ctx):
        # Clients send SNI for names only; present that name's leaf and note
        # the name so the stand-in can record it.
        if not server_name:
            return None
        try:
            ssl_sock.orvex_sni = server_name
        except AttributeError:
            pass
        wanted = self.server_context(server_name)
        if wanted is not ctx:
            ssl_sock.context = wanted
        return None

    def remove(self):
        self._removal()

    def _mint(self, host):
        # REQUIRES: self._lock held.
        now = datetime.datetime.now(datetime.timezone.utc)
        key = ec.generate_private_key(ec.SECP256R1())
        self._serial += 1
        cert = (
            x509.CertificateBuilder()
            .subject_name(x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, host[:64])]))
            .issuer_name(self.certificate.subject)
            .public_key(key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now - _ONE_DAY).not_valid_after(now + 30 * _ONE_DAY)
            .add_extension(x509.SubjectAlternativeName([_subject_alt_name(host)]), critical=False)
            .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
            .add_extension(x509.KeyUsage(digital_signature=True, content_commitment=False,
                                         key_encipherment=False, data_encipherment=False,
                                         key_agreement=False, key_cert_sign=False,
                                         crl_sign=False, encipher_only=False,
                                         decipher_only=False), critical=True)
            .add_extension(x509.ExtendedKeyUsage([ExtendedKeyUsageOID.SERVER_AUTH]), critical=False)
            .add_extension(x509.SubjectKeyIdentifier.from_public_key(key.public_key()), critical=False)
            .add_extension(x509.AuthorityKeyIdentifier.from_issuer_public_key(self._key.public_key()),
                           critical=False)
            .sign(self._key, hashes.SHA256()))
        stem = os.path.join(self.dir, f"leaf-{self._serial}")
        cert_path, key_path = stem + ".crt", stem + ".key"
        with open(cert_path, "wb") as f:
            f.write(cert.public_bytes(serialization.Encoding.PEM))
        fd = os.open(key_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
        with os.fdopen(fd, "wb") as f:
            f.write(_pem_key(key))
        return cert_path, key_path, cert
