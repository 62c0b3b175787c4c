"""Further end-to-end cases of one service API call: fail-over when hosts
cannot be reached, the error centre's advice, the waiter's outcomes, tables
with Han text on narrow consoles, and the completion switch on start-up files
of every shape."""
import json
import os
import unittest

from harness import OrvexTestCase, Response, Drop, Garbage, Hang
from harness.runner import orvex_binary

from test_api_call import CloudCase, PROJECT, R1_HOSTS, EXPLORER, HOSTS, signed_json, _json

SERVERS = f"/v1/{PROJECT}/servers"


WIDE_MARKS = set("，。、；：？！＠＃￥％＆（）《》〈〉【】『』〔〕「」～﹁﹂﹃﹄")


def display_width(text):
    """Columns of a table line: Han characters and 31 full-width marks take two."""
    def han(o):
        return (0x2E80 <= o <= 0x2FDF or o in (0x3005, 0x3007) or 0x3021 <= o <= 0x3029
                or 0x3038 <= o <= 0x303B or 0x3400 <= o <= 0x4DBF or 0x4E00 <= o <= 0x9FFF
                or 0xF900 <= o <= 0xFAFF or 0x20000 <= o <= 0x323AF)
    return sum(2 if han(ord(ch)) or ch in WIDE_MARKS else 1 for ch in text)


def table_lines(result):
    return [line for line in result.lines if line.startswith(("+", "|"))]


class FailoverTest(CloudCase):
    def test_unreachable_hosts_are_passed_over(self):
        self.standin.route("GET", SERVERS, Drop(), host=R1_HOSTS[0])
        self.standin.route("GET", SERVERS, Garbage(b"SPAM 42 nonsense\r\n\r\n"), host=R1_HOSTS[1])
        self.standin.route("GET", SERVERS, signed_json({"from": "third"}), host=R1_HOSTS[2])
        result = self.orvex("QVM", "ListServers")
        self.assertExit(result, 0)
        self.assertEqual(result.json(), {"from": "third"})
        self.assertEqual(sorted(set(r.host for r in self.host_requests())), sorted(R1_HOSTS))
        self.assertEqual(self.host_requests()[-1].host, R1_HOSTS[2])

    def test_last_host_unreachable_reports_its_failure_only(self):
        self.standin.route("GET", SERVERS, Response(404, {"Content-Type": "application/json"},
                                                    '{"error_code":"QVM.404","where":"first"}'), host=R1_HOSTS[0])
        self.standin.route("GET", SERVERS, Response(503, {}, "busy"), host=R1_HOSTS[1])
        self.standin.route("GET", SERVERS, Drop(), host=R1_HOSTS[2])
        result = self.orvex("QVM", "ListServers")
        self.assertExit(result, 0)
        self.assertNotIn("first", result.stdout)
        self.assertNotIn("busy", result.stdout)
        self.assertEqual(len(result.lines), 1, result)
        self.assertRegex(result.lines[0], r"^\[(OPENAPI|NETWORK)_ERROR\]")
        self.assertEqual(self.host_requests()[-1].host, R1_HOSTS[2])

    def test_redirect_status_ends_the_walk(self):
        self.standin.route("GET", SERVERS, Response(304, {"Content-Type": "application/json"}, ""),
                           host=R1_HOSTS[0])
        result = self.orvex("QVM", "ListServers")
        self.assertExit(result, 0)
        self.assertEqual([r.host for r in self.host_requests()], [R1_HOSTS[0]])
        self.assertEqual(result.stdout, "")


