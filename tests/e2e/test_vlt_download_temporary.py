"""The temporary files of downloads in a folder that other users share: the
single-request download's temporary name can be guessed from the target, so
a file found under it is only taken over when it is a private file of the
running user; otherwise, and for a ranged download resumed after its
temporary file was swapped for a hard link or another user's file, the data
goes to a fresh file and the planted one is left as it was. A second local
user is made for the test (as root). A download onto a file that is there
names its finished file, before the rename, only as the next run of the
target finds it, and that run takes over what a kill left there."""
import ctypes
import hashlib
import os
import stat
import struct

from second_user import second_user, shared_folder
from vlt_moto_case import VltFrontCase, VltMotoCase

BUCKET = "temporary-bucket"
MIB = 1024 * 1024
BIG = 3 * MIB + 5
PARTS = ("-threshold=1048576", "-ps=1048576")
SECOND_RANGE = f"bytes={MIB}-{2 * MIB - 1}"
PLANTED = b"planted by someone else\n"


def derived_temporary(target, folder):
    """The name the single-request download derives from its target."""
    digest = hashlib.sha256(os.path.abspath(target).encode()).hexdigest()[:32]
    uid = f"{digest[:8]}-{digest[8:12]}-{digest[12:16]}-{digest[16:20]}-{digest[20:]}"
    return os.path.join(folder, uid + ".vlt.temp")


class CreatedNames:
    """The names made in `folder` while the block runs (inotify's IN_CREATE;
    a hard link made with linkat is one too)."""
    IN_CREATE = 0x100
    EVENT = struct.Struct("iIII")

    def __init__(self, folder):
        self.folder, self.names = folder, []

    def __enter__(self):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, self.folder.encode(), self.IN_CREATE) < 0:
            raise OSError(ctypes.get_errno(), "inotify")
        return self

    def __exit__(self, *exc):
        try:
            while True:
                try:
                    data = os.read(self.fd, 65536)
                except BlockingIOError:
                    break
                at = 0
                while at < len(data):
                    _, _, _, size = self.EVENT.unpack_from(data, at)
                    at += self.EVENT.size
                    self.names.append(data[at:at + size].rstrip(b"\0").decode())
                    at += size
        finally:
            os.close(self.fd)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data, mode=0o600):
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, mode)


