"""The configuration store on odd ground: a pipe (or another thing that is not
a regular file) where a store file should be, a configuration folder (or the
storage tool's configuration file, log or key folder) that another user owns
or may write to, a link planted at the log file, and a save that would make
config.json larger than its reader accepts. Every case
ends with a clear message and the store as it was; none may hang (a pipe
opened for reading or writing would wait for its other end forever, so each
run has a short time-out that turns such a wait into a failure)."""
import json
import os
import shutil
import stat

from harness import OrvexTestCase

from second_user import second_user, shared_folder

CLI = "orvex"
READ_FAILED = "[USE_ERROR]Read configuration file failed. Cause: Failed to read file "
NOT_REGULAR = "Not a regular file."
SET_OK = "Configuration successful."
# Ample for a run that reads a few small files; a run that waits on a pipe
# never ends by itself.
PIPE_TIMEOUT = 15
# Yes to replacing the store, then the keys and the default region.
INIT_ANSWERS = "y\nAKINIT000001\nSKINIT000001\nSKINIT000001\n\n"


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode)


class StoreCase(OrvexTestCase):
    use_standin = False

    def configured(self, profile="default", sandbox=None):
        r = self.orvex("configure", "set", f"--cli-profile={profile}", "--cli-access-key=AKSTORE000001",
                       "--cli-secret-key=SKSTORE000001", "--cli-region=r1", "--cli-agree-privacy-statement=true",
                       sandbox=sandbox)
        self.assertExit(r, 0)
        self.assertIn(SET_OK, r.stdout, str(r))

    def store_path(self, *parts):
        return os.path.join(self.sandbox.orvex_dir, *parts)

    def pipe_at(self, *parts):
        path = self.store_path(*parts)
        if os.path.lexists(path):
            os.chmod(path, 0o700)
            os.remove(path)
        os.mkfifo(path)
        return path

    def component_path(self):
        with open(self.store_path("cipher.json")) as f:
            return self.store_path("root", json.load(f)["cryptComponent"].split(";")[0])


class PipeAtStorePathTest(StoreCase):
    READERS = [("version",), ("--help",), ("configure", "list"), ("log", "show"), ("vlt", "help"),
               ("qke", "token")]

    def test_a_pipe_for_a_store_file_is_refused_by_every_command_without_waiting(self):
        cases = [
            # (store file made a pipe, configured first, init refuses it)
            ("config.json", False, True),
            ("cipher.json", True, True),
            # init replaces the key-store folder whole, pipe and all.
            ("a key component", True, False),
        ]
        for name, configured, init_refused in cases:
            with self.subTest(pipe=name):
                self.sandbox = self.new_sandbox()
                if configured:
                    self.configured()
                path = self.pipe_at(self.component_path() if name == "a key component" else name)
                message = READ_FAILED + path + ". Cause: " + NOT_REGULAR
                for args in self.READERS:
                    r = self.orvex(*args, timeout=PIPE_TIMEOUT)
                    self.assertEqual(r.lines[0], message, str(r))
                    if args[0] != "configure":  # whose start-up lets the command report the store
                        self.assertEqual(r.returncode, 1, str(r))  # a failed start-up
                    self.assertTrue(stat.S_ISFIFO(os.lstat(path).st_mode))
                init = self.orvex("configure", "init", stdin=INIT_ANSWERS,
                                  timeout=PIPE_TIMEOUT)
                if init_refused:
                    self.assertNotIn("Initialization successful", init.stdout, str(init))
                    self.assertTrue(stat.S_ISFIFO(os.lstat(path).st_mode))
                    # configure clear, which deletes the store, is the way out.
                    clear = self.orvex("configure", "clear", stdin="y\n", timeout=PIPE_TIMEOUT)
                    self.assertIn("All configuration information deleted.", clear.stdout, str(clear))
                else:
                    self.assertIn("Initialization successful", init.stdout, str(init))
                self.assertFalse(os.path.lexists(path))

    def test_init_names_the_pipe_it_will_not_replace(self):
        path = self.pipe_at("config.json")
        init = self.orvex("configure", "init", stdin=INIT_ANSWERS,
                          timeout=PIPE_TIMEOUT)
        self.assertIn("[USE_ERROR]Save configuration file failed. Cause: Failed to write file " + path
                      + ". Cause: " + NOT_REGULAR, init.stdout)
        self.assertEqual(sorted(os.listdir(self.sandbox.orvex_dir)),
                         ["config.json", "config.lock", "log", "metaRepo", "timeRecord.json"])

    def test_pipes_beside_the_store_hold_nothing_up(self):
        cases = [
            # (pipe, command, what the run says, the command is refused)
            ("config.lock", ("configure", "set", "--cli-region=r2"),
             "[USE_ERROR]Save configuration file failed. Cause: Failed to write file {path}. Cause: " + NOT_REGULAR,
             True),
            ("logConfig.json", ("configure", "set", "--cli-region=r2"),
             "[USE_ERROR]Failed to read the log configuration file. Cause: Failed to read file {path}. Cause: "
             + NOT_REGULAR, True),
            ("log/orvex.log", ("configure", "set", "--cli-region=r2"),
             "Failed to record logs. Cause: {path}: " + NOT_REGULAR, False),
        ]
        for name, args, said, refused in cases:
            with self.subTest(pipe=name):
                self.sandbox = self.new_sandbox()
                self.configured()
                # A successful change is written to the log at this level.
                self.assertExit(self.orvex("log", "set", "--level=info"))
                before = self.sandbox.read(self.store_path("config.json"))
                path = self.pipe_at(*name.split("/"))
                r = self.orvex(*args, timeout=PIPE_TIMEOUT)
                self.assertIn(said.format(path=path), r.stdout, str(r))
                self.assertTrue(stat.S_ISFIFO(os.lstat(path).st_mode))
                if refused:
                    self.assertEqual(self.sandbox.read(self.store_path("config.json")), before)
                else:
                    self.assertIn(SET_OK, r.stdout)