class ErrorCentreTest(CloudCase):
    LINK = "For error details, go to the API Error Center at 'https://console.ostrelsky.example/apiexplorer/#/errorcenter"

    def error_answer(self, body, status=400):
        self.standin.route("GET", SERVERS, Response(status, {"Content-Type": "application/json"}, json.dumps(body)),
                           host=HOSTS)

    def test_answer_without_an_error_code_links_the_service_page(self):
        self.error_answer({"message": "bad request"})
        result = self.orvex("QVM", "ListServers")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, '{\n  "message": "bad request"\n}\n' + self.LINK + "/QVM'.\n")
        self.assertEqual(self.standin.requests(host=EXPLORER, path="/v2/errors"), [])

    def test_solutions_only_of_other_services_link_the_search(self):
        self.error_answer({"error_code": "Common.0002"})
        self.standin.route("GET", "/v2/errors", _json({"error_list": [
            {"product_short_name": "BKT", "error_code": "Common.0002", "error_message": "m",
             "error_description": "d", "error_solution": "s"}]}), host=EXPLORER)
        result = self.orvex("QVM", "ListServers")
        self.assertExit(result, 0)
        self.assertEqual(result.lines[-1], self.LINK + "?keyword=Common.0002'.")
        [lookup] = self.standin.requests(host=EXPLORER, path="/v2/errors")
        self.assertEqual(lookup.query, [("keyword", "Common.0002"), ("offset", "0"), ("limit", "10")])

    def test_error_centre_that_does_not_answer_gives_the_link(self):
        self.error_answer({"error_code": "QVM.0001"})
        self.standin.route("GET", "/v2/errors", Hang(60), host=EXPLORER)
        # The lookup gives up after its own short time-out, well before the run's.
        result = self.orvex("QVM", "ListServers", timeout=20)
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, '{\n  "error_code": "QVM.0001"\n}\n' + self.LINK + "?keyword=QVM.0001'.\n")
        [lookup] = self.standin.requests(host=EXPLORER, path="/v2/errors")
        self.assertEqual(lookup.header("X-language"), "en-us")

    def test_warnings_off_print_only_the_answer(self):
        self.assertExit(self.orvex("configure", "set", "--cli-warning=false"), 0)
        self.standin.clear()
        self.error_answer({"error_code": "QVM.0001"})
        result = self.orvex("QVM", "ListServers")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, '{\n  "error_code": "QVM.0001"\n}\n')
        self.assertEqual(self.standin.requests(host=EXPLORER, path="/v2/errors"), [])

    def test_chinese_solution_table_keeps_its_frame_on_a_narrow_console(self):
        self.assertExit(self.orvex("configure", "set", "--cli-lang=cn"), 0)
        self.error_answer({"error_code": "QVM.0001"})
        self.standin.route("GET", "/v2/errors", _json({"error_list": [
            {"product_short_name": "QVM", "error_code": "QVM.0001", "error_message": "云服务器不存在",
             "error_description": "指定的云服务器不存在或已被删除。", "error_solution": "请检查云服务器ID是否正确。"}]}),
            host=EXPLORER)
        result = self.orvex("QVM", "ListServers", env={"COLUMNS": "40"})
        self.assertExit(result, 0)
        table = table_lines(result)
        self.assertIn("|No.|产品 |错误 |错误 |描述 |处理 |", table)
        self.assertEqual({display_width(line) for line in table}, {display_width(table[0])}, result.stdout)
        self.assertLessEqual(display_width(table[0]), 40)


class HanTableTest(CloudCase):
    SERVERS = [{"名称": "数据库服务器", "状态": "运行中", "id": "s-0001"},
               {"名称": "web", "状态": "已停止（维护）", "id": "s-0002"}]

    def setUp(self):
        super().setUp()
        self.standin.route("GET", SERVERS, _json({"servers": self.SERVERS}), host=R1_HOSTS[0])

    def test_frame_holds_at_every_console_width(self):
        queries = [("--cli-output=table", '--cli-query=servers[*].{"名称": "名称", "状态": "状态", id: id}'),
                   ("--cli-output=table", "--cli-query=servers[0]"),
                   ("--cli-output-rows=servers", "--cli-output-cols=名称,状态,id")]
        runs = [(options, columns) for options in queries for columns in (120, 40, 24, 17)]
        runs += [(("--cli-output=table", '--cli-query=servers[*].{"名称": "名称"}'), 10),
                 (("--cli-output-rows=servers", "--cli-output-cols=名称"), 10)]
        for options, columns in runs:
            with self.subTest(options=options, columns=columns):
                result = self.orvex("QVM", "ListServers", *options, env={"COLUMNS": str(columns)})
                self.assertExit(result, 0)
                table = table_lines(result)
                self.assertGreater(len(table), 4, result)
                widths = {display_width(line) for line in table}
                self.assertEqual(len(widths), 1, result.stdout)
                self.assertLessEqual(widths.pop(), columns, result.stdout)
                for ch in "数据库服务器":
                    self.assertIn(ch, result.stdout)

    def test_wide_table_layout(self):
        result = self.orvex("QVM", "ListServers", "--cli-output-rows=servers", "--cli-output-cols=名称,id",
                            env={"COLUMNS": "120"})
        self.assertExit(result, 0)
        # Data widths count the bytes of the text (18 for six Han characters), labels their columns.
        self.assertEqual(result.stdout,
                         "+---+------------------+------+\n"
                         "|No.|       名称       |  Id  |\n"
                         "+---+------------------+------+\n"
                         "| 1 |   数据库服务器   |s-0001|\n"
                         "+---+------------------+------+\n"
                         "| 2 |       web        |s-0002|\n"
                         "+---+------------------+------+\n\n")
        result = self.orvex("QVM", "ListServers", "--cli-output=tsv", "--cli-query=servers")
        self.assertEqual(result.stdout, "s-0001\t数据库服务器\t运行中\ns-0002\tweb\t已停止（维护）\n\n")

