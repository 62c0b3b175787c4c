"""Answers that do not fit: a compressed answer inflates only so far (a
hundred times its size as sent, and never less than 64 MiB), an answer
that does not fit in memory, as received or as rendered, ends in a clear
error and exit 1 instead of an abort, and an answer whose layout would
multiply its size is printed without holding that layout. Memory is
bounded by an address-space limit set on the program (prlimit)."""
import json
import os
import zlib
import unittest

from harness import OrvexTestCase, Response, run_program, orvex_binary
from test_output import HOST, set_up_list_servers
MIB = 1 << 20
INFLATED = ("[OPENAPI_ERROR]Failed to read response data. Cause: The compressed response body inflates to more "
            "than 100 times its size as sent and more than 64 MiB. Reading it was stopped.")
NO_MEMORY_TO_READ = "[OPENAPI_ERROR]Failed to read response data. Cause: Not enough memory to read the response body."
NO_MEMORY_TO_SHOW = "[CLI_ERROR]Not enough memory to output the response."


def compressed(parts, coding, level=9):
    """The bytes of `parts` joined, compressed as Content-Encoding `coding`."""
    c = zlib.compressobj(level, zlib.DEFLATED, 31 if coding == "gzip" else 15)
    return b"".join(c.compress(p) for p in parts) + c.flush()