class StorageToolPipeTest(StoreCase):
    def test_a_pipe_for_the_storage_tools_files_is_refused_without_waiting(self):
        vlt_config = ("vlt", "config", "-i=AKVLT0000001", "-k=SKVLT0000001", "-e=http://127.0.0.1:9")
        cases = [
            # (pipe, command, what the run says)
            (".vltutilconfig", ("vlt", "ls"),
             "Error: Error: The specified configuration file url [{path}] is not a regular file"),
            (".vltutilAppData/.vltutilsalt_ak", ("vlt", "ls"), "Error: read {path}: not a regular file"),
            (".vltutilconfig.lock", vlt_config, "Error: open {path}: not a regular file"),
        ]
        for name, args, said in cases:
            with self.subTest(pipe=name):
                self.sandbox = self.new_sandbox()
                self.configured()
                self.assertExit(self.orvex(*vlt_config), 0)
                path = self.sandbox.home_path(name)
                os.remove(path)
                os.mkfifo(path)
                r = self.orvex(*args, timeout=PIPE_TIMEOUT)
                self.assertNotEqual(r.returncode, 0, str(r))
                self.assertIn(said.format(path=path), r.stdout + r.stderr, str(r))
                self.assertTrue(stat.S_ISFIFO(os.lstat(path).st_mode))