class WaiterOutcomeTest(CloudCase):
    SHOW = f"/v1/{PROJECT}/servers/s1"

    def wait(self, route, **waiter):
        self.standin.route("GET", self.SHOW, route, host=HOSTS)
        return self.orvex("QVM", "ShowServer", "--server_id=s1", "--cli-waiter=" + json.dumps(waiter))

    def test_error_answer_while_polling_ends_the_wait(self):
        answers = iter([_json({"status": "BUILD"})])
        gone = Response(404, {"Content-Type": "application/json"}, '{"error_code":"QVM.0404"}')
        result = self.wait(lambda request: next(answers, gone), expr="status", to='"ACTIVE"', interval=2, timeout=30)
        self.assertExit(result, 0)
        # The poll walks the host list too; the last host's error answer ends the wait.
        self.assertEqual([r.host for r in self.host_requests()], [R1_HOSTS[0]] + R1_HOSTS)
        self.assertIn('\nAPI response body: {"error_code":"QVM.0404"}\nThe result will be output as is.\n'
                      '{\n  "status": "BUILD"\n}\n', result.stdout)
        self.assertNotIn("Result polling ended", result.stdout)
        # The spinner's line is finished before the error is printed.
        self.assertRegex(result.stdout, r"^Polling results\.*\rPolling results\.\.\.\nAPI response body")

    def test_expression_that_selects_nothing_ends_at_once(self):
        result = self.wait(_json({"status": "BUILD"}), expr="state", to='"ACTIVE"', interval=2, timeout=30)
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, "[USE_ERROR]Invalid expr in parameter cli-waiter. No data to print.\n"
                                        'The result will be output as is.\n{\n  "status": "BUILD"\n}\n')
        self.assertEqual(len(self.host_requests()), 1)

    def test_target_met_by_the_first_answer(self):
        result = self.wait(_json({"status": "ACTIVE", "n": 3}), expr="n", to="3")
        self.assertExit(result, 0)
        # No spinner and no second request.
        self.assertEqual(result.stdout, 'Result polling ended. n is the expected 3.\n{\n  "status": "ACTIVE",\n'
                                        '  "n": 3\n}\n')
        self.assertEqual(len(self.host_requests()), 1)


class AutoCompleteFileTest(OrvexTestCase):
    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)

    def test_on_then_off_restores_every_shape_of_file(self):
        line = f"complete -C {os.path.realpath(orvex_binary())} orvex"
        originals = [
            b"",
            b"\n",
            b"export A=1\n",
            b"export A=1",
            b"export A=1\n\n\n",
            b"# \xe4\xb8\xad tab\there \\ back\\slash\n  indented\n",
            b"x" * 10000 + b"\n" + b"after a long line\n",
        ]
        rc = self.sandbox.home_path(".bashrc")
        for original in originals:
            with self.subTest(original=original[:40]):
                self.sandbox.write(rc, original)
                os.chmod(rc, 0o644)
                self.assertIn("Autocomplete (bash only) turned on.", self.orvex("auto-complete", "on").stdout)
                self.assertEqual(self.sandbox.read(rc), original + b"\n" + line.encode() + b"\n")
                self.assertIn("already on", self.orvex("auto-complete", "on").stdout)
                self.assertIn("Autocomplete turned off.", self.orvex("auto-complete", "off").stdout)
                self.assertEqual(self.sandbox.read(rc), original)
                self.assertEqual(os.stat(rc).st_mode & 0o777, 0o644)
                second = self.orvex("auto-complete", "off")
                self.assertIn("[USE_ERROR]First run `orvex auto-complete on` to turn on autocomplete.",
                              second.stdout)
                self.assertEqual(self.sandbox.read(rc), original)
                self.assertEqual(sorted(os.listdir(self.sandbox.home)), [".bashrc", ".orvex"])

    def test_users_own_backup_names_are_left_alone(self):
        rc = self.sandbox.home_path(".bashrc")
        self.sandbox.write(rc, "alias l=ls\n")
        mine = {".bashrc.bck": b"mine 1", ".bashrc_temp.bck": b"mine 2", ".bashrc.bck.1": b"mine 3"}
        for name, data in mine.items():
            self.sandbox.write(self.sandbox.home_path(name), data)
        self.assertExit(self.orvex("auto-complete", "on"), 0)
        self.assertIn("Autocomplete turned off.", self.orvex("auto-complete", "off").stdout)
        self.assertEqual(self.sandbox.read(rc), b"alias l=ls\n")
        for name, data in mine.items():
            self.assertEqual(self.sandbox.read(self.sandbox.home_path(name)), data, name)
        self.assertEqual(sorted(n for n in os.listdir(self.sandbox.home) if n.startswith(".bash")),
                         sorted([".bashrc"] + list(mine)))

    def test_start_up_file_that_is_a_link_stays_a_link(self):
        target = self.sandbox.home_path("dotfiles", "bashrc")
        self.sandbox.write(target, "alias l=ls\n")
        os.symlink(os.path.join("dotfiles", "bashrc"), self.sandbox.home_path(".bashrc"))
        self.assertExit(self.orvex("auto-complete", "on"), 0)
        self.assertIn(b"complete -C", self.sandbox.read(target))
        self.assertIn("Autocomplete turned off.", self.orvex("auto-complete", "off").stdout)
        self.assertTrue(os.path.islink(self.sandbox.home_path(".bashrc")))
        self.assertEqual(self.sandbox.read(target), b"alias l=ls\n")