class DownloadTemporaryTest(VltFrontCase):
    def setUp(self):
        super().setUp()
        self.other = second_user(self)
        self.set_vlt_config(maxRetryCount="1", showProgressBar="false")
        self.shared = shared_folder(os.path.join(self.sandbox.work, "shared"))
        self.small = b"the object's bytes\n" * 100
        self.big = os.urandom(BIG)
        self.bucket(BUCKET, ["small.txt"], body=self.small)
        self.s3.put_object(Bucket=BUCKET, Key="big.bin", Body=self.big)

    def plant(self, path, kind):
        """A file at `path` that is not the running user's private file;
        gives the file whose bytes must stay as they were."""
        if kind == "another user's file":
            write(path, PLANTED, 0o666)
            self.other.owns(path)
            return path
        if kind == "a file others may read":
            write(path, PLANTED, 0o644)
            return path
        # A private file of this user, linked from somewhere else too.
        victim = os.path.join(self.sandbox.work, "victim-" + str(len(os.listdir(self.sandbox.work))))
        write(victim, PLANTED if os.path.getsize(path) == 0 else b"V" * os.path.getsize(path))
        os.remove(path)
        os.link(victim, path)
        return victim

    def test_a_planted_temporary_file_of_a_single_request_download_gets_nothing(self):
        elsewhere = os.path.join(self.sandbox.work, "own")
        os.mkdir(elsewhere)
        for kind in ("another user's file", "a file others may read", "a hard link"):
            for where, target, extra in (
                    ("beside the target", os.path.join(self.shared, "out.txt"), ()),
                    ("in -tempFileDir", os.path.join(elsewhere, "out.txt"), (f"-tempFileDir={self.shared}",))):
                with self.subTest(kind=kind, where=where):
                    temporary = derived_temporary(target, self.shared)
                    write(temporary, b"")
                    kept = self.plant(temporary, kind)
                    before = read(kept)
                    result = self.vlt("cp", f"vlt://{BUCKET}/small.txt", target, "-f", *extra)
                    self.assertExit(result, 0)
                    self.assertEqual(read(target), self.small)
                    self.assertEqual(read(kept), before)
                    self.assertTrue(os.path.exists(temporary))
                    # Private while written, a downloaded file's mode once in place.
                    self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o640 & ~self.umask())
                    left = [n for n in os.listdir(self.shared) if n.endswith(".vlt.temp")]
                    self.assertEqual(left, [os.path.basename(temporary)])
                    os.remove(temporary)
                    os.remove(target)

    def test_an_own_private_temporary_file_is_taken_over(self):
        target = os.path.join(self.shared, "mine.txt")
        temporary = derived_temporary(target, self.shared)
        write(temporary, b"left by a run that was killed")
        self.assertExit(self.vlt("cp", f"vlt://{BUCKET}/small.txt", target, "-f"), 0)
        self.assertEqual(read(target), self.small)
        self.assertFalse(os.path.exists(temporary))

    def test_a_ranged_download_resumed_after_its_temporary_file_was_swapped_writes_a_fresh_one(self):
        target = os.path.join(self.shared, "big.bin")
        cpd = os.path.join(self.sandbox.work, "cpd")
        args = ("cp", f"vlt://{BUCKET}/big.bin", target, "-f", f"-cpd={cpd}", "-p=1", *PARTS)
        for kind in ("a hard link", "another user's file"):
            with self.subTest(kind=kind):
                refuse = lambda sent, headers: (500, "InternalError", "held back") \
                    if sent.method == "GET" and headers.get("Range") == SECOND_RANGE else None
                self.front.faults.append(refuse)
                self.assertExit(self.vlt(*args), 6)
                self.front.faults.remove(refuse)
                [name] = [n for n in os.listdir(self.shared) if n.endswith(".vlt.temp")]
                temporary = os.path.join(self.shared, name)
                self.assertEqual(os.path.getsize(temporary), BIG)
                if kind == "another user's file":
                    self.other.owns(temporary)
                    kept = temporary
                else:
                    kept = self.plant(temporary, kind)
                before = read(kept)

                result = self.vlt(*args)
                self.assertExit(result, 0)
                self.assertEqual(read(target), self.big)
                self.assertEqual(read(kept), before)
                self.assertEqual(os.listdir(os.path.join(cpd, "download")), [])
                os.remove(target)
                for n in os.listdir(self.shared):
                    os.remove(os.path.join(self.shared, n))

    @staticmethod
    def umask():
        with open("/proc/self/status") as f:
            return next(int(line.split()[1], 8) for line in f if line.startswith("Umask:"))


class KilledReplacementTest(VltMotoCase):
    """A download onto a file that is there names its finished file before the
    rename; a run killed in between must leave it where the next run of the
    same target takes it over."""

    def setUp(self):
        super().setUp()
        self.set_vlt_config(showProgressBar="false")
        self.body = b"the whole object\n" * 100
        self.bucket(BUCKET, ["k.txt"], body=self.body)
        self.target = self.sandbox.work_path("keep.txt")
        write(self.target, b"old")

    def test_the_finished_file_passes_only_under_the_name_a_rerun_claims(self):
        with CreatedNames(self.sandbox.work) as created:
            self.assertExit(self.vlt("cp", f"vlt://{BUCKET}/k.txt", self.target), 0)
        self.assertEqual([n for n in created.names if n.endswith(".vlt.temp")],
                         [os.path.basename(derived_temporary(self.target, self.sandbox.work))])
        self.assertEqual(read(self.target), self.body)

    def test_what_a_run_killed_before_the_rename_left_is_taken_over(self):
        # The whole file, private, under the target's name: what that run leaves.
        write(derived_temporary(self.target, self.sandbox.work), self.body)
        self.assertExit(self.vlt("cp", f"vlt://{BUCKET}/k.txt", self.target), 0)
        self.assertEqual(read(self.target), self.body)
        self.assertEqual(os.listdir(self.sandbox.work), ["keep.txt"])