class ForeignFolderTest(StoreCase):
    """HOME a sticky folder everyone may write to: another user can make
    ~/.orvex (or a folder in it) before the owner of HOME runs the program."""

    def setUp(self):
        super().setUp()
        os.chmod(self.sandbox.home, 0o1777)

    def folder(self, *parts, owner=None, folder_mode=0o777):
        path = self.store_path(*parts)
        os.makedirs(path, exist_ok=True)
        os.chmod(path, folder_mode)
        if owner is not None:
            owner.owns(path)
        return path

    def test_a_folder_another_user_owns_or_may_write_is_refused_before_anything_is_written(self):
        other = second_user(self)
        owner_error = "[USE_ERROR]The folder {p} belongs to another user and is not used. Remove it, or have " \
                      "it made yours and run `chmod 700 {p}`."
        mode_error = "[USE_ERROR]Other users may write to the folder {p} (mode {m}), so it is not used. " \
                     "Run `chmod 700 {p}`."
        cases = [
            # (case, folder, its owner is the other user, its mode, the message)
            ("another user's configuration folder", (), True, 0o777, owner_error),
            ("another user's closed configuration folder", (), True, 0o700, owner_error),
            ("a configuration folder others may write", (), False, 0o777, mode_error),
            ("a configuration folder its group may write", (), False, 0o770, mode_error),
            ("another user's log folder", ("log",), True, 0o777, owner_error),
            ("a log folder others may write", ("log",), False, 0o1777, mode_error),
            ("another user's key-store folder", ("root",), True, 0o700, owner_error),
        ]
        for name, parts, foreign, folder_mode, error in cases:
            with self.subTest(name):
                self.sandbox = self.new_sandbox()
                os.chmod(self.sandbox.home, 0o1777)
                os.remove(self.store_path("timeRecord.json"))
                if parts:
                    os.chmod(self.sandbox.orvex_dir, 0o700)
                path = self.folder(*parts, owner=other if foreign else None, folder_mode=folder_mode)
                before = sorted(os.listdir(self.sandbox.orvex_dir))
                message = error.format(p=path, m=f"{folder_mode:04o}")
                for args in [("configure", "set", "--cli-access-key=AKSTORE000001", "--cli-secret-key=SK",
                              "--cli-region=r1", "--cli-agree-privacy-statement=true"),
                             ("configure", "init"), ("version",), ("log", "set", "--level=info")]:
                    r = self.orvex(*args, stdin=INIT_ANSWERS)
                    self.assertEqual(r.stdout.strip(), message, str(r))
                    self.assertEqual(r.returncode, 1, str(r))  # a failed start-up
                self.assertEqual(sorted(os.listdir(self.sandbox.orvex_dir)), before)
                self.assertEqual(os.listdir(path), [])
                self.assertEqual(mode(path), folder_mode)

    def test_the_users_own_folders_work_and_a_fresh_one_is_made_private(self):
        # A folder its group and others may only read is the user's choice.
        os.chmod(self.sandbox.orvex_dir, 0o755)
        self.configured()
        self.assertEqual(mode(self.sandbox.orvex_dir), 0o755)
        # A fresh one, made in the shared HOME, is closed to everyone else.
        other = self.new_sandbox()
        os.chmod(other.home, 0o1777)
        os.remove(os.path.join(other.orvex_dir, "timeRecord.json"))
        os.rmdir(other.orvex_dir)
        self.configured(sandbox=other)
        for folder in ("", "log", "root"):
            self.assertEqual(mode(os.path.join(other.orvex_dir, folder)), 0o700, folder)
        self.assertEqual(os.stat(other.orvex_dir).st_uid, os.geteuid())

    def test_a_link_planted_at_the_log_file_is_not_followed(self):
        self.configured()
        # A successful change is written to the log at this level.
        self.assertExit(self.orvex("log", "set", "--level=info"))
        victim = self.sandbox.write("victim.txt", "someone else's file\n")
        log = self.store_path("log", f"{CLI}.log")
        for planted_by in ("the user", "another user"):
            with self.subTest(planted_by=planted_by):
                if os.path.lexists(log):
                    os.remove(log)
                os.symlink(victim, log)
                if planted_by == "another user":
                    other = second_user(self)
                    other.owns(victim)
                    other.owns(log)
                r = self.orvex("configure", "set", "--cli-profile=default")
                self.assertIn(SET_OK, r.stdout)
                self.assertIn("Failed to record logs. Cause: refusing to follow the symbolic link " + log, r.stdout)
                self.assertTrue(os.path.islink(log))
                with open(victim) as f:
                    self.assertEqual(f.read(), "someone else's file\n")


