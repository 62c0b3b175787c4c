"""How the answer of a service call is printed: JSON re-indented, the framed
table of the rows and columns options, cli-output json/table/tsv with
cli-query, and what the user sees when the query, the options or the answer
are wrong."""
import json
import re
import unittest

from harness import OrvexTestCase, Response, route_project_lookup
from harness.terminal import Terminal
from harness.runner import orvex_binary
from test_meta import EXPLORER
from test_meta_cache import GROUPS, OPERATIONS, SERVICES, VERSIONS

DOCUMENT = {"paths": {"/v2/servers": {"get": {"description": "lists servers", "parameters": []}}}}
HOST = "cmp.r1.example.test"
ANSWER = {"count": 2, "servers": [
    {"id": "s1", "name": "web", "status": "ACTIVE", "tags": [{"key": "env", "value": "prod"}]},
    {"id": "s2", "name": "数据库", "status": "SHUTOFF", "tags": []}]}
NO_DATA = "The JMESPath query on JSON results failed. Original results will be output as is. Cause: No data to print."


def set_up_list_servers(case):
    """A fresh AK/SK profile in region r1 and the metadata of CMP
    ListServers (GET /v2/servers at HOST) for `case`'s stand-in."""
    case.configure_aksk_profile()
    for path, body in [("/v4/products", SERVICES), ("/v2/versions", VERSIONS), ("/v3/apis", OPERATIONS),
                       ("/v2/groups", GROUPS), ("/v4/apis/detail", DOCUMENT)]:
        case.standin.route("GET", path, Response(200, {"Content-Type": "application/json"}, body), host=EXPLORER)
    route_project_lookup(case.standin, "0123456789abcdef0123456789abcdef")


def pretty(doc):
    return json.dumps(doc, indent=2, ensure_ascii=False)


