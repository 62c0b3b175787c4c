"""What the service writes reaches a terminal escaped, as listings and stat
values do: a refusal whose message holds control sequences cannot retitle
or clear the user's terminal. Piped, the same output is byte for byte."""
import base64
import unittest

from harness import OrvexTestCase
from harness.http1 import Response

# Sets the window title, rings the bell and clears the screen.
HOSTILE = "\x1b]0;owned\x07\x1b[2J"
SHOWN = "\\x1b]0;owned\\x07\\x1b[2J"
DENIED = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>AccessDenied</Code>"
          f"<Message>no {HOSTILE} way</Message><RequestId>rid-1</RequestId></Error>")


class StandinVltCase(OrvexTestCase):
    """The storage tool pointed at the stand-in, which answers for the test."""

    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        url = f"http://127.0.0.1:{self.standin.port}"
        self.assertExit(self.orvex("vlt", "config", f"-e={url}", "-i=a", "-k=b"), 0)
        self.set_vlt_config(proxyFromEnv="false", showStartTime="false", signature="v4")


class TerminalTextTest(StandinVltCase):
    def setUp(self):
        super().setUp()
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


# A C1 control (CSI) and what follows it: a valid UTF-8 character that JSON
# and XML documents may hold as it is, and that some terminals act on.
C1 = "\u009b2J"
C1_SHOWN = "\\u009b2J"
RID = f"r{HOSTILE}"
RID_SHOWN = f"r{SHOWN}"

# The configuration documents a bucket's GET returns, by query word; each
# holds the C1 control where the service's own text goes.
DOCUMENTS = {
    "tagging": f"<Tagging><TagSet><Tag><Key>k</Key><Value>v{C1}</Value></Tag></TagSet></Tagging>",
    "policy": f'{{"Statement":[{{"Sid":"s{C1}","Effect":"Allow"}}]}}',
    "cors": ("<CORSConfiguration><CORSRule><AllowedOrigin>o" + C1 + "</AllowedOrigin>"
             "<AllowedMethod>GET</AllowedMethod></CORSRule></CORSConfiguration>"),
    "website": f"<WebsiteConfiguration><IndexDocument><Suffix>i{C1}</Suffix></IndexDocument></WebsiteConfiguration>",
    "lifecycle": (f"<LifecycleConfiguration><Rule><ID>r{C1}</ID><Prefix>p</Prefix><Status>Enabled</Status>"
                  "<Expiration><Days>1</Days></Expiration></Rule></LifecycleConfiguration>"),
}