class ChineseDispatchTest(CloudCase):
    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("configure", "set", "--cli-lang=cn"), 0)

    def test_service_help_and_matching_errors(self):
        result = self.orvex("QVM", env={"COLUMNS": "80"})
        self.assertExit(result, 0)
        self.assertIn("Available Operations:\n  CreateServer        ListServers         ListServersDetails  ShowServer",
                      result.stdout)
        self.assertTrue(result.stdout.endswith("\n执行`orvex QVM <operation> --help`查看详情。\n"), result)
        cases = [
            (("NOPE", "x"), "[USE_ERROR]不支持的服务：NOPE。\n\n执行`orvex --help`查看Parvex的使用指南，"
                            "执行`orvex --interactive`进入交互式模式构建命令。\n"),
            (("QVM", "ListServers", "--cli-region=R1"), "[USE_ERROR]不支持cli-region的取值，支持的区域：\nr1\nr2\n"),
        ]
        for args, want in cases:
            with self.subTest(args=args):
                result = self.orvex(*args)
                self.assertExit(result, 0)
                self.assertEqual(result.stdout, want)
        self.assertNothingReachedHosts()


class BadQueryTest(CloudCase):
    ANSWER = {"servers": [{"id": "s1", "instance-ids": ["i1", "i2"]}]}

    def test_each_syntax_condition_has_its_message_and_the_answer_follows(self):
        self.standin.route("GET", SERVERS, _json(self.ANSWER), host=R1_HOSTS[0])
        lead = "The JMESPath query on JSON results failed. Original results will be output as is. Cause: "
        cases = [
            ("servers[0,1]", lead + "The value of cli-query is incorrect."),
            ("servers\uff1aid", lead + "The value of cli-query contains invalid characters."),
            ("servers]", lead + "The value of cli-query is missing '[', or has an extra ']'."),
            ("servers[0", lead + "Parameter cli-query is missing ']'."),
            ("sort_by(servers, &id", lead + "Parameter cli-query is an incorrect value. Cause: "),
            ("abs(servers)", lead + "Parameter cli-query is an incorrect value. Cause: "),
        ]
        for query, warning in cases:
            with self.subTest(query=query):
                result = self.orvex("QVM", "ListServers", "--cli-query=" + query)
                self.assertExit(result, 0)
                self.assertTrue(result.lines[0].startswith(warning), result)
                self.assertEqual(json.loads("\n".join(result.lines[1:])), self.ANSWER)

    def test_names_the_evaluator_rejects_are_found_literally(self):
        self.standin.route("GET", SERVERS, _json(self.ANSWER), host=R1_HOSTS[0])
        for options, want in [(["--cli-json-filter=servers[0].instance-ids"], ["i1", "i2"]),
                              (["--cli-json-filter=servers[0].instance-ids[1]"], "i2")]:
            with self.subTest(options=options):
                result = self.orvex("QVM", "ListServers", *options)
                self.assertExit(result, 0)
                self.assertEqual(result.json(), want)


if __name__ == "__main__":
    unittest.main()
