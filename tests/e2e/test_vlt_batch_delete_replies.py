"""Batch deletes answered in part, through the loopback front of moto: a
key the answer names neither as deleted nor as refused is a failed
deletion, counted, recorded with its reason, and the run fails, in `rm -r`
and in `sync -delete` alike."""
import os
import re
import threading
import xml.etree.ElementTree as ET

from fs_bucket_front import Answer
from vlt_batch_case import BatchCase
from vlt_moto_case import VltFrontCase

UNANSWERED = ("error code [NotInDeleteResult], error message [the answer to the batch delete names this key "
              "neither as deleted nor as refused]")


def sent_keys(body):
    return [k.text for k in ET.fromstring(body).iter() if k.tag.endswith("Key")]


class PartialDeleteAnswerTest(BatchCase, VltFrontCase):
    def answer_deleting(self, how_many):
        """The batch deletes of the front delete the first `how_many` keys
        sent and answer naming those alone."""
        lock = threading.Lock()

        def fault(sent, headers):
            if sent.method != "POST" or "delete" not in sent.query:
                return None
            done = sent_keys(sent.body)[:how_many]
            with lock:
                for key in done:
                    self.s3.delete_object(Bucket=sent.bucket, Key=key)
            named = "".join(f"<Deleted><Key>{k}</Key></Deleted>" for k in done)
            return Answer(200, f'<?xml version="1.0" encoding="UTF-8"?><DeleteResult>{named}</DeleteResult>'.encode(),
                          [("Content-Type", "application/xml"), ("x-amz-request-id", "front")])
        self.front.faults.append(fault)

    def failed_records(self, lines):
        return sorted(re.search(r"key \[([^]]*)\]", l).group(1) for l in lines if UNANSWERED in l)

    def test_keys_the_answer_leaves_out_are_failed_deletions(self):
        cases = (("1 of 22 named", 22, 1), ("an empty DeleteResult", 200, 0))
        local = self.sandbox.work_path("local")
        os.makedirs(local)
        with open(os.path.join(local, "kept"), "w") as f:
            f.write("kept")
        for name, total, named in cases:
            keys = [f"p/{i:03d}" for i in range(total)]
            left = keys[named:]
            with self.subTest(name, command="rm -r"):
                b = self.bucket(f"bd-rm-{total}", keys)
                self.front.faults.clear()
                self.answer_deleting(named)
                out = self.sandbox.work_path(f"out-{total}")
                result = self.vlt("rm", f"vlt://{b}/p/", "-r", "-f", f"-o={out}", timeout=120)
                self.assertExit(result, 8)
                self.assertIn(f"Succeed count:      {named:<10}Failed count:       {total - named:<10}", result.lines)
                self.assertEqual(self.keys(b), left)
                [failed] = [lines for report, lines in self.reports(out).items() if "failed" in report]
                self.assertEqual(self.failed_records(failed), left)
            with self.subTest(name, command="sync -delete"):
                b = self.bucket(f"bd-sync-{total}", keys)
                self.front.faults.clear()
                # The upload goes to moto; the deletes after it meet the front's answer.
                self.answer_deleting(named)
                result = self.vlt("sync", local, f"vlt://{b}/p/", "-delete", stdin="y\n", timeout=120)
                self.assertExit(result, 6)
                self.assertIn(f"[Step 6/6] Delete completed: succeed {named}, failed {total - named}", result.lines)
                self.assertEqual(self.keys(b), sorted(["p/", "p/kept"] + left))
                [saved] = [l[len("Full list saved to: "):] for l in result.lines if l.startswith("Full list saved to: ")]
                with open(saved) as f:
                    self.assertEqual(self.failed_records(f.read().splitlines()), left)


if __name__ == "__main__":
    import unittest
    unittest.main()