class ServiceTextOnATerminalTest(StandinVltCase):
    """The bucket settings (their documents and request ids), moves and
    deletions show what the service sent escaped on a terminal; piped, byte
    for byte."""

    def setUp(self):
        super().setUp()
        ids = {"x-amz-request-id": RID}

        def bucket(request):
            words = [name for name, _ in request.query]
            for word, body in DOCUMENTS.items():
                if word in words:
                    if request.method == "GET":
                        return Response(200, {**ids, "Content-Type": "application/xml"}, body)
                    return Response(204, ids)
            if "publicAccessBlock" in words:
                return Response(204 if request.method == "DELETE" else 200, ids)
            # The bucket's head: a version that can share.
            return Response(200, {**ids, "x-amz-version": "3.0"})

        self.standin.route(None, "/tt-b", bucket)
        self.standin.route("DELETE", "/tt-b/gone", Response(204, ids))
        self.standin.route("HEAD", "/tt-b/m", Response(200, {**ids, "Content-Length": "2", "ETag": "\"e\"",
                                                             "Last-Modified": "Tue, 29 Dec 2026 10:00:00 GMT"}))
        copied = ("<CopyObjectResult><ETag>\"e\"</ETag>"
                  "<LastModified>2026-12-29T10:00:00.000Z</LastModified></CopyObjectResult>")
        self.standin.route("PUT", "/tt-b/m2", Response(200, {**ids, "Content-Type": "application/xml"}, copied))
        self.standin.route("DELETE", "/tt-b/m", Response(204, ids))
        # A copy refused with the hostile message: the move's failure line.
        self.standin.route("PUT", "/tt-b/m3", Response(403, {"Content-Type": "application/xml", **ids}, DENIED))
        self.standin.route("GET", "/tt-b/t", Response(200, {**ids, "Content-Type": "application/xml"},
                                                      DOCUMENTS["tagging"]))
        # A bucket the service does not know, with the hostile message: the
        # tool's own error quotes it.
        self.standin.route("HEAD", "/tt-h", Response(404, {**ids, "x-amz-error-code": "NoSuchBucket",
                                                           "x-amz-error-message": f"no {HOSTILE} way"}))
        # A refused listing: its error line starts on a line of its own.
        self.standin.route("HEAD", "/tt-l", Response(200, ids))
        self.standin.route("GET", "/tt-l", Response(403, {"Content-Type": "application/xml", **ids}, DENIED))

    # (name, arguments, what a terminal shows, the exit code)
    COMMANDS = [
        ("bucket-tagging get", ("bucket-tagging", "vlt://tt-b", "-method=get"), [f"v{C1_SHOWN}", RID_SHOWN], 0),
        ("bucket-tagging delete", ("bucket-tagging", "vlt://tt-b", "-method=delete"), [RID_SHOWN], 0),
        ("bucketpolicy get", ("bucketpolicy", "vlt://tt-b", "-method=get"), [f"s{C1_SHOWN}", RID_SHOWN], 0),
        ("cors get", ("cors", "vlt://tt-b", "-method=get"), [f"o{C1_SHOWN}", RID_SHOWN], 0),
        ("website get", ("website", "vlt://tt-b", "-method=get"), [f"i{C1_SHOWN}", RID_SHOWN], 0),
        ("lifecycle get", ("lifecycle", "vlt://tt-b", "-method=get"), [f"r{C1_SHOWN}", RID_SHOWN], 0),
        ("put-public-access-block", ("put-public-access-block", "vlt://tt-b",
                                     "-public-access-block-configuration=BlockPublicAcls=true"), [RID_SHOWN], 0),
        ("delete-public-access-block", ("delete-public-access-block", "vlt://tt-b"), [RID_SHOWN], 0),
        ("rm", ("rm", "vlt://tt-b/gone", "-f"), [f"request id [{RID_SHOWN}]"], 0),
        ("mv", ("mv", "vlt://tt-b/m", "vlt://tt-b/m2", "-f"), [f"request id [{RID_SHOWN}]"], 0),
        ("mv refused", ("mv", "vlt://tt-b/m", "vlt://tt-b/m3", "-f"), [f"no {SHOWN} way"], 6),
        ("object-tagging get", ("object-tagging", "vlt://tt-b/t", "-method=get"),
         [f"v{C1_SHOWN}", f"request id [{RID_SHOWN}]"], 0),
        ("rm -r refused bucket status", ("rm", "vlt://tt-h", "-r", "-f"), [f"Message=no {SHOWN} way"], 4),
        ("rm -r refused listing", ("rm", "vlt://tt-l", "-r", "-f"),
         ["\nList objects in the bucket [tt-l] to delete failed", f"no {SHOWN} way"], 8),
    ]

    def test_a_terminal_sees_the_service_text_escaped(self):
        for name, args, shown, code in self.COMMANDS:
            with self.subTest(name):
                term = self.terminal("vlt", *args)
                self.assertEqual(term.wait_exit(), code, term.output)
                # The tool's own line breaks stay line breaks.
                output = term.output.replace("\r\n", "\n")
                for raw in ("\x1b]0;", "\x07", "\x1b[2J", "\u009b", "\\x0a"):
                    self.assertNotIn(raw, output, name)
                for text in shown:
                    self.assertIn(text, output, name)

    def test_the_line_of_a_shared_download(self):
        self.set_vlt_config(signature="v2")
        created = self.orvex("vlt", "create-share", "vlt://tt-b/s/", "-ac=access-88")
        self.assertExit(created, 0)
        lines = created.stdout.splitlines()
        code = lines[lines.index("Authorization Code:") + 1]
        head = {"x-amz-request-id": RID, "Content-Length": "2", "ETag": "\"e\"",
                "Last-Modified": "Tue, 29 Dec 2026 10:00:00 GMT"}
        self.standin.route("HEAD", "/tt-b/s/a.txt", Response(200, head))
        self.standin.route("GET", "/tt-b/s/a.txt", Response(200, head, b"ab"))
        target = self.sandbox.work_path("a.txt")
        args = ("share-cp", code, target, "-ac=access-88", "-key=s/a.txt", "-f")
        term = self.terminal("vlt", *args)
        self.assertEqual(term.wait_exit(), 0, term.output)
        self.assertNotIn("\x1b]0;", term.output)
        self.assertIn(f"request id [{RID_SHOWN}]", term.output)
        result = self.orvex("vlt", *args)
        self.assertExit(result, 0)
        self.assertIn(f"request id [{RID}]", result.stdout)

    def test_piped_output_keeps_the_bytes(self):
        for name, args, shown, code in self.COMMANDS:
            with self.subTest(name):
                result = self.orvex("vlt", *args)
                self.assertExit(result, code)
                for text in shown:
                    raw = text.replace(SHOWN, HOSTILE).replace(C1_SHOWN, C1)
                    self.assertIn(raw, result.stdout, name)
                    if raw != text:
                        self.assertNotIn(text, result.stdout, name)



