"""`configure init` over an existing configuration, on a terminal: the old
config.json and key store stay byte for byte (and still open) until the new
profile is written, whether the dialogue ends with secret keys that differ
twice, Ctrl+C or the end of input; a completed dialogue replaces them whole
and leaves nothing of the old ones behind."""
import json
import os
import time

from test_configure import ConfigureCase

QUESTION = "This will delete all configuration information. Continue? (y/N): "


class InitKeepsTheOldConfigurationTest(ConfigureCase):
    def setUp(self):
        super().setUp()
        self.configured("AKOLD00000001", "SKOLD00000001")
        self.assertExit(self.set("--cli-profile=second", "--cli-access-key=AKOLD00000002",
                                 "--cli-secret-key=SKOLD00000002"), 0)

    def store_files(self):
        """config.json and the key store, by path under the client's folder."""
        out = {}
        for folder, _, files in os.walk(self.sandbox.orvex_dir):
            for name in files:
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, self.sandbox.orvex_dir)
                if rel in ("config.json", "cipher.json") or rel.startswith("root" + os.sep):
                    with open(path, "rb") as f:
                        out[rel] = f.read()
        return out

    def leftovers(self):
        return sorted(n for n in os.listdir(self.sandbox.orvex_dir) if n.startswith("."))

    def start(self):
        term = self.terminal("configure", "init")
        term.expect_exact(QUESTION)
        term.sendline("y")
        term.expect_exact("Access Key ID [required]: ")
        term.sendline("AKNEW00000001")
        term.expect_exact("Secret Access Key [required]: ")
        return term

    def secret_keys_differ_twice(self, term):
        for first, again in (("SKNEW1", "SKNEW2"), ("SKNEW3", "SKNEW4")):
            term.send_password(first)
            term.expect_exact("Secret Access Key (again): ")
            term.send_password(again)
            term.expect_exact("SKs do not match.")
            if first == "SKNEW1":
                term.expect_exact("Secret Access Key [required]: ")

    def interrupt_at_the_secret_key(self, term):
        term.child.waitnoecho(timeout=5)
        term.send_control("c")

    def end_of_input_at_the_region(self, term):
        term.send_password("SKNEW1")
        term.expect_exact("Secret Access Key (again): ")
        term.send_password("SKNEW1")
        term.expect_exact("Region: ")
        term.send_control("d")

    def test_a_dialogue_that_ends_early_keeps_the_old_configuration(self):
        before = self.store_files()
        for ending in (self.secret_keys_differ_twice, self.interrupt_at_the_secret_key,
                       self.end_of_input_at_the_region):
            with self.subTest(ending=ending.__name__):
                term = self.start()
                ending(term)
                term.wait_exit()
                self.assertNotIn("Initialization successful", term.output)
                self.assertEqual(self.store_files(), before)
                self.assertEqual(self.leftovers(), [])
                conf = json.loads(self.store.read_raw())
                self.assertEqual([self.store.decrypt(p["secretAccessKey"], conf) for p in conf["profiles"]],
                                 ["SKOLD00000001", "SKOLD00000002"])
                listed = self.orvex("configure", "list")
                self.assertExit(listed, 0)
                self.assertIn("second", listed.stdout)
                shown = self.orvex("configure", "show", "--cli-profile=second")
                self.assertExit(shown, 0)
                self.assertIn("second", shown.stdout)

    def test_a_completed_dialogue_replaces_it_whole(self):
        old_components = set(self.store_files()) - {"config.json", "cipher.json"}
        term = self.start()
        term.send_password("SKNEW00000001")
        term.expect_exact("Secret Access Key (again): ")
        term.send_password("SKNEW00000001")
        term.expect_exact("Region: ")
        term.sendline("r5")
        term.expect_exact("Initialization successful")
        self.assertEqual(term.wait_exit(), 0)
        conf = json.loads(self.store.read_raw())
        [p] = conf["profiles"]
        self.assertEqual((p["name"], self.store.decrypt(p["secretAccessKey"], conf), p["region"]),
                         ("default", "SKNEW00000001", "r5"))
        with open(self.store.path("cipher.json")) as f:
            cipher = json.load(f)
        self.assertLessEqual(abs(cipher["createTime"] - time.time()), 60)
        components = set(self.store_files()) - {"config.json", "cipher.json"}
        self.assertEqual(len(components), 3)
        self.assertFalse(components & old_components)
        self.assertEqual(self.leftovers(), [])
        self.assertExit(self.orvex("configure", "show"), 0)
