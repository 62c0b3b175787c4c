"""Several runs changing one configuration at once: every change is kept.
Each save reads config.json as it is under the configuration lock and
applies only its own change, so runs started together do not undo each
other: neither `configure set` runs nor calls that keep exchanged tokens."""

import json
import os
import threading
import unittest

from config_oracle import Store
from test_configure import SET_OK
from test_credentials import PROJECT, CredentialCase


def run_all(jobs):
    """Runs the callables at once; their results in order. Once all have
    ended, the first one that raised (a run's time-out, say) raises here, so
    the case fails with it rather than on a missing result."""
    results = [None] * len(jobs)
    raised = [None] * len(jobs)

    def run(i):
        try:
            results[i] = jobs[i]()
        except Exception as e:
            raised[i] = e
    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(jobs))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for e in raised:
        if e is not None:
            raise e
    return results


class ConcurrentChangeTest(CredentialCase):
    def conf(self):
        return json.loads(self.config_text())

    def profiles(self):
        return {p["name"]: p for p in self.conf()["profiles"]}

    def set_profile(self, name):
        return self.orvex("configure", "set", f"--cli-profile={name}", "--cli-mode=AKSK",
                          f"--cli-access-key=AK{name.upper()}", f"--cli-secret-key=SK-{name}", "--cli-region=r1")

    def test_twenty_configure_set_at_once_keep_all_profiles(self):
        self.configure("--cli-profile=default", "--cli-mode=AKSK", "--cli-access-key=AKDEFAULT",
                       "--cli-secret-key=SK-default", "--cli-region=r1")
        names = [f"p{i}" for i in range(20)]
        results = run_all([lambda n=n: self.set_profile(n) for n in names])
        for name, r in zip(names, results):
            self.assertExit(r)
            self.assertIn(SET_OK, r.stdout, name)
        conf = self.conf()
        self.assertEqual(sorted(p["name"] for p in conf["profiles"]), sorted(["default"] + names))
        # Every secret still opens with the one work key of the file.
        store = Store(self.sandbox.orvex_dir)
        for p in conf["profiles"]:
            self.assertEqual(store.decrypt(p["secretAccessKey"], conf), f"SK-{p['name']}", p["name"])
        self.assertIn(conf["current"], names)

    def test_calls_keeping_tokens_beside_configure_set(self):
        tokens = [f"tk{i}" for i in range(4)]
        for name in tokens:
            self.configure(f"--cli-profile={name}", "--cli-mode=token", "--X-Auth-Token=usertoken",
                           "--cli-region=r1", f"--cli-project-id={PROJECT}")
        names = [f"p{i}" for i in range(8)]
        jobs = [lambda n=n: self.call(f"--cli-profile={n}") for n in tokens]
        jobs += [lambda n=n: self.set_profile(n) for n in names]
        for r in run_all(jobs):
            self.assertExit(r)
        profiles = self.profiles()
        self.assertEqual(sorted(profiles), sorted(tokens + names))
        for name in tokens:
            self.assertIn("accessTokenResult", profiles[name].get("ssoAuth", {}), name)
        # The kept tokens serve the next calls: no identity request at all.
        sent = len(self.identity_requests())
        self.assertEqual(sent, len(tokens))
        for r in run_all([lambda n=n: self.call(f"--cli-profile={n}") for n in tokens]):
            self.assertExit(r)
        self.assertEqual(len(self.identity_requests()), sent, "every kept token was used")
        self.assertTrue(os.path.exists(os.path.join(self.sandbox.orvex_dir, "config.lock")))


if __name__ == "__main__":
    unittest.main()
