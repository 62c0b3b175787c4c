"""Independent reader of the storage tool's stored credentials: the key
files beside the configuration file, the work key derived from them and
AES-256-CBC with PKCS#7 padding, written from the documented scheme."""
import base64
import hashlib
import os

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

KEY_CONSTANT = b"orvex-storage-key-constant-00001"


def key_files(folder, key_name, config_name=""):
    tail = key_name if not config_name else f"{key_name}_{config_name}"
    base = os.path.join(folder, ".vltutilAppData")
    return (os.path.join(base, f".vltutiltempiv_{tail}"),
            os.path.join(base, f".vltutilkeycomponent_{tail}"),
            os.path.join(base, f".vltutilsalt_{tail}"))


def decrypt(stored, folder, key_name, config_name=""):
    iv_path, component_path, salt_path = key_files(folder, key_name, config_name)
    with open(iv_path, "rb") as f:
        iv = f.read()
    with open(component_path, "rb") as f:
        component = f.read()
    with open(salt_path, "rb") as f:
        salt = f.read()
    password = bytes(a ^ b for a, b in zip(component, KEY_CONSTANT))
    derived = hashlib.pbkdf2_hmac("sha256", password, salt, 10000, 512)
    key = hashlib.sha256(derived).digest()
    decryptor = Cipher(algorithms.AES(key), modes.CBC(iv)).decryptor()
    padded = decryptor.update(base64.b64decode(stored)) + decryptor.finalize()
    unpadder = padding.PKCS7(128).unpadder()
    return (unpadder.update(padded) + unpadder.finalize()).decode()


def read_config(path):
    """The key -> value map a reader takes (the last line of a key wins)."""
    values = {}
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            key, _, value = line.partition("=")
            values[key.strip()] = value.strip()
    return values