class OutputTest(OrvexTestCase):
    timeout = 60

    def setUp(self):
        super().setUp()
        set_up_list_servers(self)
        self.answer(ANSWER)

    def answer(self, body, content_type="application/json"):
        if not isinstance(body, (str, bytes)):
            body = json.dumps(body, ensure_ascii=False)
        self.standin.route("GET", "/v2/servers", Response(200, {"Content-Type": content_type}, body), host=HOST)

    def call(self, *options, env=None):
        result = self.orvex("CMP", "ListServers", "--cli-region=r1", *options, env=env)
        self.assertExit(result, 0)
        return result

    def test_json_is_reindented(self):
        self.answer('{"b": 1.50,"a":[], "n": "\\u4e2d", "e": {}}')
        self.assertEqual(self.call().stdout, '{\n  "b": 1.50,\n  "a": [],\n  "n": "中",\n  "e": {}\n}\n')

    def test_query_outputs(self):
        cases = [
            (["--cli-query=servers[0].id"], '"s1"\n'),
            (["--cli-query=servers[?status=='ACTIVE'].name"], '[\n  "web"\n]\n'),
            (["--cli-output=json", "--cli-query=servers[1]"],
             pretty({"id": "s2", "name": "数据库", "status": "SHUTOFF", "tags": []}) + "\n"),
            (["--cli-output=tsv", "--cli-query=servers[*].{i: id, s: status}"], "s1\tACTIVE\ns2\tSHUTOFF\n\n"),
            (["--cli-output=tsv", "--cli-query=servers[0]"], "s1\tweb\tACTIVE\nTAGS\tenv\tprod\n\n"),
        ]
        for options, want in cases:
            with self.subTest(options=options):
                self.assertEqual(self.call(*options).stdout, want)

    def test_tables(self):
        # Data widths are counted in bytes (数据库 takes 9), display widths in columns.
        widths = {"COLUMNS": "100"}
        result = self.call("--cli-output=table", "--cli-query=servers[*].{id: id, name: name}", env=widths)
        self.assertEqual(result.stdout,
                         "+---+---+---------+\n"
                         "|No.|Id |  Name   |\n"
                         "+---+---+---------+\n"
                         "| 1 |s1 |   web   |\n"
                         "+---+---+---------+\n"
                         "| 2 |s2 | 数据库  |\n"
                         "+---+---+---------+\n\n")
        result = self.call("--cli-output-rows=servers", "--cli-output-cols=id,status", "--cli-output-num=false",
                           env=widths)
        self.assertEqual(result.stdout,
                         "+---+-------+\n"
                         "|Id |Status |\n"
                         "+---+-------+\n"
                         "|s1 |ACTIVE |\n"
                         "+---+-------+\n"
                         "|s2 |SHUTOFF|\n"
                         "+---+-------+\n\n")

    def test_redirected_output_uses_the_default_width(self):
        result = self.call("--cli-output=table", "--cli-query=servers[0].{id: id}")
        self.assertIn("Failed to get terminal width. The default width will be used.", result.lines[0])
        self.assertEqual(result.lines[1:], ["+---+---+", "|No.|Id |", "+---+---+", "| 1 |s1 |", "+---+---+", ""])

    def test_query_that_finds_nothing(self):
        for query in ["servers[?status=='GONE']", "missing", "servers[1].tags"]:
            with self.subTest(query=query):
                result = self.call("--cli-query=" + query)
                self.assertEqual(result.lines[0], NO_DATA)
                self.assertEqual(json.loads("\n".join(result.lines[1:])), ANSWER)

    def test_bad_options_show_the_answer(self):
        cases = [
            (["--cli-query=servers[0"],
             "The JMESPath query on JSON results failed. Original results will be output as is. Cause: "
             "Parameter cli-query is missing ']'."),
            (["--cli-query=servers]"],
             "The JMESPath query on JSON results failed. Original results will be output as is. Cause: "
             "The value of cli-query is missing '[', or has an extra ']'."),
            (["--cli-output-rows=servers", "--cli-output-cols=id,nope"],
             "The JSON result will be output as is. table output error. Cause: "
             "In parameter cli-output-cols, nope is null."),
            (["--cli-output-rows=servers[7],[0]"],
             "The JSON result will be output as is. table output error. Cause: The cli-output-rows parameter "
             "contains an incorrect field (servers). The array index is out of range and the array length is 2. "
             "Current index: 7."),
            (["--cli-json-filter=servers[5]"],
             "The JMESPath query on JSON results failed. Original results will be output as is. Cause: "
             "The cli-json-filter parameter contains an incorrect field (servers). The array index is out of "
             "range and the array length is 2. Current index: 5."),
        ]
        for options, warning in cases:
            with self.subTest(options=options):
                result = self.call(*options, env={"COLUMNS": "100"})
                self.assertEqual(result.lines[0], warning)
                self.assertEqual(json.loads("\n".join(result.lines[1:])), ANSWER)

    def test_answer_that_is_not_json(self):
        self.answer("plain words \\u4e2d", content_type="text/plain")
        result = self.call()
        self.assertTrue(result.lines[0].startswith("The json data cannot be formatted and will be output as is."),
                        result)
        self.assertEqual(result.lines[1:], ["plain words 中"])
        result = self.call("--cli-output=table")
        self.assertEqual(result.lines[0], "The JSON result will be output as is. Cause: table output error.")
        self.assertTrue(result.lines[1].startswith("The json data cannot be formatted"), result)
        self.assertEqual(result.lines[2:], ["plain words 中"])

    def test_twenty_megabytes(self):
        rows = [{"id": f"srv-{i:07d}", "name": f"node-{i}", "zone": "z" + str(i % 3), "note": "x" * 40}
                for i in range(200000)]
        doc = {"servers": rows}
        body = json.dumps(doc)
        self.assertGreater(len(body), 20 * 1000 * 1000)
        self.answer(body)
        self.assertEqual(self.call().stdout, pretty(doc) + "\n")
        result = self.call("--cli-output=tsv", "--cli-query=servers[*].id")
        self.assertEqual(result.stdout, "\t".join(r["id"] for r in rows) + "\n\n")
        result = self.call("--cli-output-rows=servers", "--cli-output-cols=id,zone", env={"COLUMNS": "100"})
        lines = result.stdout.splitlines()
        self.assertEqual(lines[:4], ["+------+-----------+----+", "| No.  |    Id     |Zone|",
                                     "+------+-----------+----+", "|  1   |srv-0000000| z0 |"], lines[:6])
        self.assertEqual(len(lines), 3 + 2 * len(rows) + 1)  # and the empty line the printer adds
        self.assertEqual(lines[-3], "|200000|srv-0199999| z1 |")

    def test_numbers_keep_their_digits(self):
        self.answer('{"servers":[{"id":1234567,"big":1234567890123456789,"f":0.1}]}')
        cases = [
            ([], '{\n  "servers": [\n    {\n      "id": 1234567,\n      "big": 1234567890123456789,\n'
                 '      "f": 0.1\n    }\n  ]\n}\n'),
            (["--cli-query=servers[0].big"], "1234567890123456789\n"),
            (["--cli-query=servers[0]"], '{\n  "big": 1234567890123456789,\n  "f": 0.1,\n  "id": 1234567\n}\n'),
            (["--cli-output=tsv"], "SERVERS\t1234567890123456789\t0.1\t1234567\n\n"),
            (["--cli-output=tsv", "--cli-query=servers[0].[id, big]"], "1234567\t1234567890123456789\n\n"),
            (["--cli-output=table", "--cli-query=servers[0].{big: big}", "--cli-output-num=false"],
             "+-------------------+\n|        Big        |\n+-------------------+\n"
             "|1234567890123456789|\n+-------------------+\n\n"),
            (["--cli-query=to_string(servers[0].id)"], '"1234567"\n'),
            (["--cli-query=to_string(servers[0].[id, [big]])"], '"[1234567,[1234567890123456789]]"\n'),
            (["--cli-query=max_by(servers, &big).big"], "1234567890123456789\n"),
        ]
        for options, want in cases:
            with self.subTest(options=options):
                self.assertEqual(self.call(*options, env={"COLUMNS": "100"}).stdout, want)

    def test_integers_beyond_64_bits_keep_their_digits(self):
        big = "123456789012345678901234567890"
        self.answer('{"servers":[{"id":"a","big":%s},{"id":"b","big":-%s1}]}' % (big, big))
        cases = [
            (["--cli-query=servers[0].big"], big + "\n"),
            (["--cli-query=servers[*].big"], '[\n  %s,\n  -%s1\n]\n' % (big, big)),
            (["--cli-query=to_string(servers[0].big)"], '"%s"\n' % big),
            (["--cli-query=min_by(servers, &big).id"], '"b"\n'),
            (["--cli-output=tsv", "--cli-query=servers[0].[id, big]"], "a\t%s\n\n" % big),
            (["--cli-output=table", "--cli-query=servers[0].{big: big}", "--cli-output-num=false"],
             "+%s+\n|%s|\n+%s+\n|%s|\n+%s+\n\n" % ("-" * 30, "Big".center(30), "-" * 30, big, "-" * 30)),
            (["--cli-output-rows=servers[0]", "--cli-output-cols=big", "--cli-output-num=false"],
             "+%s+\n|%s|\n+%s+\n|%s|\n+%s+\n\n" % ("-" * 30, "Big".center(30), "-" * 30, big, "-" * 30)),
            (["--cli-json-filter=servers[0].big"], big + "\n"),
        ]
        for options, want in cases:
            with self.subTest(options=options):
                self.assertEqual(self.call(*options, env={"COLUMNS": "100"}).stdout, want)

    def test_long_query_over_a_list_is_no_crash(self):
        self.answer('{"a":[1]}')
        result = self.call("--cli-query=a" + ".a" * 30000)
        self.assertEqual(result.lines[0], NO_DATA)

    def test_object_of_fifty_thousand_keys(self):
        wide = {f"key{i:06d}": i for i in range(50000)}
        self.answer({"servers": wide})
        self.assertEqual(self.call("--cli-query=servers.key049999").stdout, "49999\n")
        result = self.call("--cli-output=tsv", "--cli-query=servers")
        self.assertEqual(result.stdout, "\t".join(str(i) for i in range(50000)) + "\n\n")
        result = self.call("--cli-output=table", "--cli-query=servers", env={"COLUMNS": "100"})
        self.assertIn("Too many columns.", result.stdout + result.stderr)

    def test_console_of_ten_columns(self):
        def run(*options):
            term = Terminal([orvex_binary(), "CMP", "ListServers", "--cli-region=r1", *options],
                            sandbox=self.sandbox, standin=self.standin, timeout=30, dimensions=(24, 10))
            self.addCleanup(term.close)
            self.assertEqual(term.wait_exit(timeout=30), 0)
            return re.sub(r"\x1b\[[0-9;]*m", "", term.output).replace("\r\n", "\n")

        screen = run("--cli-output=table", "--cli-query=servers[0].{id: id, name: name, status: status}")
        self.assertIn("Too many columns.", screen)
        self.assertIn('"status": "ACTIVE"', screen)
        screen = run("--cli-output=table", "--cli-query=servers[0].{status: status}")
        self.assertIn("+---+---+\n|No.|Sta|\n|   |tus|\n+---+---+\n| 1 |ACT|\n|   |IVE|\n+---+---+\n", screen)

    def test_xml_answer_is_printed_as_json(self):
        self.answer("<Servers><Server><Id>s1</Id></Server><Server><Id>s&lt;2</Id></Server></Servers>",
                    content_type="application/xml")
        result = self.call("--cli-query=Servers.Server[*].Id")
        self.assertEqual(result.stdout, '[\n  "s1",\n  "s<2"\n]\n')

    def test_wide_xml_answer(self):
        attrs = " ".join(f'a{i}="{i}"' for i in range(50000))
        children = "".join(f"<c{i}>{i}</c{i}>" for i in range(20000))
        self.answer(f"<r {attrs}>{children}<c7>again</c7></r>", content_type="application/xml")
        self.assertEqual(self.call("--cli-query=r.\"-a49999\"").stdout, '"49999"\n')
        self.assertEqual(self.call("--cli-query=r.c7").stdout, '[\n  "7",\n  "again"\n]\n')
        self.assertEqual(self.call("--cli-query=r.c19999").stdout, '"19999"\n')

    def test_large_answers_print_alike_however_they_arrive(self):
        # A large answer with its length is checked as it arrives; one sent
        # in chunks is checked after: what is printed must not differ.
        rows = [{"id": f"s{i}", "size": i * 7, "price": 1.25e-3, "ok": i % 2 == 0, "tags": [], "m": {}}
                for i in range(14000)]
        valid = json.dumps({"servers": rows})
        cases = [
            ("valid", valid, True),
            ("escapes", json.dumps({"servers": rows, "n": "\u4e2d \"q\""}), True),
            ("numbers as written", valid[:-1] + ', "x": [1.50E+3, -0, 12345678901234567890123]}', True),
            ("trailing space", valid + " \n", True),
            ("cut short", valid[:-1], False),
            ("bad escape", valid[:-1] + ', "x": "\\q"}', False),
            ("leading zero", valid[:-1] + ', "x": 01}', False),
            ("text after it", valid + " []", False),
            ("control byte", valid[:-1] + ', "x": "a\tb"}', False),
        ]
        for name, body, is_json in cases:
            self.assertGreater(len(body), 1 << 20)
            with self.subTest(name):
                seen = []
                for chunked in (False, True):
                    self.standin.route("GET", "/v2/servers", Response(200, {"Content-Type": "application/json"}, body,
                                                                      chunked=chunked, chunk_size=1 << 16), host=HOST)
                    seen.append(self.call())
                self.assertEqual(seen[0].stdout, seen[1].stdout)
                self.assertEqual(seen[0].stderr, seen[1].stderr)
                if is_json and name == "valid":
                    self.assertEqual(seen[0].stdout, pretty(json.loads(body)) + "\n")
                if not is_json:
                    self.assertTrue(seen[0].stdout.startswith("The json data cannot be formatted"), name)
                    self.assertTrue(seen[0].stdout.endswith("\n" + body + "\n"), name)


if __name__ == "__main__":
    unittest.main()
