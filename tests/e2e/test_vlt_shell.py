"""The tool's own shell against moto's S3 server: an interrupt at the prompt
after a batch command names that command's task id and exits with 9."""
import os
import re
import signal
import time

from vlt_moto_case import VltMotoCase


class ShellInterruptTest(VltMotoCase):
    def test_an_interrupt_after_a_batch_names_its_task_id(self):
        self.bucket("shell-rm", ["a.txt", "b.txt"])
        term = self.terminal("vlt", timeout=60)
        term.expect_exact("-->")
        term.sendline("rm vlt://shell-rm -r -f")
        term.expect(r"Task id: ([0-9a-f-]{36})")
        task_id = term.child.match.group(1)
        term.expect_exact("-->")
        time.sleep(0.2)
        os.kill(term.child.pid, signal.SIGINT)
        self.assertEqual(term.wait_exit(), 9)
        self.assertRegex(term.output, re.escape(f"\nTask id is: {task_id}"))
        self.assertEqual(self.objects("shell-rm"), [])