PROJECT = "0123456789abcdef0123456789abcdef"
CLUSTERS = f"/api/v3/projects/{PROJECT}/clusters"


class ClusterTextOnATerminalTest(OrvexTestCase):
    """The cluster commands: the gateway's error text on standard error and
    the clusters' fields on standard output are escaped on a terminal."""

    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        self.assertExit(self.orvex("configure", "set", "--cli-profile=default", "--cli-mode=AKSK", "--cli-region=r1",
                                   "--cli-access-key=AKQKE0000000000001", "--cli-secret-key=sk",
                                   f"--cli-project-id={PROJECT}"))
        self.endpoint = f"https://127.0.0.1:{self.standin.port}"

    # (name, the gateway's answer, the stream piped output goes to, what a terminal shows, the exit code)
    CASES = [
        ("gateway error", Response(403, {"X-Request-Id": "q1"}, f'{{"error_msg":"no {HOSTILE} way"}}'.encode()),
         "stderr", f"no {SHOWN} way", 1),
        ("cluster fields", {"items": [{"metadata": {"uid": "c1", "name": f"n{HOSTILE}"}, "spec": {"version": "v1"},
                                       "status": {"phase": f"p{C1}"}}]}, "stdout", f"n{SHOWN}", 0),
    ]

    def test_list_cluster(self):
        for name, answer, stream, shown, code in self.CASES:
            with self.subTest(name):
                self.standin.route("GET", CLUSTERS, answer, host="127.0.0.1")
                term = self.terminal("qke", "list-cluster", f"--qke-endpoint={self.endpoint}")
                self.assertEqual(term.wait_exit(), code, term.output)
                for raw in ("\x1b]0;", "\x07", "\x1b[2J", "\u009b"):
                    self.assertNotIn(raw, term.output, name)
                self.assertIn(shown, term.output, name)
                result = self.orvex("qke", "list-cluster", f"--qke-endpoint={self.endpoint}")
                self.assertExit(result, code)
                piped = getattr(result, stream)
                self.assertIn(shown.replace(SHOWN, HOSTILE), piped, name)
                self.assertNotIn(SHOWN, piped, name)

    def test_update_kubeconfig_names_made_from_the_cluster_name(self):
        with open(self.standin.bundle_path, "rb") as f:
            ca = base64.b64encode(f.read()).decode()
        self.standin.route("GET", f"{CLUSTERS}/c1", {
            "kind": "Cluster", "metadata": {"name": f"n{HOSTILE}", "uid": "c1"},
            "spec": {"version": "v1", "certificateAuthority": {"data": ca}},
            "status": {"phase": "Available", "endpoints": [{"type": "Internal", "url": self.endpoint}]}},
            host="127.0.0.1")
        args = ("qke", "update-kubeconfig", "--cluster-id=c1", f"--qke-endpoint={self.endpoint}")
        term = self.terminal(*args)
        self.assertEqual(term.wait_exit(), 0, term.output)
        self.assertNotIn("\x1b]0;", term.output)
        self.assertIn(f"Context: n{SHOWN}-context", term.output)
        self.assertIn(f"User: n{SHOWN}-user", term.output)
        result = self.orvex(*args)
        self.assertExit(result, 0)
        self.assertIn(f"Context: n{HOSTILE}-context", result.lines)


if __name__ == "__main__":
    unittest.main()
