"""What the service writes reaches a terminal escaped, as listings and stat
values do: a refusal whose message holds control sequences cannot retitle
or clear the user's terminal. Piped, the same output is byte for byte."""
import unittest

from harness import OrvexTestCase
from harness.http1 import Response

# Sets the window title, rings the bell and clears the screen.
HOSTILE = "\x1b]0;owned\x07\x1b[2J"
SHOWN = "\\x1b]0;owned\\x07\\x1b[2J"
DENIED = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>AccessDenied</Code>"
          f"<Message>no {HOSTILE} way</Message><RequestId>rid-1</RequestId></Error>")


class TerminalTextTest(OrvexTestCase):
    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        url = f"http://127.0.0.1:{self.standin.port}"
        self.assertExit(self.orvex("vlt", "config", f"-e={url}", "-i=a", "-k=b"), 0)
        self.set_vlt_config(proxyFromEnv="false", showStartTime="false", signature="v4")
        refused = Response(403, {"Content-Type": "application/xml", "x-amz-request-id": "rid-1"}, DENIED)
        for method in ("GET", "DELETE"):
            self.standin.route(method, "/tt-b/k", refused)
        # A HEAD reply has no body: its message comes in a header.
        self.standin.route("HEAD", "/tt-b/k", Response(403, {"x-amz-request-id": "rid-1",
                                                             "x-amz-error-code": "AccessDenied",
                                                             "x-amz-error-message": f"no {HOSTILE} way"}))

    COMMANDS = [
        ("rm", ("rm", "vlt://tt-b/k", "-f")),
        ("cat", ("cat", "vlt://tt-b/k")),
        ("stat", ("stat", "vlt://tt-b/k")),
    ]

    def test_a_terminal_sees_the_service_text_escaped(self):
        for name, args in self.COMMANDS:
            with self.subTest(name):
                term = self.terminal("vlt", *args)
                self.assertEqual(term.wait_exit(), 6, term.output)
                self.assertNotIn("\x1b", term.output, name)
                self.assertNotIn("\x07", term.output, name)
                self.assertIn(f"no {SHOWN} way", term.output, name)
                self.assertIn("request id [rid-1]", term.output, name)

    def test_a_request_id_is_escaped_in_the_line_of_a_transfer(self):
        self.standin.route("PUT", "/tt-b/up.txt", Response(200, {"ETag": "\"e\"", "x-amz-request-id": f"r{HOSTILE}"}))
        path = self.sandbox.work_path("up.txt")
        with open(path, "w") as f:
            f.write("up")
        term = self.terminal("vlt", "cp", path, "vlt://tt-b/up.txt")
        self.assertEqual(term.wait_exit(), 0, term.output)
        # The progress bar's own colours stay; what the service sent does not.
        self.assertNotIn("\x1b]0;", term.output)
        self.assertIn(f"request id [r{SHOWN}]", term.output)
        result = self.orvex("vlt", "cp", path, "vlt://tt-b/up.txt")
        self.assertExit(result, 0)
        self.assertIn(f"request id [r{HOSTILE}]", result.stdout)

    def test_piped_output_keeps_the_bytes(self):
        for name, args in self.COMMANDS:
            with self.subTest(name):
                result = self.orvex("vlt", *args)
                self.assertExit(result, 6)
                self.assertIn(f"no {HOSTILE} way", result.stdout, name)
                self.assertNotIn(SHOWN, result.stdout, name)


if __name__ == "__main__":
    unittest.main()