def string_of(size):
    """A JSON document holding one string of `size` letters, in pieces."""
    yield b'{"a": "'
    for _ in range(size // MIB):
        yield b"a" * MIB
    yield b'"}'


def servers(count):
    return {"count": count, "servers": [{"id": f"s{i:07d}", "name": f"node-{i}", "zone": f"z{i % 4}",
                                         "tags": [{"key": "k", "value": str(i)}]} for i in range(count)]}


class AnswerLimitsTest(OrvexTestCase):
    timeout = 120

    def setUp(self):
        super().setUp()
        set_up_list_servers(self)

    def answer(self, body, headers=(), chunked=False):
        if not any(name == "Content-Type" for name, _ in headers):
            headers = [("Content-Type", "application/json"), *headers]
        self.standin.route("GET", "/v2/servers", Response(200, headers, body, chunked=chunked,
                                                          chunk_size=256 * 1024), host=HOST)

    def call(self, *options, memory=2 << 30, stdout=None):
        """The call under an address-space limit of `memory` bytes; with
        `stdout` (a path) its standard output goes there instead."""
        argv = ["prlimit", f"--as={memory}", orvex_binary(), "CMP", "ListServers", "--cli-region=r1", *options]
        if stdout:
            argv = ["sh", "-c", 'exec "$@" > "$0"', stdout, *argv]
        return run_program(argv, sandbox=self.sandbox, standin=self.standin, timeout=self.timeout)

    def test_compressed_answers(self):
        honest = json.dumps(servers(2000)).encode()
        # 40 MiB that compresses about a thousand times: below the floor.
        repetitive = b"".join(string_of(40 * MIB))
        cases = [
            ("gzip", "gzip", [honest], False, honest),
            ("deflate", "deflate", [honest], False, honest),
            ("gzip, chunked", "gzip", [honest], True, honest),
            ("below the floor however well it compressed", "gzip", [repetitive], False, repetitive),
            ("a deflate bomb", "deflate", string_of(1 << 30), False, None),
            ("a gzip bomb, chunked", "gzip", string_of(1 << 30), True, None),
            ("twice compressed", "gzip, gzip", [compressed(string_of(1 << 30), "gzip")], False, None),
        ]
        for name, coding, parts, chunked, shown in cases:
            with self.subTest(name):
                sent = compressed(parts, coding.split(", ")[-1])
                self.answer(sent, [("Content-Encoding", coding)], chunked)
                out = os.path.join(self.sandbox.work, "out.json")
                result = self.call("--cli-query=@", stdout=out)
                if shown is None:
                    self.assertExit(result, 1)
                    with open(out) as f:
                        self.assertEqual(f.read(), INFLATED + "\n", result)
                    self.assertNotIn("terminate", result.stderr)
                else:
                    self.assertExit(result, 0)
                    with open(out, "rb") as f:
                        self.assertEqual(json.loads(f.read()), json.loads(shown), name)

    def test_compressed_answer_above_the_floor(self):
        # 65 MiB that compress about six times: the bytes as sent allow it.
        count = 1500000
        rows = ",".join(f'{{"id": "s{i:07d}", "size": {i * 7919 % 1000}, "zone": "z{i % 4}"}}' for i in range(count))
        body = ('{"count": %d, "servers": [%s]}' % (count, rows)).encode()
        self.assertGreater(len(body), 64 * MIB)
        sent = compressed([body], "gzip", level=1)
        for chunked in [False, True]:
            with self.subTest(chunked=chunked):
                self.answer(sent, [("Content-Encoding", "gzip")], chunked)
                result = self.call("--cli-query=length(servers)")
                self.assertExit(result, 0)
                self.assertEqual(result.stdout, f"{count}\n")

    def test_answer_beyond_memory(self):
        # Neither the body nor the room it announces fits in 128 MiB.
        self.answer(b"[" + b"0," * (100 * MIB) + b"0]", chunked=True)
        result = self.call(memory=128 * MIB)
        self.assertExit(result, 1)
        self.assertEqual(result.stdout, NO_MEMORY_TO_READ + "\n")
        self.assertEqual(result.stderr, "")

        # The body fits and prints as it came; drawn as a table or TSV it does not.
        body = json.dumps(servers(400000))
        self.answer(body)
        out = os.path.join(self.sandbox.work, "out.json")
        self.assertExit(self.call(memory=128 * MIB, stdout=out), 0)
        with open(out) as f:
            self.assertEqual(json.load(f), json.loads(body))
        for options in [["--cli-output=table", "--cli-query=servers"], ["--cli-output=tsv"]]:
            with self.subTest(options=options):
                result = self.call(*options, memory=128 * MIB)
                self.assertExit(result, 1)
                self.assertTrue(result.stdout.endswith(NO_MEMORY_TO_SHOW + "\n"), result)
                self.assertEqual(result.stderr, "")

        # An XML answer read into a tree to be shown as JSON.
        items = "".join(f'<item id="i{i}"><name>n{i}</name></item>' for i in range(600000))
        self.answer(f"<items>{items}</items>", [("Content-Type", "application/xml")])
        result = self.call(memory=128 * MIB)
        self.assertExit(result, 1)
        self.assertEqual(result.stdout, NO_MEMORY_TO_SHOW + "\n")

    def test_deeply_nested_answer(self):
        # 400 KB that lays out, two blanks a level, to some 400 MB.
        depth, count = 998, 200000
        text = "[" * depth + ",".join(["0"] * count) + "]" * depth
        self.answer(text)
        # Shown as it came, it is printed as it is laid out, within 256 MiB.
        out = os.path.join(self.sandbox.work, "out.json")
        self.assertExit(self.call(memory=256 * MIB, stdout=out), 0)
        head = "".join(" " * (2 * k) + "[\n" for k in range(depth)) + " " * (2 * depth) + "0,\n"
        tail = "0\n" + "\n".join(" " * (2 * k) + "]" for k in reversed(range(depth))) + "\n"
        self.assertGreater(os.path.getsize(out), count * 2 * depth)
        with open(out) as f:
            self.assertEqual(f.read(len(head)), head)
            f.seek(os.path.getsize(out) - len(tail))
            self.assertEqual(f.read(), tail)
        os.remove(out)
        # Shown after a rendering failed, from a layout held whole, it is
        # shown as received.
        result = self.call("--cli-output-rows=nope", memory=256 * MIB)
        self.assertExit(result, 0)
        self.assertEqual(result.lines, [
            "The JSON result will be output as is. table output error. Cause: In parameter cli-output-rows, nope is "
            "null.",
            "The JSON data is output as is: re-indented, it would exceed 67108864 bytes.", text])
        self.assertEqual(result.stderr, "")


if __name__ == "__main__":
    unittest.main()
