"""A second local user for the tests of shared folders: made with useradd for
one test and removed with `userdel -r` whatever happens. Files and links are
given to it with chown as root; nothing runs as that user."""

import contextlib
import fcntl
import os
import shutil
import subprocess
import uuid


@contextlib.contextmanager
def _user_database_lock():
    """useradd and userdel refuse to run while another one holds the user
    database: test processes that run side by side take turns. The lock is
    on the folder of that database, which (unlike its files) is never
    replaced."""
    fd = os.open("/etc", os.O_RDONLY)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX)
        yield
    finally:
        os.close(fd)


class SecondUser:
    def __init__(self, name, uid, gid):
        self.name, self.uid, self.gid = name, uid, gid

    def owns(self, path):
        """Gives `path` (a link itself, not what it leads to) to this user."""
        os.lchown(path, self.uid, self.gid)


def second_user(case):
    """Makes the user for `case` (skipped when the run is not root or has no
    useradd) and registers its removal."""
    if os.geteuid() != 0:
        case.skipTest("a second local user needs root (useradd)")
    if shutil.which("useradd") is None or shutil.which("userdel") is None:
        case.skipTest("no useradd/userdel on this machine")
    # Unique per run, so parallel runs and a left-over user never collide.
    name = "orvt" + uuid.uuid4().hex[:12]
    with _user_database_lock():
        made = subprocess.run(["useradd", "-m", "-s", "/bin/false", name], capture_output=True, text=True)
    case.assertEqual(made.returncode, 0, made.stderr)
    case.addCleanup(_remove, case, name)
    out = subprocess.run(["id", "-u", name], capture_output=True, text=True, check=True).stdout
    gid = subprocess.run(["id", "-g", name], capture_output=True, text=True, check=True).stdout
    return SecondUser(name, int(out), int(gid))


def _remove(case, name):
    with _user_database_lock():
        gone = subprocess.run(["userdel", "-r", name], capture_output=True, text=True)
    case.assertEqual(gone.returncode, 0, gone.stderr)


def shared_folder(path, owner=None):
    """A sticky folder everyone may write to (mode 1777), like /tmp; owned by
    `owner` (a SecondUser) when given."""
    os.mkdir(path)
    os.chmod(path, 0o1777)
    if owner is not None:
        owner.owns(path)
    return path
