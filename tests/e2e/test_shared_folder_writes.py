"""Files the program replaces, reached through a link in a sticky folder that
everyone may write to (like /tmp): the link is followed only when the
running user or the folder's owner owns it, the kernel's own rule, so a link
another user planted never lets `qke update-kubeconfig --output` or the
storage tool's configuration file write over the file it points to (the
tool's log is never written in such a folder, nor through a link at its
name). A read-only kubeconfig is refused as kubectl refuses it. A second
local user is made for the test (as root)."""
import os
import stat

from second_user import second_user, shared_folder
from test_qke import QkeCase, read_yaml

VICTIM = b"kind: Config\n# someone else's file\n"
REFUSED = "refusing to follow the symbolic link "


def read(path):
    with open(path, "rb") as f:
        return f.read()


class SharedFolderCase(QkeCase):
    def setUp(self):
        super().setUp()
        self.other = second_user(self)
        self.victim = os.path.join(self.sandbox.work, "victim")
        with open(self.victim, "wb") as f:
            f.write(VICTIM)

    def shared(self, name, owner=None, mode=0o1777):
        folder = shared_folder(os.path.join(self.sandbox.work, name), owner)
        os.chmod(folder, mode)
        return folder

    def link(self, folder, name, to, owner=None):
        path = os.path.join(folder, name)
        os.symlink(to, path)
        if owner is not None:
            owner.owns(path)
        return path


class KubeconfigLinkTest(SharedFolderCase):
    def test_a_link_is_followed_only_when_its_user_or_the_folders_owner_owns_it(self):
        self.route_cluster()
        other = self.other
        cases = [
            # (case, folder owner, folder mode, link owner, link to a folder, followed)
            ("another user's link", None, 0o1777, other, False, False),
            ("another user's link to a folder on the way", None, 0o1777, other, True, False),
            ("own link", None, 0o1777, None, False, True),
            ("the folder owner's link", other, 0o1777, other, False, True),
            ("another user's link, folder not sticky", None, 0o777, other, False, True),
        ]
        for i, (name, folder_owner, mode, link_owner, via_folder, followed) in enumerate(cases):
            with self.subTest(name):
                with open(self.victim, "wb") as f:
                    f.write(VICTIM)
                folder = self.shared(f"shared-{i}", folder_owner, mode)
                if via_folder:
                    link = self.link(folder, "kube", os.path.dirname(self.victim), link_owner)
                    output = os.path.join(link, os.path.basename(self.victim))
                else:
                    link = output = self.link(folder, "config", self.victim, link_owner)
                result = self.update(f"--output={output}")
                self.assertTrue(os.path.islink(link))
                if followed:
                    self.assertExit(result, 0)
                    self.assertEqual(read_yaml(self.victim)["current-context"], "prod-context")
                else:
                    self.assertExit(result, 1)
                    self.assertIn(REFUSED + link + ": it belongs to another user in a sticky folder", result.stderr)
                    self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                    self.assertEqual(read(self.victim), VICTIM)
                    self.assertEqual(sorted(os.listdir(folder)), [os.path.basename(link)])

    def test_a_read_only_kubeconfig_is_refused(self):
        self.route_cluster()
        path = self.kubeconfig_path()
        os.makedirs(os.path.dirname(path))
        for mode in (0o400, 0o444):
            with self.subTest(mode=oct(mode)):
                with open(path, "wb") as f:
                    f.write(VICTIM)
                os.chmod(path, mode)
                result = self.update()
                self.assertExit(result, 1)
                self.assertEqual(result.stderr, f"Error: open {path}: permission denied\n")
                self.assertEqual(read(path), VICTIM)
                self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), mode)
                self.assertEqual(os.listdir(os.path.dirname(path)), ["config"])
                os.chmod(path, 0o600)


class StorageToolLinkTest(SharedFolderCase):
    def test_the_configuration_file_and_the_log_do_not_follow_another_users_link(self):
        folder = self.shared("shared")
        # Someone else's configuration file, which the tool can read.
        self.assertExit(self.orvex("vlt", "config", "-e=http://127.0.0.1:9", "-i=a", "-k=b"), 0)
        theirs = read(self.sandbox.home_path(".vltutilconfig"))
        with open(self.victim, "wb") as f:
            f.write(theirs)
        config = self.link(folder, "vltconfig", self.victim, self.other)
        result = self.orvex("vlt", "config", "-e=http://127.0.0.1:9", "-i=mine", "-k=mine", f"-config={config}")
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn(REFUSED + config, result.stdout + result.stderr)
        self.assertEqual(read(self.victim), theirs)

        # The tool's log, set to a name that another user has made a link:
        # a folder everyone may write to is no place for it.
        with open(self.victim, "wb") as f:
            f.write(VICTIM)
        log = self.link(folder, "vltutil.log", self.victim, self.other)
        self.set_vlt_config(utilLogPath=log, showStartTime="false", proxyFromEnv="false")
        result = self.orvex("vlt", "ls", "vlt://bucket", "-limit=1")
        self.assertExit(result, 5)
        self.assertIn(f"Error: Other users may write to the folder [{folder}] (mode 1777), so it is not used.",
                      result.stdout)
        self.assertEqual(read(self.victim), VICTIM)
        # In a folder of the user's own the log is never a link, not even
        # the user's own link: the lines would land in what it points at.
        logs = os.path.join(self.sandbox.work, "logs")
        os.mkdir(logs, 0o750)
        log = self.link(logs, "vltutil.log", self.victim)
        self.set_vlt_config(utilLogPath=log)
        result = self.orvex("vlt", "ls", "vlt://bucket", "-limit=1")
        self.assertIn(REFUSED + log, result.stdout + result.stderr)
        self.assertEqual(read(self.victim), VICTIM)
