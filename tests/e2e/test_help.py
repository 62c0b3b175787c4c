"""System, service and operation help against the stand-in cloud, in English
and Chinese: what the screens list, the column layout on a known terminal
width, and that help needs no region and sends no service request."""
import os
import unittest

from test_api_call import CloudCase, HOSTS

SUPPORT = "https://support.ostrelsky.example/en-us/productdesc-orvx/orvx_01.html"


def section(text, start, end):
    """The part of `text` from the line `start` up to the line `end`."""
    a = text.index(start)
    b = text.index(end, a + len(start)) if end else len(text)
    return text[a:b]


class HelpCase(CloudCase):
    def assertNoServiceCalls(self):
        self.assertEqual([r.path for r in self.standin.requests() if HOSTS.fullmatch(r.host)], [])


class SystemHelpTest(HelpCase):
    def test_command_word_alone(self):
        result = self.orvex()
        self.assertExit(result, 0)
        out = result.stdout
        self.assertTrue(out.startswith("\nParvex Version 7.3.12"), result)
        self.assertIn("Welcome to Parvex!", out)
        self.assertEqual(section(out, "System commands:", "Available services:"),
                         "System commands:\n"
                         "  configure | update | meta | version | auto-complete | log | template | vlt\n\n"
                         "Common options:\n"
                         "  --help                    Display help information.\n"
                         "  --debug                   Print debugging information.\n"
                         "  --interactive             Enter the interactive mode, which prompts you while you build "
                         "commands.\n\n")
        self.assertEqual(section(out, "Available services:", "If this is"),
                         "Available services:\n  IAM\n  MVS\n  QKE\n  QVM\n\n")
        self.assertTrue(out.endswith(
            "Run `orvex --help` for the Parvex operation guide. Run `orvex --interactive` for the interactive prompt "
            f"for building commands.\n\nFor details, visit '{SUPPORT}'.\n\n"), result)

    def test_full_help(self):
        result = self.orvex("--help")
        self.assertExit(result, 0)
        out = result.stdout
        self.assertNotIn("Welcome to Parvex!", out)
        options = section(out, "Options:", "System commands:")
        self.assertEqual(options.count("\n  --"), 29)
        self.assertIn("\n  --cli-waiter              Polls the API", options)
        self.assertNotIn("--cli-password", options)
        commands = section(out, "System commands:", "Available services:")
        self.assertIn("\n  update              Upgrade Parvex to the latest version.\n", commands)
        self.assertNotIn("If this is your first time", out)

    def test_services_in_columns_on_a_known_width(self):
        result = self.orvex(env={"COLUMNS": "12"})
        self.assertExit(result, 0)
        # Cells of 5 ("  " and the 3-byte names): two columns, two rows, down the first column first.
        self.assertEqual(section(result.stdout, "Available services:", "If this is"),
                         "Available services:\n  IAM  QKE\n  MVS  QVM\n\n")


class ServiceAndOperationHelpTest(HelpCase):
    def test_service_help(self):
        result = self.orvex("qvm")
        self.assertExit(result, 0)
        self.assertEqual(section(result.stdout, "Usage:", None),
                         "Usage:\n  orvex QVM <operation> --param1=value1 --param2=value2 ...\n\n"
                         "Service:\n  QVM\n\n"
                         "Available Operations:\n  CreateServer\n  ListServers\n  ListServersDetails\n  ShowServer\n\n"
                         "Run `orvex QVM <operation> --help` for details.\n")
        self.assertNoServiceCalls()

    def test_cluster_commands_join_the_qke_list(self):
        result = self.orvex("qke", "--help")
        self.assertExit(result, 0)
        tail = section(result.stdout, "Available Operations:", "Run `")
        names = tail.split("\n")[1:-2]
        self.assertEqual(names[0], "  ListClusters")
        self.assertEqual(sorted(names[1:]), ["  list-cluster", "  token", "  update-kubeconfig"])

    def test_operation_help_needs_no_region(self):
        other = self.new_sandbox()
        self.assertExit(self.orvex("version", stdin="y\n", sandbox=other), 0)
        result = self.orvex("QVM", "ListServers", "--help", sandbox=other)
        self.assertExit(result, 0)
        out = section(result.stdout, "Service:", None)
        self.assertEqual(out, "Service:\n  QVM\n\n"
                              "Description:\n  Lists the servers of the project.\n\n"
                              "Method:\n  GET\n\n"
                              "Params:\n"
                              "  --cli-region\n    required\tstring\tRegion where the API can be called. If no region "
                              "is specified in the command, cli-region in the current profile is used.\n"
                              "  --project_id\n    required\tstring\tpath\tIf no project ID is specified in the "
                              "command, either the parent project ID of the specified region in the authentication "
                              "information or cli-project-id in the current profile is used.\n"
                              "  --limit\n    optional\tinteger\tquery\tPage size.\n")
        self.assertNoServiceCalls()

    def test_skeleton_is_written_without_a_call(self):
        result = self.orvex("QVM", "CreateServer", "--skeleton")
        self.assertExit(result, 0)
        [name] = os.listdir(self.sandbox.work)
        self.assertTrue(name.startswith("QVM_CreateServer_"), name)
        self.assertIn(name, result.stdout)
        self.assertNoServiceCalls()


class ChineseHelpTest(HelpCase):
    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("configure", "set", "--cli-lang=cn"), 0)

    def test_help_screens_in_chinese(self):
        result = self.orvex()
        self.assertExit(result, 0)
        self.assertIn("用法：\n", result.stdout)
        self.assertIn("系统命令：\n", result.stdout)
        self.assertIn("可用服务：\n", result.stdout)

        result = self.orvex("QVM", "CreateServer", "--help")
        self.assertExit(result, 0)
        self.assertIn("  --cli-region\n    required\tstring\t可调用API的区域。", result.stdout)
        self.assertIn("  --name\n    required\tstring\tbody\tServer name。\n", result.stdout)

    def test_similar_operations_in_chinese(self):
        result = self.orvex("QVM", "serv")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout,
                         "[USE_ERROR]不支持操作serv。\n\n您可能想选择以下操作之一：\n\n"
                         "  CreateServer\n  ListServers\n  ListServersDetails\n  ShowServer\n\n"
                         "执行`orvex QVM <operation> --help`查看详情。\n")


if __name__ == "__main__":
    unittest.main()