class StorageToolForeignFilesTest(StoreCase):
    """HOME a sticky folder everyone may write to: another user can make the
    storage tool's configuration file, its log folder or the folder of its
    key files before the owner of HOME runs the tool. Each is refused, before
    anything is read from it or written into it, with exit 5 (the tool's
    initialising error)."""

    VLT_CONFIG = ("vlt", "config", "-e=http://127.0.0.1:9", "-i=AKVLT0000001", "-k=SKVLT0000001")
    FILE_OWNER = ("Error: The configuration file [{p}] belongs to another user and is not used. Remove it, or "
                  "have it made yours and run `chmod 600 {p}`.")
    FILE_MODE = ("Error: Other users may write to the configuration file [{p}] (mode {m}), so it is not used. "
                 "Run `chmod 600 {p}`.")
    FOLDER_OWNER = ("Error: The folder [{p}] belongs to another user and is not used. Remove it, or have it made "
                    "yours and run `chmod 700 {p}`.")
    FOLDER_MODE = ("Error: Other users may write to the folder [{p}] (mode {m}), so it is not used. "
                   "Run `chmod 700 {p}`.")
    THEIR_CONFIG = "endpoint=http://theirs.example.test\nak=AKTHEIRS0001\nsk=SKTHEIRS0001\n"

    def set_up_tool(self):
        """A fresh shared HOME where the tool has made its files once."""
        self.sandbox = self.new_sandbox()
        os.chmod(self.sandbox.home, 0o1777)
        self.configured()
        self.assertExit(self.orvex(*self.VLT_CONFIG), 0)

    def plant(self, name, mode, owner):
        """Puts another entry in place of the tool's own `name`: a
        configuration file of their values, or a folder; the log folder gets
        a link at the log's name."""
        path = self.sandbox.home_path(name)
        if name == ".vltutilconfig":
            os.remove(path)
            self.sandbox.write(path, self.THEIR_CONFIG)
        else:
            shutil.rmtree(path)
            os.mkdir(path)
            if name == ".vltutil_log":
                victim = self.sandbox.write("victim.txt", "someone else's file\n")
                os.symlink(victim, os.path.join(path, "vltutil.log"))
                if owner is not None:
                    owner.owns(os.path.join(path, "vltutil.log"))
        os.chmod(path, mode)
        if owner is not None:
            owner.owns(path)
        return path

    def snapshot(self, path):
        """What a refused run must leave as it was: the entry (content or
        listing, mode, owner), the link's target and the names in HOME."""
        st = os.stat(path)
        if os.path.isdir(path):
            content = sorted(os.listdir(path))
        else:
            content = self.sandbox.read(path)
        victim = self.sandbox.work_path("victim.txt")
        return (content, stat.S_IMODE(st.st_mode), st.st_uid, sorted(os.listdir(self.sandbox.home)),
                self.sandbox.read(victim) if os.path.exists(victim) else None)

    def assert_refused(self, cases, other=None):
        for name, foreign, entry_mode, error in cases:
            with self.subTest(name=name, foreign=foreign, mode=f"{entry_mode:04o}"):
                self.set_up_tool()
                path = self.plant(name, entry_mode, other if foreign else None)
                before = self.snapshot(path)
                message = error.format(p=path, m=f"{entry_mode:04o}")
                for args in [("vlt", "ls", "vlt://bucket"), self.VLT_CONFIG]:
                    r = self.orvex(*args)
                    self.assertExit(r, 5)
                    self.assertIn(message, r.lines, str(r))
                    self.assertEqual(self.snapshot(path), before)

    def test_another_users_files_are_refused_whatever_their_mode(self):
        other = second_user(self)
        self.assert_refused([
            # (the tool's entry in HOME, another user's, its mode, the message)
            (".vltutilconfig", True, 0o666, self.FILE_OWNER),
            (".vltutilconfig", True, 0o600, self.FILE_OWNER),
            (".vltutil_log", True, 0o777, self.FOLDER_OWNER),
            (".vltutilAppData", True, 0o700, self.FOLDER_OWNER),
        ], other)

    def test_files_others_may_write_are_refused(self):
        self.assert_refused([
            (".vltutilconfig", False, 0o666, self.FILE_MODE),
            (".vltutilconfig", False, 0o620, self.FILE_MODE),
            (".vltutil_log", False, 0o777, self.FOLDER_MODE),
            (".vltutil_log", False, 0o1777, self.FOLDER_MODE),
            (".vltutilAppData", False, 0o770, self.FOLDER_MODE),
        ])

    def test_the_users_own_files_work_and_fresh_ones_are_closed(self):
        self.set_up_tool()
        home = self.sandbox.home_path
        for name, want in [(".vltutilconfig", 0o600), (".vltutilAppData", 0o750), (".vltutil_log", 0o750)]:
            self.assertEqual(mode(home(name)), want, name)
            self.assertEqual(os.stat(home(name)).st_uid, os.geteuid(), name)
        # Others may read, not write: the user's choice.
        os.chmod(home(".vltutilconfig"), 0o644)
        os.chmod(home(".vltutilAppData"), 0o755)
        log = home(".vltutil_log", "vltutil.log")
        logged = os.path.getsize(log)
        self.assertExit(self.orvex(*self.VLT_CONFIG), 0)
        # Nothing is refused (the listing itself finds no server).
        self.assertNotIn("is not used", self.orvex("vlt", "ls", "vlt://bucket").stdout)
        self.assertGreater(os.path.getsize(log), logged)


class StoreSizeTest(StoreCase):
    def test_a_save_that_would_pass_the_readers_limit_keeps_the_old_file(self):
        self.configured()
        path = self.store_path("config.json")
        with open(path) as f:
            conf = json.load(f)
        # A hand-made profile brings the file to just under 5 MiB; one more
        # profile would pass it.
        big = dict(conf["profiles"][0], name="big", projectId="")
        conf["profiles"].append(big)
        size = len(json.dumps(conf, indent="\t"))
        big["projectId"] = "p" * (5 * 1024 * 1024 - 200 - size)
        with open(path, "w") as f:
            json.dump(conf, f, indent="\t")
        before = self.sandbox.read(path)
        r = self.orvex("configure", "set", "--cli-profile=more", "--cli-access-key=AKSTORE000002",
                       "--cli-secret-key=SKSTORE000002", "--cli-region=r1")
        self.assertEqual(r.stdout.strip(), "[USE_ERROR]Save configuration file failed. Cause: Failed to write file "
                         + path + ". Cause: File size exceeds 5 MB.")
        self.assertEqual(self.sandbox.read(path), before)
        listed = self.orvex("configure", "list")
        self.assertEqual([p["name"] for p in listed.json()["profiles"]], ["default", "big"])
